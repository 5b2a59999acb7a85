#pragma once

#include <QImage>

// The resolution every picture is recorded with: pictures taken from the screen
// or a document carry no other. (QImage's own dots per metre say 96 dpi.)
constexpr int kRecordedDpi = 300;

// Heavier strokes: enlarge three times with Lanczos3 (a change from 300 to 900
// dpi) and resample back to the original size with Lanczos3.
QImage ThickenStrokes(const QImage& src);

// The picture handed to recognition: below 900 dpi it is enlarged to 900 dpi
// with the Hermite filter (three times for a picture of `dpi` 300).
QImage PrepareForRecognition(const QImage& src, int dpi = kRecordedDpi);
// The same in 8-bit grey (ToGrey8), as recognition reads it: made grey before
// it is enlarged, a quarter of the work of enlarging the colours.
QImage PrepareGreyForRecognition(const QImage& src, int dpi = kRecordedDpi);

// The resolution of the picture PrepareForRecognition gives for one of `dpi`.
int RecognitionDpi(int dpi = kRecordedDpi);
