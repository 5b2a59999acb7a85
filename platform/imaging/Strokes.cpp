/*
 * Resamples pictures to the 900 dpi used for recognition, taking kRecordedDpi as the source
 * resolution unless one is given; ThickenStrokes enlarges and shrinks back with Lanczos3, for
 * example 1000×600 to 3000×1800 and back.
 */
#include "platform/imaging/Strokes.h"

#include "platform/imaging/GreyImage.h"
#include "platform/imaging/Resample.h"

#include <algorithm>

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

int RecognitionDpi(int dpi) { return std::max(dpi, kRecognitionDpi); }

QImage PrepareForRecognition(const QImage& src, int dpi)
{
    // At 900 dpi or more the picture is returned as it is, never shrunk, as RecognitionDpi also
    // reports.
    if (src.isNull() || dpi >= kRecognitionDpi)
        return src;
    return Resample(src, SizeForResolution(src.size(), dpi, kRecognitionDpi), ResampleFilter::Hermite);
}

QImage PrepareGreyForRecognition(const QImage& src, int dpi)
{
    const QImage grey = ToGrey8(src);
    if (grey.isNull() || dpi >= kRecognitionDpi)
        return grey;
    return ResampleGrey(grey, SizeForResolution(grey.size(), dpi, kRecognitionDpi), ResampleFilter::Hermite);
}
