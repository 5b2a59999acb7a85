/*
 * Drives a shown CaptureView with real mouse, wheel and signal spies. Each test starts from a 400
 * by 300 still whose pixels encode their own place. The tests check the selection rectangle, the
 * selectionChanged and cancelRequested signals, and the image cut from the still. They also check
 * that a new still or a blank drops the selection.
 */
#include "platform/capture/CaptureView.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The pattern is in device pixels. Red and green are the low bytes of x and y, and blue holds
// their high bits, so any pixel of a cut-out shows where it came from.
ScreenShot patternShot(const QSize& size, qreal ratio)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4)));
    ScreenShot shot;
    shot.pixmap = QPixmap::fromImage(image);
    shot.pixmap.setDevicePixelRatio(ratio);
    shot.geometry = QRect(QPoint(0, 0), size);
    return shot;
}

struct ViewFixture : ::testing::Test {
    void SetUp() override
    {
        // The view is sized to the still at ratio 1, so widget and still coordinates coincide. The
        // wait for exposure lets mouse events reach it.
        view.resize(400, 300);
        view.setShot(patternShot(QSize(400, 300), 1.0));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    CaptureView view;
};

} // namespace

TEST_F(ViewFixture, DragSelectsAndReportsEveryChange)
{
    QSignalSpy changes(&view, &CaptureView::selectionChanged);
    // The drag runs from bottom right to top left, so the rectangle must come out normalised.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(&view, QPoint(200, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(view.selection(), QRect(100, 50, 200, 150));
    ASSERT_GE(changes.count(), 2);
    EXPECT_EQ(changes.last().at(0).toRect(), QRect(100, 50, 200, 150));
    // Here the release point and the rectangle's top left are both 100,50.
    EXPECT_EQ(changes.last().at(1).toPoint(), QPoint(100, 50));

    const QImage part = view.selectionImage();
    ASSERT_EQ(part.size(), QSize(200, 150));
    EXPECT_EQ(part.pixel(0, 0), qRgb(100, 50, 0));
    // Part pixel 199,149 is still pixel 299,199. That gives red 299 & 0xFF = 43, green 199, and
    // blue 299 >> 8 = 1.
    EXPECT_EQ(part.pixel(199, 149), qRgb(299 & 0xFF, 199, 1));
}

TEST_F(ViewFixture, ClickLeavesNoSelectionAndNoPicture)
{
    view.setSelection(QRect(10, 10, 50, 50));
    // Press and release at one point span no area, and that replaces the earlier selection.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(120, 120));
    EXPECT_FALSE(view.hasSelection());
    EXPECT_TRUE(view.selectionImage().isNull());
}

TEST_F(ViewFixture, RightButtonAsksToCancelAndWheelDoesNothing)
{
    view.setSelection(QRect(10, 10, 50, 50));
    QSignalSpy cancel(&view, &CaptureView::cancelRequested);
    QSignalSpy changes(&view, &CaptureView::selectionChanged);
    QWheelEvent wheel(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    // The view accepts the wheel event, so it does not travel on to a parent, and the selection
    // stays as it was.
    EXPECT_TRUE(wheel.isAccepted());
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(view.selection(), QRect(10, 10, 50, 50));
}

TEST_F(ViewFixture, NewStillAndBlankingDropTheSelection)
{
    view.setSelection(QRect(10, 10, 50, 50));
    view.setShot(patternShot(QSize(400, 300), 2.0));
    EXPECT_FALSE(view.hasSelection());
    view.setSelection(QRect(10, 10, 50, 50));
    // The new still is at ratio 2, so 50 by 50 logical pixels cut 100 by 100 device pixels.
    EXPECT_EQ(view.selectionImage().size(), QSize(100, 100));
    view.blank();
    EXPECT_TRUE(view.shot().isNull());
    EXPECT_FALSE(view.hasSelection());
    EXPECT_TRUE(view.selectionImage().isNull());
}
