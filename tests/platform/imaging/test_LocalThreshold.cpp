/*
 * Checks the picture binarisation helpers. LocalMeanThreshold is compared with hand-worked tables
 * and with a brute-force per-pixel mean on random pictures. LocalMeanWhiten is checked on a tinted
 * colour capture, GrayThreshold and Luminance on single colours, and ToGrey8 on three pixels.
 * greyFrom and pattern let each case be written as rows of numbers and compared as a string of
 * '#', '.' and '/'.
 */
#include "platform/imaging/GreyImage.h"
#include "platform/imaging/LocalThreshold.h"
#include "platform/imaging/LuminanceThreshold.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {

// The width comes from the first row, so there must be at least one row and every row must be at
// least that long.
QImage greyFrom(const std::vector<std::vector<int>>& rows)
{
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.scanLine(y)[x] = uchar(rows[y][x]);
    return img;
}

// "#" black, "." white
std::string pattern(const QImage& mono)
{
    std::string s;
    for (int y = 0; y < mono.height(); ++y) {
        if (y)
            s += '/';
        for (int x = 0; x < mono.width(); ++x)
            s += qGray(mono.pixel(x, y)) == 0 ? '#' : '.';
    }
    return s;
}

struct ThresholdCase {
    const char* what;
    std::vector<std::vector<int>> grey;
    int window, offset;
    const char* expected;
};

} // namespace

TEST(LocalThreshold, HandComputedCases)
{
    // In the first case x=0 averages 10 and 200 to 105 and is black, while 200 with 50 (mean 125)
    // and 50 alone stay white. The window-1 case expects what n = 1 gives: x=0 averages 10 and 200
    // to 105, and x=1 sees 200 alone.
    const ThresholdCase cases[] = {
        // n = 1: the window of x is x..x+1, of y is y..y+1.
        {"dark pixel beside a light one", {{10, 200, 200, 50}}, 2, 0, "#..."},
        // x=3 sees itself alone: averaging only inside the picture gives mean 50, so
        // with offset -1 (black when g <= mean) it is black; zero padding would give 25.
        // x=1: mean 200, 200 <= 200.
        {"border mean counts only pixels inside", {{10, 200, 200, 50}}, 2, -1, "##.#"},
        // (100 + 101) / 2 = 100 by integer division: 100 is not below it.
        {"integer mean", {{100, 101}}, 2, 0, ".."},
        {"offset lowers the bar", {{95, 105}}, 2, 5, ".."},
        {"offset reached", {{94, 106}}, 2, 5, "#."},
        // window 4, n = 2: x-1..x+2; means 100, 125, 100, 133, 100.
        {"window is x-n+1 .. x+n", {{100, 0, 200, 200, 0}}, 4, 0, ".#..#"},
        // Two rows, n = 1: row 0 averages rows 0 and 1, row 1 only itself.
        {"vertical window and bottom border", {{100, 100}, {50, 50}}, 2, 0, "../.."},
        {"vertical window, dark top", {{40, 40}, {100, 100}}, 2, 0, "##/.."},
        {"window below 2 still sees a neighbour", {{10, 200}}, 1, 0, "#."},
    };
    for (const auto& c : cases) {
        const QImage out = LocalMeanThreshold(greyFrom(c.grey), c.window, c.offset);
        EXPECT_EQ(out.format(), QImage::Format_Mono) << c.what;
        EXPECT_EQ(pattern(out), c.expected) << c.what;
    }
}

// Against a direct per-pixel computation of the rule, on pictures whose sides are
// not multiples of 8 and in sizes large enough to be split among threads.
TEST(LocalThreshold, MatchesDirectMeansOnRandomPictures)
{
    QRandomGenerator rng(22);
    for (QSize size : {QSize(13, 7), QSize(61, 40), QSize(803, 611)}) {
        QImage g(size, QImage::Format_Grayscale8);
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                g.scanLine(y)[x] = uchar(x * 3 + y + rng.bounded(60));
        // A window of 5 gives n = 2, the same as 4, and a window of 300 is wider than either small
        // picture.
        for (auto [win, off] : {std::pair{30, 20}, {5, 0}, {8, -3}, {300, 2}}) {
            if (win == 300 && size.width() > 100)
                continue; // the wide window (32-bit column sums) on the small pictures only
            const QImage out = LocalMeanThreshold(g, win, off);
            const int n = win / 2;
            int wrong = 0;
            // Wide pictures check only every seventh row, which bounds the cost of the brute-force
            // sums.
            for (int y = 0; y < g.height(); y += (size.width() > 100 ? 7 : 1))
                for (int x = 0; x < g.width(); ++x) {
                    // Reference rule: the window is clipped to the picture, the mean is an
                    // integer, and a pixel is black when strictly below mean minus offset. Here n
                    // >= 2, so the pixel itself is always counted and cnt is never zero.
                    long sum = 0, cnt = 0;
                    for (int yy = y - n + 1; yy <= y + n; ++yy)
                        for (int xx = x - n + 1; xx <= x + n; ++xx)
                            if (xx >= 0 && yy >= 0 && xx < g.width() && yy < g.height()) {
                                sum += g.scanLine(yy)[xx];
                                ++cnt;
                            }
                    const bool black = g.scanLine(y)[x] < sum / cnt - off;
                    wrong += black != (qGray(out.pixel(x, y)) == 0);
                }
            EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height() << " window " << win;
        }
    }
}

TEST(LocalThreshold, LightGradientBackgroundBecomesWhiteWithBlackStrokes)
{
    QImage pic(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            pic.setPixel(x, y, qRgb(200 + x / 8, 210 + y / 10, 190 + x / 10));
    for (int x = 20; x < 180; ++x)
        pic.setPixel(x, 50, qRgb(60, 60, 70)); // a thin stroke
    const QImage out = LocalMeanWhiten(pic, 30, 20);
    ASSERT_EQ(out.depth(), 1);
    ASSERT_EQ(out.size(), pic.size());
    int black = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            black += qGray(out.pixel(x, y)) == 0;
    // Exactly the 160 stroke pixels, x 20 to 179 on row 50, come out black, and every tinted
    // background pixel is white.
    EXPECT_EQ(black, 160);
    EXPECT_EQ(qGray(out.pixel(100, 50)), 0);
}

TEST(LuminanceThreshold, RoundsHalvesToEvenAndSplitsAtThreshold)
{
    // The expected values fit the weights 0.299, 0.587 and 0.114 with halves rounded to even:
    // 0.114 × 250 = 28.5 gives 28, and 0.587 × 4 + 0.114 × 168 = 21.5 gives 22.
    struct {
        QRgb colour;
        int luminance;
    } lum[] = {
        {qRgb(255, 255, 255), 255}, {qRgb(1, 0, 0), 0},  {qRgb(0, 1, 0), 1},
        {qRgb(0, 0, 250), 28},      {qRgb(0, 4, 168), 22}, // 28.5 and 21.5
    };
    for (const auto& c : lum)
        EXPECT_EQ(Luminance(qRed(c.colour), qGreen(c.colour), qBlue(c.colour)), c.luminance) << c.luminance;

    struct {
        QRgb in;
        int threshold;
        QRgb out;
    } cases[] = {
        {qRgb(100, 100, 100), 100, qRgb(0, 0, 0)},
        {qRgb(101, 101, 101), 100, qRgb(255, 255, 255)},
        {qRgb(255, 255, 255), 255, qRgb(0, 0, 0)},
        {qRgb(0, 4, 168), 21, qRgb(255, 255, 255)},
        {qRgb(0, 4, 168), 22, qRgb(0, 0, 0)},
    };
    // A luminance at or below the threshold turns black and one above it turns white, so luminance
    // 22 is white at threshold 21 and black at 22.
    for (const auto& c : cases) {
        QImage img(2, 1, QImage::Format_RGB32);
        img.fill(c.in);
        const QImage out = GrayThreshold(img, c.threshold);
        EXPECT_EQ(out.depth(), 24);
        EXPECT_EQ(out.pixel(1, 0), c.out) << c.threshold;
    }
}

TEST(GreyImage, CapturedColoursToGrey)
{
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 255, 255));
    img.setPixel(1, 0, qRgb(0, 0, 0));
    img.setPixel(2, 0, qRgb(255, 0, 0));
    const QImage g = ToGrey8(img);
    EXPECT_EQ(g.scanLine(0)[0], 255);
    EXPECT_EQ(g.scanLine(0)[1], 0);
    // 0.299 × 255 = 76.2 gives 76.
    EXPECT_EQ(g.scanLine(0)[2], 76);
}
