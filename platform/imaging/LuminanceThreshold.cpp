/*
 * Thresholds a picture on luminance rounded half to even, giving an RGB888 picture of only black
 * and white.
 */
#include "platform/imaging/LuminanceThreshold.h"

#include "platform/imaging/ParallelRows.h"

int Luminance(int r, int g, int b)
{
    // Exact in thousandths, so the halfway cases are decided exactly.
    const int t = 299 * r + 587 * g + 114 * b;
    int q = t / 1000;
    const int rem = t % 1000;
    // Example: b = 250 gives t = 28500, q = 28 and rem = 500; 28 is even, so it stays 28. t =
    // 29500 rounds up from 29 to 30.
    if (rem > 500 || (rem == 500 && (q & 1)))
        ++q;
    return q;
}

QImage GrayThreshold(const QImage& src, int threshold)
{
    if (src.isNull())
        return {};
    const QImage in = src.convertToFormat(QImage::Format_RGB888);
    QImage out(in.size(), QImage::Format_RGB888);
    const int w = in.width();
    ParallelRows(in.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uchar* s = in.constScanLine(y);
            uchar* d = out.scanLine(y);
            for (int x = 0; x < 3 * w; x += 3) {
                // A luminance equal to threshold turns black; only a luminance above it turns
                // white.
                const uchar v = Luminance(s[x], s[x + 1], s[x + 2]) > threshold ? 255 : 0;
                d[x] = d[x + 1] = d[x + 2] = v;
            }
        }
    });
    return out;
}
