#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPixmap;

// The geometry of a screen capture, apart from any window.
namespace CaptureSelection {

// The rectangle spanned by a drag from `anchor` to `current`, kept inside
// `bounds`. A click without movement spans an empty rectangle.
QRect spanned(const QPoint& anchor, const QPoint& current, const QRect& bounds);

// A rectangle of logical pixels in the device pixels of a picture taken at
// `ratio`, kept inside `deviceSize`.
QRect toDevicePixels(const QRect& logical, qreal ratio, const QSize& deviceSize);

// A copy of the part of the still under the logical rectangle, at full
// device resolution, with a ratio of 1. Null for an empty rectangle.
QImage copy(const QPixmap& still, const QRect& logical);

// Where the tool panel goes so that its right edge stands at the cursor:
// never closer than 18 pixels to the left edge of the screen, never below its
// bottom edge. All in the capture window's coordinates.
QPoint toolPanelPos(const QPoint& cursor, const QSize& panel, const QSize& screen);

} // namespace CaptureSelection
