/*
 * Applies brightness and contrast through one 256-entry table used for red, green and blue,
 * leaving alpha as it is; rows run in ParallelRows bands.
 */
#include "platform/imaging/ToneAdjust.h"

#include "platform/imaging/ParallelRows.h"

#include <algorithm>
#include <array>
#include <cmath>

QImage ApplyTone(const QImage& src, int brightness, int contrast)
{
    if (src.isNull() || (brightness == 0 && contrast == 0))
        return src;
    brightness = std::clamp(brightness, -255, 255);
    contrast = std::clamp(contrast, 0, 100);
    // Contrast 0..100 gives factor 1..5. Example: brightness 10 and contrast 25 give factor 2, so
    // 100 maps to (110 − 127.5)·2 + 127.5 = 92.5, which lround takes to 93.
    const double factor = 1.0 + contrast / 25.0;
    std::array<uchar, 256> lut;
    for (int v = 0; v < 256; ++v) {
        const double c = (v + brightness - 127.5) * factor + 127.5;
        lut[v] = uchar(std::clamp(int(std::lround(c)), 0, 255));
    }
    const bool alpha = src.hasAlphaChannel();
    // Straight, not premultiplied, ARGB32, so the table sees the true colour values.
    QImage img = src.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    ParallelRows(img.height(), img.width(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                p[x] = qRgba(lut[qRed(p[x])], lut[qGreen(p[x])], lut[qBlue(p[x])], qAlpha(p[x]));
        }
    });
    return img;
}
