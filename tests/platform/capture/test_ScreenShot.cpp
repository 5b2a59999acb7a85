/*
 * Shows a PositionPattern window on the primary screen, grabs the whole screen, and checks every
 * device pixel under the window against colourAt. This proves the grab keeps both the screen
 * geometry and the device pixel ratio.
 */
#include "tests/platform/capture/PositionPattern.h"
#include "platform/capture/ScreenShot.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

TEST(ScreenShotTest, GrabsTheWholeScreenAsItShows)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The cursor is put in the middle of the primary screen so that ScreenAtCursor must return
    // that screen.
    QCursor::setPos(screen->geometry().center());
    EXPECT_EQ(ScreenAtCursor(), screen);

    const QRect area(137, 59, 700, 400);
    PositionPattern pattern(area);
    pattern.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    // The short wait gives the window time to appear on screen before the grab.
    QTest::qWait(50);

    const ScreenShot shot = GrabScreen(screen);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.geometry, screen->geometry());
    EXPECT_EQ(shot.pixmap.size(), (QSizeF(screen->geometry().size()) * shot.devicePixelRatio()).toSize());
    const QImage image = shot.pixmap.toImage();
    const qreal ratio = shot.devicePixelRatio();
    EXPECT_EQ(ratio, screen->devicePixelRatio());
    // This uses the same rounding as PositionPattern's constructor, so the checked rectangle
    // matches the pixels it filled.
    const QRect device((QPointF(area.topLeft()) * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize());
    int wrong = 0;
    // QRect's bottom and right are the last pixel inside, hence the inclusive loops.
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (PositionPattern::colourAt(x, y) & 0xFFFFFF))
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST(ScreenShotTest, NoScreenGivesNullShot)
{
    // A null screen must not crash the grab but gives a null shot.
    EXPECT_TRUE(GrabScreen(nullptr).isNull());
}
