/*
 * Checks RotateEnlarged, which turns a picture counter-clockwise for positive degrees onto a
 * canvas large enough to hold all of it, and RotatedSize, which gives that canvas size. numbered
 * stores each pixel's index + 1, times 10, in its red channel, so id can read back where a pixel
 * came from after exact quarter turns.
 */
#include "platform/imaging/Rotate.h"

#include <gtest/gtest.h>

namespace {

QImage numbered(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(10 * (y * w + x + 1), 0, 0));
    return img;
}

int id(const QImage& img, int x, int y) { return qRed(img.pixel(x, y)) / 10; }

} // namespace

TEST(Rotate, QuarterTurnsMovePixelsExactly)
{
    // 1 2 3
    // 4 5 6
    const QImage img = numbered(3, 2);
    struct {
        double degrees;
        const char* rows;
    } cases[] = {
        {90, "36/25/14"},   // counter-clockwise
        {-90, "41/52/63"},  // clockwise
        {180, "654/321"},
        {270, "41/52/63"},
        {450, "36/25/14"},
    };
    for (const auto& c : cases) {
        const QImage out = RotateEnlarged(img, c.degrees);
        std::string s;
        for (int y = 0; y < out.height(); ++y) {
            if (y)
                s += '/';
            for (int x = 0; x < out.width(); ++x)
                s += char('0' + id(out, x, y));
        }
        EXPECT_EQ(s, c.rows) << c.degrees;
    }
}

TEST(Rotate, ZeroChangesNothing)
{
    const QImage img = numbered(4, 3);
    EXPECT_EQ(RotateEnlarged(img, 0), img);
    EXPECT_EQ(RotateEnlarged(img, 360), img);
}

TEST(Rotate, ThirtyDegreesEnlargesWithBlackCorners)
{
    struct {
        QSize in;
        double degrees;
        QSize out;
    } sizes[] = {
        {{100, 50}, 30, {112, 94}}, // 86.6+25, 50+43.3
        {{100, 50}, -30, {112, 94}},
        {{100, 50}, 45, {107, 107}},
        {{100, 50}, 90, {50, 100}},
    };
    // Sizes are rounded up: at 30 degrees 111.6 x 93.3 gives 112 x 94, and at 45 degrees 150 ×
    // 0.7071 = 106.1 gives 107.
    for (const auto& c : sizes)
        EXPECT_EQ(RotatedSize(c.in, c.degrees), c.out) << c.degrees;

    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QImage out = RotateEnlarged(img, 30);
    ASSERT_EQ(out.size(), QSize(112, 94));
    // Corners outside the turned picture are filled black, while the centre stays white.
    for (QPoint corner : {QPoint(0, 0), QPoint(111, 0), QPoint(0, 93), QPoint(111, 93)})
        EXPECT_EQ(out.pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(56, 47), qRgb(255, 255, 255));
}

TEST(Rotate, TurnsTheRightWay)
{
    // A dot right of the centre goes up when turned counter-clockwise by 30 degrees.
    QImage img(41, 41, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setPixel(35, 20, qRgb(255, 255, 255));
    const QImage out = RotateEnlarged(img, 30);
    QPoint brightest;
    int best = -1;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (qRed(out.pixel(x, y)) > best) {
                best = qRed(out.pixel(x, y));
                brightest = {x, y};
            }
    // The dot sits 15 pixels right of the centre. Turned 30 degrees it moves about 13 right and
    // 7.5 up, which clears the 10 and 5 pixel margins checked below.
    const QPointF c(out.width() / 2.0, out.height() / 2.0);
    EXPECT_LT(brightest.y(), c.y() - 5);
    EXPECT_GT(brightest.x(), c.x() + 10);
}
