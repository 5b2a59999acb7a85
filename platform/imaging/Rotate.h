#pragma once

#include <QColor>
#include <QImage>

// Rotates a picture by `degrees`, positive counter-clockwise as seen on the
// screen, onto a canvas enlarged to hold the whole rotated picture; corners the
// picture does not cover take `background`. Bilinear sampling; multiples of 90
// degrees move pixels exactly. An angle of 0 returns the picture unchanged.
QImage RotateEnlarged(const QImage& src, double degrees, QColor background = Qt::black);

// The size of that canvas.
QSize RotatedSize(QSize size, double degrees);
