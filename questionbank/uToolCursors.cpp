#include "questionbank/uToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

// Strokes the path twice: a wide white edge, then the black line on it.
QCursor drawn(const QPainterPath& path, QPoint hotSpot, const QPainterPath& fill = {})
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    p.drawPath(fill);
    p.fillPath(fill, Qt::white);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    p.drawPath(fill);
    p.end();
    return QCursor(pm, hotSpot.x(), hotSpot.y());
}

QCursor pen()
{
    // A pencil leaning right, its tip at the lower left.
    QPainterPath body;
    body.moveTo(1.5, 30.5);
    body.lineTo(4.5, 22.5);
    body.lineTo(23.5, 3.5);
    body.lineTo(28.5, 8.5);
    body.lineTo(9.5, 27.5);
    body.closeSubpath();
    body.moveTo(4.5, 22.5);
    body.lineTo(9.5, 27.5);
    body.moveTo(20.5, 6.5);
    body.lineTo(25.5, 11.5);
    return drawn(body, {1, 30});
}

QCursor cropMarks()
{
    // Two crossing corner marks, as on a print's trim: the point is where they cross.
    QPainterPath marks;
    marks.moveTo(8.5, 1.5);
    marks.lineTo(8.5, 23.5);
    marks.lineTo(30.5, 23.5);
    marks.moveTo(1.5, 8.5);
    marks.lineTo(23.5, 8.5);
    marks.lineTo(23.5, 30.5);
    return drawn(marks, {8, 8});
}

QCursor arrowRect()
{
    QPainterPath arrow;
    arrow.moveTo(0.5, 0.5);
    arrow.lineTo(0.5, 15.5);
    arrow.lineTo(4.5, 11.5);
    arrow.lineTo(7.5, 17.5);
    arrow.lineTo(9.5, 16.5);
    arrow.lineTo(6.5, 10.5);
    arrow.lineTo(11.5, 10.5);
    arrow.closeSubpath();
    // The dashed rectangle below and right of the arrow.
    QPainterPath dashes;
    const QRectF r(13.5, 17.5, 16, 12);
    for (double x = r.left(); x < r.right(); x += 4) {
        dashes.moveTo(x, r.top());
        dashes.lineTo(std::min(x + 2, r.right()), r.top());
        dashes.moveTo(x, r.bottom());
        dashes.lineTo(std::min(x + 2, r.right()), r.bottom());
    }
    for (double y = r.top(); y < r.bottom(); y += 4) {
        dashes.moveTo(r.left(), y);
        dashes.lineTo(r.left(), std::min(y + 2, r.bottom()));
        dashes.moveTo(r.right(), y);
        dashes.lineTo(r.right(), std::min(y + 2, r.bottom()));
    }
    return drawn(dashes, {0, 0}, arrow);
}

} // namespace

QCursor ToolCursor(TToolCursor c)
{
    switch (c) {
    case TToolCursor::Hand: return Qt::OpenHandCursor;
    case TToolCursor::Eraser: return Qt::BlankCursor; // the view draws the disc itself
    case TToolCursor::Pen: {
        static const QCursor cursor = pen();
        return cursor;
    }
    case TToolCursor::CropMarks: {
        static const QCursor cursor = cropMarks();
        return cursor;
    }
    case TToolCursor::CrossHair: return Qt::CrossCursor;
    case TToolCursor::ArrowRect: {
        static const QCursor cursor = arrowRect();
        return cursor;
    }
    case TToolCursor::ObjectArrow: return Qt::ArrowCursor;
    case TToolCursor::MoveLayers: return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}
