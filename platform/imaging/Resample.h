#pragma once

#include <QImage>
#include <QSize>

enum class ResampleFilter { Lanczos3, Hermite };

// Separable resampling to `size` (each side at least 1 pixel). The result is
// RGB32, or premultiplied ARGB32 when the picture has an alpha channel.
QImage Resample(const QImage& src, QSize size, ResampleFilter filter);
// The same for one channel: the result is Grayscale8.
QImage ResampleGrey(const QImage& src, QSize size, ResampleFilter filter);

// The size a resolution change from `fromDpi` to `toDpi` gives: the height
// scaled and rounded, the width in proportion to it.
QSize SizeForResolution(QSize size, int fromDpi, int toDpi);

// Scales both sides by percent / 100, rounding halves to even, each side at least 1.
QSize SizeForPercent(QSize size, int percent);
