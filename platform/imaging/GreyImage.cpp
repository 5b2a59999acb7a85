/*
 * Converts to 8-bit grey by reading 32-bit pixels directly and splitting the rows among workers
 * through ParallelRows.
 */
#include "platform/imaging/GreyImage.h"

#include "platform/imaging/ParallelRows.h"

QImage ToGrey8(const QImage& src)
{
    if (src.isNull())
        return {};
    // Input that is already grey is copied unchanged.
    if (src.format() == QImage::Format_Grayscale8)
        return src.copy();
    // RGB32 and ARGB32 are read as they are, and alpha is ignored. Every other format is converted
    // first.
    QImage rgb = src;
    if (rgb.format() != QImage::Format_RGB32 && rgb.format() != QImage::Format_ARGB32)
        rgb = src.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    const QImage& in = rgb;
    ParallelRows(rgb.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* s = reinterpret_cast<const quint32*>(in.constScanLine(y));
            uchar* d = grey.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const quint32 p = s[x];
                // The weights sum to 65536, and adding 32768 rounds to nearest. White 0xffffff
                // gives (255 × 65536 + 32768) >> 16 = 255.
                d[x] = uchar((((p >> 16) & 0xff) * 19595u + ((p >> 8) & 0xff) * 38470u + (p & 0xff) * 7471u
                              + 32768u) >> 16);
            }
        }
    });
    return grey;
}
