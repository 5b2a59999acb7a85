/*
 * Resizes pictures with a separable filter: makeTaps turns each axis into per-destination lists of
 * 14-bit fixed-point weights, and ResampleBytes applies the horizontal list into an intermediate
 * of destination width and source height, then the vertical list, both in ParallelRows bands.
 * Resample feeds it 4-byte pixels and then caps colours at alpha; ResampleGrey feeds it 1-byte
 * grey.
 */
#include "platform/imaging/Resample.h"

#include "platform/imaging/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Weights use 1 << 14 = 16384 for 1.0; a full sum times 255 is about 4.2 million, far inside
// qint32.
constexpr int kShift = 14;

// Normalised sinc, sin(πx)/(πx); x = 0 gives its limit 1 instead of dividing by zero.
double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

// Lanczos3 is sinc(x)·sinc(x/3) within 3; Hermite is the cubic 2|x|³ − 3|x|² + 1 within 1; both
// are 0 outside.
double filterValue(ResampleFilter f, double x)
{
    x = std::abs(x);
    switch (f) {
    case ResampleFilter::Lanczos3:
        return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
    case ResampleFilter::Hermite:
        return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
    }
    return 0.0;
}

double support(ResampleFilter f) { return f == ResampleFilter::Lanczos3 ? 3.0 : 1.0; }

// For each destination index: first source index and fixed-point weights that
// sum to exactly 1 << kShift. Taps outside the source are folded onto its edge.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<qint32> weights; // count[i] entries per index, padded to `stride`
    int stride = 0;
};

// When shrinking, the kernel is widened by 1/scale so each output averages all the source it
// covers. Example: 300 to 900 with Lanczos3 gives radius 3 and stride 8; index 0 has centre −1/3
// and taps −3..2, of which −3..−1 fold onto source 0, so count is 3.
Taps makeTaps(int src, int dst, ResampleFilter f)
{
    const double scale = double(dst) / src;
    const double fscale = std::min(scale, 1.0);
    const double radius = support(f) / fscale;
    Taps t;
    t.stride = int(std::ceil(radius)) * 2 + 2;
    t.first.resize(dst);
    t.count.resize(dst);
    t.weights.assign(size_t(dst) * t.stride, 0);
    std::vector<double> w(t.stride);
    for (int i = 0; i < dst; ++i) {
        const double center = (i + 0.5) / scale - 0.5;
        int j0 = int(std::ceil(center - radius));
        int j1 = int(std::floor(center + radius));
        // Caps the span at the stride reserved for each index, so neither w nor the output row is
        // overrun.
        if (j1 - j0 + 1 > t.stride)
            j1 = j0 + t.stride - 1;
        const int lo = std::clamp(j0, 0, src - 1);
        const int hi = std::clamp(j1, 0, src - 1);
        std::fill(w.begin(), w.end(), 0.0);
        double total = 0;
        for (int j = j0; j <= j1; ++j) {
            const double v = filterValue(f, (j - center) * fscale);
            // An outside tap is added to the nearest edge pixel, as if that pixel repeated beyond
            // the border; the used taps stay contiguous from lo.
            w[std::clamp(j, 0, src - 1) - lo] += v;
            total += v;
        }
        if (total == 0) { // cannot happen for these filters, kept safe anyway
            w[0] = 1;
            total = 1;
        }
        qint32* out = &t.weights[size_t(i) * t.stride];
        qint32 sum = 0;
        int peak = 0;
        for (int k = 0; k <= hi - lo; ++k) {
            out[k] = qint32(std::lround(w[k] / total * (1 << kShift)));
            sum += out[k];
            if (out[k] > out[peak])
                peak = k;
        }
        // Rounding each weight can leave the sum a few units off 16384; the difference goes to the
        // largest weight, so a flat area of value v comes out as exactly v.
        out[peak] += (1 << kShift) - sum;
        t.first[i] = lo;
        t.count[i] = hi - lo + 1;
    }
    return t;
}

// Drops the 14 fraction bits with rounding to nearest, then clamps, since Lanczos3's negative
// lobes can overshoot 0..255.
inline uchar clampByte(qint32 v)
{
    v = (v + (1 << (kShift - 1))) >> kShift;
    return uchar(std::clamp(v, 0, 255));
}

// Horizontal pass into a source-height intermediate, then vertical; `C` bytes
// a pixel, each filtered alike.
template <int C>
QImage ResampleBytes(const QImage& in, QSize size, ResampleFilter filter)
{
    const QImage::Format fmt = in.format();
    const int sw = in.width(), sh = in.height(), dw = size.width(), dh = size.height();
    const Taps tx = makeTaps(sw, dw, filter);
    QImage mid(dw, sh, fmt);
    ParallelRows(sh, dw, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uchar* s = in.constScanLine(y);
            uchar* d = mid.scanLine(y);
            for (int x = 0; x < dw; ++x) {
                const qint32* wt = &tx.weights[size_t(x) * tx.stride];
                const uchar* p = s + C * tx.first[x];
                qint32 a[C] = {};
                for (int k = 0; k < tx.count[x]; ++k, p += C)
                    for (int c = 0; c < C; ++c)
                        a[c] += wt[k] * p[c];
                for (int c = 0; c < C; ++c)
                    d[C * x + c] = clampByte(a[c]);
            }
        }
    });

    const Taps ty = makeTaps(sh, dh, filter);
    QImage out(dw, dh, fmt);
    ParallelRows(dh, dw, [&](int y0, int y1) {
        // One accumulator row per band, reused for each of its rows, since the vertical pass sums
        // whole rows of mid at once.
        std::vector<qint32> acc(size_t(dw) * C);
        for (int y = y0; y < y1; ++y) {
            std::fill(acc.begin(), acc.end(), 0);
            const qint32* wt = &ty.weights[size_t(y) * ty.stride];
            for (int k = 0; k < ty.count[y]; ++k) {
                const uchar* s = mid.constScanLine(ty.first[y] + k);
                const qint32 wk = wt[k];
                for (int i = 0; i < C * dw; ++i)
                    acc[i] += wk * s[i];
            }
            uchar* d = out.scanLine(y);
            for (int i = 0; i < C * dw; ++i)
                d[i] = clampByte(acc[i]);
        }
    });
    return out;
}

} // namespace

QImage Resample(const QImage& src, QSize size, ResampleFilter filter)
{
    if (src.isNull())
        return {};
    // A zero or negative side becomes 1, keeping makeTaps' scale above zero.
    size = size.expandedTo(QSize(1, 1));
    // Filtering premultiplied values weights each colour by its alpha, so transparent pixels do
    // not bleed colour into visible neighbours.
    const QImage::Format fmt = src.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out = ResampleBytes<4>(src.convertToFormat(fmt), size, filter);
    const int dw = out.width(), dh = out.height();
    if (fmt == QImage::Format_ARGB32_Premultiplied) {
        // Ringing may push a colour above its alpha; keep the premultiplied form valid.
        for (int y = 0; y < dh; ++y) {
            auto* p = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < dw; ++x) {
                const int a = qAlpha(p[x]);
                p[x] = qRgba(std::min(qRed(p[x]), a), std::min(qGreen(p[x]), a), std::min(qBlue(p[x]), a), a);
            }
        }
    }
    return out;
}

QImage ResampleGrey(const QImage& src, QSize size, ResampleFilter filter)
{
    if (src.isNull())
        return {};
    return ResampleBytes<1>(src.convertToFormat(QImage::Format_Grayscale8), size.expandedTo(QSize(1, 1)), filter);
}

QSize SizeForResolution(QSize size, int fromDpi, int toDpi)
{
    // Example: 1000×600 from 300 to 900 dpi gives height lrint(600/300·900) = 1800 and width
    // lrint(1000·1800/600) = 3000; a zero height is divided as 1.
    const int h = std::max(1, int(std::lrint(double(size.height()) / fromDpi * toDpi)));
    const int w = std::max(1, int(std::lrint(double(size.width()) * h / std::max(1, size.height()))));
    return {w, h};
}

QSize SizeForPercent(QSize size, int percent)
{
    // Under the default rounding mode lrint takes halves to even: 333 at 50% gives 166.
    return QSize(std::max(1, int(std::lrint(size.width() * percent / 100.0))),
                 std::max(1, int(std::lrint(size.height() * percent / 100.0))));
}
