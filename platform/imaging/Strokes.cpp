#include "platform/imaging/Strokes.h"

#include "platform/imaging/Resample.h"

namespace {
constexpr int kRecognitionDpi = 900;
}

QImage ThickenStrokes(const QImage& src)
{
    if (src.isNull())
        return {};
    const QImage big = Resample(src, SizeForResolution(src.size(), kRecordedDpi, kRecognitionDpi), ResampleFilter::Lanczos3);
    return Resample(big, src.size(), ResampleFilter::Lanczos3);
}

QImage PrepareForRecognition(const QImage& src, int dpi)
{
    if (src.isNull() || dpi >= kRecognitionDpi)
        return src;
    return Resample(src, SizeForResolution(src.size(), dpi, kRecognitionDpi), ResampleFilter::Hermite);
}
