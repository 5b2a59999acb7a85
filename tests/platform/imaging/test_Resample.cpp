/*
 * Checks resampling and the preparation of captures for recognition. SizeForPercent and
 * SizeForResolution compute target sizes, and Resample scales with a Lanczos3 or Hermite filter.
 * PrepareForRecognition and PrepareGreyForRecognition enlarge a capture to the resolution that
 * RecognitionDpi gives. ThickenStrokes widens dark strokes without changing the size, and checker
 * builds a one-pixel alternating pattern of a dark and a light colour.
 */
#include "platform/imaging/GreyImage.h"
#include "platform/imaging/Resample.h"
#include "platform/imaging/Strokes.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QImage checker(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x + y) % 2 ? qRgb(250, 240, 230) : qRgb(10, 20, 30));
    return img;
}

} // namespace

TEST(Resample, SizesForResolutionAndPercent)
{
    // Sizes round to the nearest value with halves to even (50.5 to 50, 25.5 to 26) and never fall
    // below 1: 10% of 3 is 0.3 yet gives 1, and 133% of 640 x 480 is 851.2 x 638.4.
    struct {
        QSize in;
        int p;
        QSize out;
    } percent[] = {
        {{200, 100}, 50, {100, 50}}, {{101, 51}, 50, {50, 26}}, // 50.5 -> 50, 25.5 -> 26
        {{3, 3}, 10, {1, 1}},        {{640, 480}, 133, {851, 638}},
    };
    for (const auto& c : percent)
        EXPECT_EQ(SizeForPercent(c.in, c.p), c.out) << c.p;
    // The scale is 900 / 300 = 3, so 7 x 3 becomes 21 x 9.
    EXPECT_EQ(SizeForResolution({100, 50}, 300, 900), QSize(300, 150));
    EXPECT_EQ(SizeForResolution({7, 3}, 300, 900), QSize(21, 9));
}

TEST(Resample, SameSizeIsIdentityForBothFilters)
{
    const QImage img = checker(9, 7);
    for (auto f : {ResampleFilter::Lanczos3, ResampleFilter::Hermite})
        EXPECT_EQ(Resample(img, img.size(), f), img);
}

TEST(Resample, FlatColourStaysFlatAtAnySize)
{
    QImage img(17, 5, QImage::Format_RGB32);
    img.fill(qRgb(90, 160, 220));
    for (auto f : {ResampleFilter::Lanczos3, ResampleFilter::Hermite})
        for (QSize s : {QSize(51, 15), QSize(6, 2), QSize(1, 1), QSize(0, -3)}) {
            const QImage out = Resample(img, s, f);
            ASSERT_EQ(out.size(), s.expandedTo(QSize(1, 1)));
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    ASSERT_EQ(out.pixel(x, y), qRgb(90, 160, 220));
        }
}

TEST(Resample, HermiteEnlargementKeepsBlockCentresAndBlendsEdges)
{
    // Two pixels, black then white, enlarged three times: the centre pixel of each
    // block keeps its value; the pixels at the seam lie between them.
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 0, qRgb(255, 255, 255));
    // Without a resolution the picture is tripled, 2 x 1 to 6 x 3, and at 900 it comes back
    // unchanged.
    const QImage out = PrepareForRecognition(img);
    ASSERT_EQ(out.size(), QSize(6, 3));
    EXPECT_EQ(qRed(out.pixel(1, 1)), 0);
    EXPECT_EQ(qRed(out.pixel(4, 1)), 255);
    EXPECT_GT(qRed(out.pixel(2, 1)), 0);
    EXPECT_LT(qRed(out.pixel(2, 1)), 128);
    EXPECT_GT(qRed(out.pixel(3, 1)), 128);
    EXPECT_EQ(PrepareForRecognition(img, 900), img);
}

// Made grey before it is enlarged, the picture is the grey of the enlarged
// colours, to rounding: a tinted capture with coloured text.
TEST(Resample, GreyPreparationIsTheGreyOfTheColourPreparation)
{
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(qRgb(250, 244, 225));
    {
        QPainter p(&img);
        p.fillRect(0, 0, 120, 12, qRgb(33, 96, 176));
        p.setPen(qRgb(190, 30, 40));
        p.drawText(4, 30, QStringLiteral("Grey text"));
    }
    for (const int dpi : {300, 900}) {
        const QImage grey = PrepareGreyForRecognition(img, dpi);
        // The reference is the colour preparation made grey afterwards, and each grey byte may
        // differ from it by at most 1.
        const QImage colour = ToGrey8(PrepareForRecognition(img, dpi));
        ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
        ASSERT_EQ(grey.size(), colour.size());
        int worst = 0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                worst = std::max(worst, std::abs(grey.constScanLine(y)[x] - colour.constScanLine(y)[x]));
        EXPECT_LE(worst, 1) << dpi;
    }
}

// The resolution recognition is told is the one the prepared picture has.
TEST(Resample, RecognitionResolutionMatchesThePreparedPicture)
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    const struct {
        int dpi, expected;
    } cases[] = {{150, 900}, {300, 900}, {600, 900}, {900, 900}, {1200, 1200}};
    // Resolutions below 900 are raised to 900 and higher ones are kept. The height then scales by
    // expected / dpi, for example 10 × 900 / 150 = 60 and 10 × 1200 / 1200 = 10.
    for (const auto& c : cases) {
        EXPECT_EQ(RecognitionDpi(c.dpi), c.expected) << c.dpi;
        EXPECT_EQ(PrepareForRecognition(img, c.dpi).height(), qRound(10.0 * c.expected / c.dpi)) << c.dpi;
    }
}

TEST(Resample, ThickeningKeepsSizeAndSpreadsAThinStroke)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 5; x < 35; ++x)
        img.setPixel(x, 10, qRgb(0, 0, 0));
    const QImage out = ThickenStrokes(img);
    ASSERT_EQ(out.size(), img.size());
    // The stroke's own row stays nearly black, and a row eight pixels away stays white.
    EXPECT_LT(qRed(out.pixel(20, 10)), 40);
    EXPECT_EQ(qRed(out.pixel(20, 2)), 255);
    // the rows beside the stroke are no longer pure white
    EXPECT_NE(qRed(out.pixel(20, 9)), 255);
}

TEST(Resample, LanczosHalvingAveragesFineDetail)
{
    const QImage out = Resample(checker(64, 64), {32, 32}, ResampleFilter::Lanczos3);
    const int r = qRed(out.pixel(16, 16));
    // Halving the checker should give about the red average of 10 and 250, which is 130, within 6.
    EXPECT_NEAR(r, 130, 6);
}
