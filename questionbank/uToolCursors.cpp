#include "questionbank/uToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <initializer_list>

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

// Open or closed runs of straight lines through the points, on the pixel
// centres.
QPainterPath lines(std::initializer_list<std::initializer_list<QPointF>> runs, bool closed = false)
{
    QPainterPath path;
    for (const auto& run : runs) {
        bool first = true;
        for (QPointF p : run) {
            p += QPointF(0.5, 0.5);
            first ? path.moveTo(p) : path.lineTo(p);
            first = false;
        }
        if (closed)
            path.closeSubpath();
    }
    return path;
}

QCursor pen()
{
    // A pencil leaning right, its tip at the lower left.
    QPainterPath pencil = lines({{{1, 30}, {4, 22}, {23, 3}, {28, 8}, {9, 27}}}, true);
    pencil.addPath(lines({{{4, 22}, {9, 27}}, {{20, 6}, {25, 11}}}));
    return drawn(pencil, {1, 30});
}

QCursor cropMarks()
{
    // Two crossing corner marks, as on a print's trim: the point is where they cross.
    return drawn(lines({{{8, 1}, {8, 23}, {30, 23}}, {{1, 8}, {23, 8}, {23, 30}}}), {8, 8});
}

QCursor arrowRect()
{
    const QPainterPath arrow = lines({{{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}}}, true);
    // The dashed rectangle below and right of the arrow.
    QPainterPath dashes;
    const QRectF r(13.5, 17.5, 16, 12);
    for (double x = r.left(); x < r.right(); x += 4)
        for (double y : {r.top(), r.bottom()}) {
            dashes.moveTo(x, y);
            dashes.lineTo(std::min(x + 2, r.right()), y);
        }
    for (double y = r.top(); y < r.bottom(); y += 4)
        for (double x : {r.left(), r.right()}) {
            dashes.moveTo(x, y);
            dashes.lineTo(x, std::min(y + 2, r.bottom()));
        }
    return drawn(dashes, {0, 0}, arrow);
}

} // namespace

QCursor ToolCursor(TToolCursor c)
{
    switch (c) {
    case TToolCursor::Hand: return Qt::OpenHandCursor;
    case TToolCursor::Eraser: return Qt::BlankCursor; // the view draws the disc itself
    case TToolCursor::CrossHair: return Qt::CrossCursor;
    case TToolCursor::ObjectArrow: return Qt::ArrowCursor;
    case TToolCursor::MoveLayers: return Qt::SizeAllCursor;
    case TToolCursor::Pen:
    case TToolCursor::CropMarks:
    case TToolCursor::ArrowRect:
        break;
    }
    // Drawn once: the pointers of the pen, the crop marks and the arrow with a rectangle.
    static const QCursor own[] = {pen(), cropMarks(), arrowRect()};
    return own[c == TToolCursor::Pen ? 0 : c == TToolCursor::CropMarks ? 1 : 2];
}
