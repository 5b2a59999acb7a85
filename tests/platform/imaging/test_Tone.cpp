/*
 * Checks ApplyTone on single pixels: brightness is added to each channel and contrast stretches
 * channels around 127.5, both clamped to 0..255. For contrast 100, 128 becomes 130 and 127 becomes
 * 125.
 */
#include "platform/imaging/ToneAdjust.h"

#include <gtest/gtest.h>

TEST(Tone, BrightnessOffsetsEachChannelAndContrastStretches)
{
    struct {
        QRgb in;
        int brightness, contrast;
        QRgb out;
    } cases[] = {
        {qRgb(100, 20, 250), 10, 0, qRgb(110, 30, 255)},
        {qRgb(100, 20, 5), -10, 0, qRgb(90, 10, 0)},
        {qRgb(100, 20, 5), 0, 0, qRgb(100, 20, 5)},
        {qRgb(128, 127, 200), 0, 100, qRgb(130, 125, 255)}, // factor 5 around 127.5
        {qRgb(100, 20, 5), 300, 0, qRgb(255, 255, 255)},    // clamped to 255
    };
    for (const auto& c : cases) {
        QImage img(1, 1, QImage::Format_RGB32);
        img.fill(c.in);
        EXPECT_EQ(ApplyTone(img, c.brightness, c.contrast).pixel(0, 0), c.out) << c.brightness << " " << c.contrast;
    }
}
