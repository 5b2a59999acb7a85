/*
 * Paints the capture window's pointer into a 32 by 32 transparent pixmap and returns it as a
 * cursor. The lens ring, the handle and the plus sign come from one lambda that runs twice: first
 * wide in white, then narrow in black on top. The result is a black glass with a white outline.
 */
#include "platform/capture/MagnifierCursor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int Size = 32;
constexpr QPointF LensCentre(12.5, 12.5);
constexpr qreal LensRadius = 8.5;

} // namespace

QCursor MagnifierCursor()
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // White under black, so the glass shows on dark and light pictures alike.
    const auto draw = [&](const QColor& colour, qreal width) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(LensCentre, LensRadius, LensRadius);
        // 0.72 of the radius on each axis puts the handle's start just past the ring: 8.5 × 0.72 ×
        // √2 is about 8.66.
        const QPointF handleStart = LensCentre + QPointF(LensRadius * 0.72, LensRadius * 0.72);
        p.setPen(QPen(colour, width + 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(handleStart, QPointF(Size - 3, Size - 3));
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(LensCentre - QPointF(4.5, 0), LensCentre + QPointF(4.5, 0));
        p.drawLine(LensCentre - QPointF(0, 4.5), LensCentre + QPointF(0, 4.5));
    };
    draw(Qt::white, 3.5);
    draw(Qt::black, 1.5);
    p.end();
    // QCursor takes an integer hot spot, so 12.5 is truncated to 12 on both axes.
    return QCursor(pixmap, int(LensCentre.x()), int(LensCentre.y()));
}
