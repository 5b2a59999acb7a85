/*
 * Checks that, on a platform without X11, GlobalHotKeys::create still returns an object, one that
 * refuses every registration without throwing or emitting and hands out its unavailable notice
 * only once.
 */
#include "platform/hotkeys/GlobalHotKeys.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The unit tests run on the offscreen platform, a desktop without X11.
TEST(NullGlobalHotKeys, RegistrationFailsSoftlyAndSaysSoOnce)
{
    // The checks below hold only for the hot-key object built for this platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const auto hotKeys = GlobalHotKeys::create();
    ASSERT_TRUE(hotKeys);
    EXPECT_FALSE(hotKeys->available());

    QSignalSpy spy(hotKeys.get(), &GlobalHotKeys::activated);
    // Two rounds show that repeated failures and unregister calls stay harmless.
    for (int round = 0; round < 2; ++round) {
        QString error;
        EXPECT_FALSE(hotKeys->registerKey(1, parseHotKey("F2"), &error));
        EXPECT_EQ(error, GlobalHotKeys::unavailableMessage());
        // Registration without an error pointer fails the same way.
        EXPECT_FALSE(hotKeys->registerKey(2, parseHotKey("Ctrl+F2")));
        hotKeys->unregisterKey(1);
        hotKeys->unregisterAll();
    }
    // Several failures give one notice; taking it again yields an empty string.
    EXPECT_EQ(hotKeys->takeUnavailableNotice(), GlobalHotKeys::unavailableMessage());
    EXPECT_TRUE(hotKeys->takeUnavailableNotice().isEmpty());
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
