#include "platform/imaging/LocalThreshold.h"

#include "platform/imaging/GreyImage.h"
#include "platform/imaging/ParallelRows.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Window sums come from running column sums (one row of them per band, moved
// down a row by adding the entering row and subtracting the leaving one) and a
// prefix sum along each row: the same figures as a summed-area table, with a
// working set of a few rows instead of a table of the whole picture. Sums are
// kept modulo 2^32; only differences of them are used, and a window's sum is far
// below that.
namespace {

// Rows [y0, y1) of the threshold. Col holds a column's sum over the window's
// rows: 16 bits while 255 * 2n fits, which halves the memory the running sums
// move and doubles what one vector instruction adds.
template <typename Col>
void thresholdRows(const QImage& grey8, QImage& out, int n, int offset, const std::vector<int>& lo,
                   const std::vector<int>& hi, int y0, int y1)
{
    const int w = grey8.width();
    const int h = grey8.height();
    std::vector<Col> col(w, 0);
    std::vector<quint32> prefix(w + 1, 0);
    std::vector<uchar> white(w + 8, 0);
    for (int r = std::max(y0 - n + 1, 0); r <= std::min(y0 + n, h - 1); ++r) {
        const uchar* g = grey8.constScanLine(r);
        for (int x = 0; x < w; ++x)
            col[x] += g[x];
    }
    for (int y = y0; y < y1; ++y) {
        if (y > y0) {
            if (y + n < h) {
                const uchar* g = grey8.constScanLine(y + n);
                for (int x = 0; x < w; ++x)
                    col[x] += g[x];
            }
            if (y - n >= 0) {
                const uchar* g = grey8.constScanLine(y - n);
                for (int x = 0; x < w; ++x)
                    col[x] -= g[x];
            }
        }
        quint32 acc = 0;
        for (int x = 0; x < w; ++x) {
            acc += col[x];
            prefix[x + 1] = acc;
        }
        const int rows = std::min(y + n, h - 1) - std::max(y - n + 1, 0) + 1;
        const uchar* g = grey8.constScanLine(y);
        // black  <=>  g < floor(sum / count) - offset  <=>  sum >= (g + offset + 1) * count
        auto general = [&](int x) {
            const quint32 sum = prefix[hi[x] + 1] - prefix[lo[x]];
            const qint64 count = qint64(hi[x] - lo[x] + 1) * rows;
            white[x] = qint64(sum) < (qint64(g[x]) + offset + 1) * count;
        };
        const int x0 = std::min(n - 1, w), x1 = std::max(x0, w - n);
        const qint64 count = qint64(2 * n) * rows;
        if (count * (256 + std::abs(qint64(offset))) < (qint64(1) << 31)) {
            // Interior columns: the full window width, 32-bit arithmetic throughout.
            const int c = int(count), off1 = offset + 1;
            for (int x = x0; x < x1; ++x)
                white[x] = qint32(prefix[x + n + 1] - prefix[x - n + 1]) < (g[x] + off1) * c;
        } else {
            for (int x = x0; x < x1; ++x)
                general(x);
        }
        for (int x = 0; x < x0; ++x)
            general(x);
        for (int x = x1; x < w; ++x)
            general(x);
        uchar* d = out.scanLine(y);
        for (int x = 0; x < w; x += 8) {
            const uchar* b = white.data() + x;
            d[x >> 3] = uchar(b[0] << 7 | b[1] << 6 | b[2] << 5 | b[3] << 4 | b[4] << 3 | b[5] << 2
                              | b[6] << 1 | b[7]);
        }
    }
}

} // namespace

QImage LocalMeanThreshold(const QImage& grey8, int window, int offset)
{
    Q_ASSERT(grey8.isNull() || grey8.format() == QImage::Format_Grayscale8);
    if (grey8.isNull())
        return {};
    const int w = grey8.width();
    const int h = grey8.height();
    const int n = std::max(1, window / 2);

    QImage out(w, h, QImage::Format_Mono);
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});

    // Column span of each x: constant in the interior.
    std::vector<int> lo(w), hi(w);
    for (int x = 0; x < w; ++x) {
        lo[x] = std::max(x - n + 1, 0);
        hi[x] = std::min(x + n, w - 1);
    }

    ParallelRows(h, w, [&](int y0, int y1) {
        if (255 * 2 * n <= 0xffff)
            thresholdRows<quint16>(grey8, out, n, offset, lo, hi, y0, y1);
        else
            thresholdRows<quint32>(grey8, out, n, offset, lo, hi, y0, y1);
    });
    return out;
}

QImage LocalMeanWhiten(const QImage& picture, int window, int offset)
{
    return LocalMeanThreshold(ToGrey8(picture), window, offset);
}
