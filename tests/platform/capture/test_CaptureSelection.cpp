/*
 * Checks the pure geometry helpers of CaptureSelection on fixed numbers, with no window shown.
 * spanned turns a drag into a rectangle clamped to bounds. toDevicePixels scales a logical
 * rectangle and cuts it at the picture. copy takes device pixels out of a still. toolPanelPos
 * places a panel next to the cursor.
 */
#include "platform/capture/CaptureSelection.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace CaptureSelection;

TEST(CaptureSelectionTest, DragSpansRectangleInAnyDirectionInsideBounds)
{
    const QRect bounds(0, 0, 1920, 1080);
    struct Case {
        QPoint anchor, current;
        QRect expected;
    };
    // The results are clamped to bounds. The drag to 2500,1500 ends at 1920,1080, giving 20 by 80,
    // and the drag to -40,-40 ends at 0,0, giving 5 by 5.
    const Case cases[] = {
        {{10, 20}, {110, 70}, QRect(10, 20, 100, 50)},
        {{110, 70}, {10, 20}, QRect(10, 20, 100, 50)}, // dragged up and left
        {{110, 20}, {10, 70}, QRect(10, 20, 100, 50)},
        {{50, 50}, {50, 50}, QRect(50, 50, 0, 0)}, // a click spans nothing
        {{1900, 1000}, {2500, 1500}, QRect(1900, 1000, 20, 80)}, // past the edge
        {{5, 5}, {-40, -40}, QRect(0, 0, 5, 5)},
    };
    for (const Case& c : cases) {
        const QRect r = spanned(c.anchor, c.current, bounds);
        EXPECT_EQ(r, c.expected) << c.anchor.x() << "," << c.anchor.y() << " -> " << c.current.x() << "," << c.current.y();
    }
    EXPECT_TRUE(spanned({50, 50}, {50, 50}, bounds).isEmpty());
    // A drag along one axis gives zero width, so the rectangle is empty even though it has a
    // height.
    EXPECT_TRUE(spanned({50, 50}, {50, 90}, bounds).isEmpty()); // a line has no area
}

TEST(CaptureSelectionTest, LogicalRectangleScalesToDevicePixels)
{
    struct Case {
        QRect logical;
        qreal ratio;
        QSize device;
        QRect expected;
    };
    // Edges are scaled rather than the size. At ratio 1.5, left 1 becomes 2 and right 4 becomes 6,
    // so the width is 4. In the fifth case the rectangle starts at device row 2000, the picture's
    // height, so nothing is left. A zero width gives a null rectangle.
    const Case cases[] = {
        {QRect(10, 20, 100, 50), 1.0, {1920, 1080}, QRect(10, 20, 100, 50)},
        {QRect(10, 20, 100, 50), 2.0, {3840, 2160}, QRect(20, 40, 200, 100)},
        {QRect(1, 1, 3, 3), 1.5, {300, 300}, QRect(2, 2, 4, 4)}, // edges 1.5->2, 6
        {QRect(1900, 1000, 20, 80), 2.0, {3840, 2100}, QRect(3800, 2000, 40, 100)}, // cut at the picture
        {QRect(1900, 1000, 20, 80), 2.0, {3840, 2000}, QRect()},
        {QRect(5, 5, 0, 10), 2.0, {100, 100}, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toDevicePixels(c.logical, c.ratio, c.device), c.expected) << c.ratio;
}

TEST(CaptureSelectionTest, CopyTakesEveryDevicePixelOfTheSelection)
{
    // A still at ratio 2: 40 x 30 logical pixels in 80 x 60 device pixels, each
    // device pixel coloured by its own position.
    QImage device(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            device.setPixel(x, y, qRgb(x, y, 7));
    QPixmap still = QPixmap::fromImage(device);
    still.setDevicePixelRatio(2.0);

    // At ratio 2, logical 5,4,10,6 is device 10,8,20,12, so part pixel x,y must be still pixel
    // 10+x, 8+y.
    const QImage part = copy(still, QRect(5, 4, 10, 6));
    ASSERT_EQ(part.size(), QSize(20, 12));
    // The copy comes back at ratio 1, so its size in pixels is its drawn size.
    EXPECT_EQ(part.devicePixelRatio(), 1.0);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ASSERT_EQ(part.pixel(x, y), qRgb(10 + x, 8 + y, 7)) << x << "," << y;

    // An empty selection yields a null image rather than an empty one.
    EXPECT_TRUE(copy(still, QRect(5, 4, 0, 0)).isNull());
}

TEST(CaptureSelectionTest, ToolPanelStandsLeftOfTheCursorAndStaysOnScreen)
{
    const QSize panel(220, 25);
    const QSize screen(1920, 1080);
    struct Case {
        QPoint cursor;
        QPoint expected;
    };
    // The panel's left edge is the cursor x minus 220. At 219 that would be -1, so the test
    // expects 18 instead. The y stays unless y plus 25 passes 1080, in which case it is 1055.
    const Case cases[] = {
        {{800, 500}, {580, 500}}, // right edge at the cursor
        {{220, 500}, {0, 500}},
        {{219, 500}, {18, 500}}, // near the left edge: 18 pixels from it
        {{3, 40}, {18, 40}},
        {{800, 1055}, {580, 1055}}, // just fits
        {{800, 1056}, {580, 1055}}, // near the bottom: on the bottom edge
        {{10, 1079}, {18, 1055}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolPanelPos(c.cursor, panel, screen), c.expected) << c.cursor.x() << "," << c.cursor.y();
}
