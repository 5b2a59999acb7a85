/*
 * Rotates pictures onto an enlarged canvas. The angle is reduced to [0, 360); 0 returns the input
 * and quarter turns go through QTransform. Any other angle maps each destination pixel centre back
 * into the source by the inverse rotation about both centres and blends four neighbours bilinearly
 * in 8-bit fixed point, neighbours off the source taking the premultiplied background; rows run in
 * ParallelRows bands.
 */
#include "platform/imaging/Rotate.h"

#include "platform/imaging/ParallelRows.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace {

// fmod keeps the sign of its input, so −90 gives −90 and becomes 270.
double normalized(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// Blends two channels per multiply: the 0xff00ff mask holds blue and red, or green and alpha after
// the shift, and each sum is at most 255·256, so lanes do not spill; f = 0 gives a, f = 256 gives
// b.
inline quint32 lerp(quint32 a, quint32 b, quint32 f) // f in 0..256
{
    const quint32 rb = ((a & 0xff00ff) * (256 - f) + (b & 0xff00ff) * f) >> 8;
    const quint32 ag = (((a >> 8) & 0xff00ff) * (256 - f) + ((b >> 8) & 0xff00ff) * f) >> 8;
    return (rb & 0xff00ff) | ((ag & 0xff00ff) << 8);
}

} // namespace

QSize RotatedSize(QSize size, double degrees)
{
    const double r = normalized(degrees) * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    const double w = size.width() * c + size.height() * s;
    const double h = size.width() * s + size.height() * c;
    // The 1e-6 keeps rounding noise from adding a pixel, as cos at 90° is about 6e-17, not 0.
    // Example: 100×50 at 30° gives 111.6 × 93.3, so 112 × 94.
    return QSize(std::max(1, int(std::ceil(w - 1e-6))), std::max(1, int(std::ceil(h - 1e-6))));
}

QImage RotateEnlarged(const QImage& src, double degrees, QColor background)
{
    if (src.isNull())
        return {};
    const double d = normalized(degrees);
    if (d == 0.0)
        return src;
    const QImage::Format fmt = src.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage in = src.convertToFormat(fmt);
    if (d == 90.0 || d == 180.0 || d == 270.0)
        return in.transformed(QTransform().rotate(-d)); // exact pixel moves; QTransform turns clockwise

    const QSize out = RotatedSize(in.size(), d);
    QImage dst(out, fmt);
    const quint32 bg = qPremultiply(background.rgba());
    const double r = d * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    const double scx = in.width() / 2.0, scy = in.height() / 2.0;
    const double dcx = out.width() / 2.0, dcy = out.height() / 2.0;
    const int sw = in.width(), sh = in.height();
    auto pixel = [&](int x, int y) -> quint32 {
        if (x < 0 || y < 0 || x >= sw || y >= sh)
            return bg;
        return reinterpret_cast<const quint32*>(in.constScanLine(y))[x];
    };
    ParallelRows(out.height(), out.width(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* p = reinterpret_cast<quint32*>(dst.scanLine(y));
            const double dy = y + 0.5 - dcy;
            for (int x = 0; x < out.width(); ++x) {
                const double dx = x + 0.5 - dcx;
                // Inverse of the on-screen counter-clockwise turn (y points down).
                const double sx = dx * c - dy * s + scx - 0.5;
                const double sy = dx * s + dy * c + scy - 0.5;
                const double fx = std::floor(sx), fy = std::floor(sy);
                const int ix = int(fx), iy = int(fy);
                // ix = −1 still has its right neighbour inside, so edge pixels blend with the
                // background rather than being cut hard.
                if (ix < -1 || iy < -1 || ix >= sw || iy >= sh) {
                    p[x] = bg;
                    continue;
                }
                const quint32 wx = quint32((sx - fx) * 256.0 + 0.5), wy = quint32((sy - fy) * 256.0 + 0.5);
                p[x] = lerp(lerp(pixel(ix, iy), pixel(ix + 1, iy), wx), lerp(pixel(ix, iy + 1), pixel(ix + 1, iy + 1), wx),
                            wy);
            }
        }
    });
    return dst;
}
