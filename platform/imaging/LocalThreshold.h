#pragma once

#include <QImage>

// Mean-mode local threshold. With n = window / 2 (at least 1), the mean of pixel
// (x, y) is the integer mean of the grey values of the pixels from x-n+1 to x+n
// and y-n+1 to y+n that lie inside the picture; a pixel turns black when its
// grey value is below mean - offset, white otherwise. The result has one bit per
// pixel (Format_Mono, index 0 black, index 1 white) and the size of the input.
QImage LocalMeanThreshold(const QImage& grey8, int window, int offset);

// Grey conversion and threshold of a picture as captured.
QImage LocalMeanWhiten(const QImage& picture, int window, int offset);
