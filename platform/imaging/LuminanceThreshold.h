#pragma once

#include <QImage>

// Luminance of one colour: round(0.299 r + 0.587 g + 0.114 b), halves to even.
int Luminance(int r, int g, int b);

// Global threshold of a picture: pixels whose luminance is above `threshold`
// become white, the others black. The result has 24 bits per pixel.
QImage GrayThreshold(const QImage& src, int threshold);
