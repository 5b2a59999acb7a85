/*
 * Window-free geometry for a screen capture: drag rectangles, mapping logical to device pixels,
 * cropping a still, and placing the tool panel.
 */
#include "platform/capture/CaptureSelection.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace CaptureSelection {

QRect spanned(const QPoint& anchor, const QPoint& current, const QRect& bounds)
{
    // The upper clamp is left plus width, one past the last pixel, so a drag can span the full
    // bounds. For example, anchor (10,10) to (5,30) in (0,0,100,100) gives origin (5,10) and size
    // 5 x 20.
    const auto clampX = [&](int x) { return std::clamp(x, bounds.left(), bounds.left() + bounds.width()); };
    const auto clampY = [&](int y) { return std::clamp(y, bounds.top(), bounds.top() + bounds.height()); };
    const int x1 = clampX(anchor.x()), x2 = clampX(current.x());
    const int y1 = clampY(anchor.y()), y2 = clampY(current.y());
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QSize(std::abs(x2 - x1), std::abs(y2 - y1)));
}

QRect toDevicePixels(const QRect& logical, qreal ratio, const QSize& deviceSize)
{
    if (logical.isEmpty())
        return {};
    // Edges are scaled, not the size, so neighbouring selections meet exactly.
    const int left = int(std::lround(logical.left() * ratio));
    const int top = int(std::lround(logical.top() * ratio));
    // At ratio 1.5, logical x from 1 to 4 maps to lround(1.5) = 2 and lround(6) = 6, a device
    // width of 4.
    const int right = int(std::lround((logical.left() + logical.width()) * ratio));
    const int bottom = int(std::lround((logical.top() + logical.height()) * ratio));
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), deviceSize));
}

QImage copy(const QPixmap& still, const QRect& logical)
{
    const QRect device = toDevicePixels(logical, still.devicePixelRatio(), still.size());
    if (device.isEmpty())
        return {};
    QImage image = still.copy(device).toImage();
    image.setDevicePixelRatio(1.0);
    return image;
}

QPoint toolPanelPos(const QPoint& cursor, const QSize& panel, const QSize& screen)
{
    int x = cursor.x();
    int y = cursor.y();
    // Near the left edge, x is moved so that the returned left is 18. For example, a panel of 200
    // x 100 at cursor (50,700) on a screen 768 high goes to (18,668).
    if (x < panel.width())
        x = panel.width() + 18;
    if (y + panel.height() > screen.height())
        y = screen.height() - panel.height();
    return QPoint(x - panel.width(), y);
}

} // namespace CaptureSelection
