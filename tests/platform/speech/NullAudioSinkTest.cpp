/*
 * Writes three 100 ms buffers of silence at 8000 Hz and checks that writing plus drain() takes at
 * least 295 ms.
 */
#include "platform/speech/NullAudioSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

TEST(NullAudioSink, TakesAsLongAsPlayingWould)
{
    using Clock = std::chrono::steady_clock;
    NullAudioSink sink(8000);
    const std::vector<int16_t> samples(800, 0); // 100 ms
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sink.write(samples.data(), int(samples.size())));
    sink.drain();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(295));
}
