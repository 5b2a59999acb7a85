#pragma once

#include <QImage>

// Brightness offset (-255..255, added to each colour channel) and contrast
// (0..100, 0 leaves the picture alone; higher values stretch the channels away
// from mid grey), as shown on screen and burned in when a picture is flattened.
QImage ApplyTone(const QImage& src, int brightness, int contrast);
