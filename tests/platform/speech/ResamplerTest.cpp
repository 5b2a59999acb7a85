/*
 * Tests the Resampler on generated sine and constant signals. It checks the exact output length,
 * identical output however the input is split across push calls, a flat pass band, removal of
 * tones above the output's Nyquist limit, and pass-through at equal rates. The resample helper
 * makes one push and then calls finish, which flushes the tail.
 */
#include "platform/speech/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<int16_t> sine(double frequency, int rate, int count, double amplitude)
{
    std::vector<int16_t> s(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        s[std::size_t(i)] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return s;
}

double rms(const std::vector<int16_t>& s, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

std::vector<int16_t> resample(const std::vector<int16_t>& in, int from, int to)
{
    Resampler r(from, to);
    std::vector<int16_t> out;
    r.push(in.data(), in.size(), out);
    r.finish(out);
    return out;
}

} // namespace

TEST(Resampler, GivesTheExactOutputLengthAndTheSameResultForAnyChunking)
{
    const std::vector<int16_t> in = sine(440, 22050, 22051, 8000);
    const std::vector<int16_t> whole = resample(in, 22050, 8000);
    EXPECT_EQ(whole.size(), std::size_t(8001)); // ceil(22051 x 160 / 441)
    EXPECT_EQ(Resampler(22050, 8000).outputCount(441), std::size_t(160));
    // One input sample still rounds up to one output, because ceil(160/441) = 1.
    EXPECT_EQ(Resampler(22050, 8000).outputCount(1), std::size_t(1));

    Resampler r(22050, 8000);
    std::vector<int16_t> chunked;
    for (std::size_t at = 0; at < in.size();) {
        // Chunk sizes cycle through 1..977 by position, so push sees both single samples and long
        // blocks. The last chunk is clipped to what remains.
        const std::size_t n = std::min<std::size_t>(1 + at % 977, in.size() - at);
        r.push(in.data() + at, n, chunked);
        at += n;
    }
    r.finish(chunked);
    EXPECT_EQ(chunked, whole);
}

TEST(Resampler, KeepsThePassBandAndRemovesWhatTheLowerRateCannotHold)
{
    const int count = 22050;
    // Away from the ends, where the filter sees the signal start and stop.
    const auto middle = [](const std::vector<int16_t>& s) { return rms(s, 400, s.size() - 400); };

    const std::vector<int16_t> constant = resample(std::vector<int16_t>(count, 1000), 22050, 8000);
    // The first and last 100 outputs are skipped because the filter ramps up and down there. In
    // between, every sample must be exactly 1000, which means unity gain at DC with no rounding
    // drift.
    for (std::size_t i = 100; i < constant.size() - 100; ++i)
        ASSERT_EQ(constant[i], 1000) << i;

    const double in1k = rms(sine(1000, 22050, count, 10000), 0, count);
    const double out1k = middle(resample(sine(1000, 22050, count, 10000), 22050, 8000));
    // A 1 kHz tone lies well inside the 4 kHz band that 8000 Hz output can hold, so its RMS must
    // stay within 1% of the input's.
    EXPECT_NEAR(out1k / in1k, 1.0, 0.01);

    // 6 kHz would fold back to 2 kHz at 8 kHz: it must be gone, not aliased.
    const double out6k = middle(resample(sine(6000, 22050, count, 10000), 22050, 8000));
    // The output must keep less than 0.1% of the reference RMS, roughly 60 dB down.
    EXPECT_LT(out6k / in1k, 0.001);
}

TEST(Resampler, PassesSamplesUnchangedWhenTheRatesAreEqual)
{
    const std::vector<int16_t> in = { 1, -2, 3, 32767, -32768 };
    EXPECT_EQ(resample(in, 8000, 8000), in);
}
