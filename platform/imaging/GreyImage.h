#pragma once

#include <QImage>

// 8-bit grey copy of a picture, luminance weights 0.299/0.587/0.114 in fixed
// point. One pass over 32-bit pictures; other formats are converted first.
QImage ToGrey8(const QImage& src);
