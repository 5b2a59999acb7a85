/*
 * Drives KeyRepeatFilter with presses and releases stamped in server milliseconds: press returns
 * true only when it starts a new stroke, and release returns true only for a key the filter saw
 * pressed. Two forms of auto-repeat are covered, a release and a press stamped together and
 * presses with no release between them; a gap longer than repeatGapMs after a release, or a call
 * to forget, lets the next press count again. The stamps are 32-bit and may wrap around.
 */
#include "platform/hotkeys/KeyRepeatFilter.h"

#include <gtest/gtest.h>

namespace {

// Key codes as quint8; the tests only need two distinct values.
constexpr quint8 f2 = 68;
constexpr quint8 f3 = 69;

TEST(KeyRepeatFilter, ReleasePressPairsOfAHeldKeyDoNotCount)
{
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(f2, 1000));
    // Core auto-repeat: a release and a press stamped together.
    EXPECT_TRUE(filter.release(f2, 1660));
    // A press stamped with the same time as the preceding release is a repeat.
    EXPECT_FALSE(filter.press(f2, 1660));
    EXPECT_TRUE(filter.release(f2, 1700));
    // One millisecond after a release is still a repeat.
    EXPECT_FALSE(filter.press(f2, 1701));
    // The real release, then a new stroke.
    EXPECT_TRUE(filter.release(f2, 1740));
    EXPECT_FALSE(filter.isHeld(f2));
    // This press comes 60 ms after the final release and counts as a new stroke.
    EXPECT_TRUE(filter.press(f2, 1800));
}

TEST(KeyRepeatFilter, PressesWithoutReleaseDoNotCount)
{
    // Detectable auto-repeat sends presses only.
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(f2, 10));
    // Without a release between them, a press stays a repeat however long the gap.
    EXPECT_FALSE(filter.press(f2, 700));
    EXPECT_FALSE(filter.press(f2, 740));
    EXPECT_TRUE(filter.release(f2, 750));
    EXPECT_TRUE(filter.press(f2, 900));
}

TEST(KeyRepeatFilter, KeysAreIndependent)
{
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(f2, 10));
    EXPECT_TRUE(filter.press(f3, 20));
    EXPECT_TRUE(filter.release(f3, 30));
    EXPECT_TRUE(filter.isHeld(f2));
    // f2 is still held, so its next press is a repeat even after f3 was released.
    EXPECT_FALSE(filter.press(f2, 30));
    // A release of a key that was never pressed here is not ours.
    EXPECT_FALSE(filter.release(70, 40));
}

TEST(KeyRepeatFilter, GapBeyondTheLimitIsANewStroke)
{
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(f2, 0));
    EXPECT_TRUE(filter.release(f2, 100));
    // One millisecond past the limit is enough for a new stroke.
    EXPECT_TRUE(filter.press(f2, 100 + KeyRepeatFilter::repeatGapMs + 1));
}

TEST(KeyRepeatFilter, ServerTimeWrapsAround)
{
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(f2, 0xfffffff0u));
    EXPECT_TRUE(filter.release(f2, 0xfffffffeu));
    // Taken modulo 2^32, stamp 2 is 4 ms after 0xfffffffe, so this counts as a repeat rather than
    // a huge backwards jump.
    EXPECT_FALSE(filter.press(f2, 2));
}

TEST(KeyRepeatFilter, ForgottenKeyStartsAfresh)
{
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(f2, 10));
    filter.forget(f2);
    EXPECT_FALSE(filter.isHeld(f2));
    // After forget, a press at the very same stamp counts again.
    EXPECT_TRUE(filter.press(f2, 10));
}

} // namespace
