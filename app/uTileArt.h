#pragma once

#include <QList>
#include <QPixmap>

// Pictures of the launcher, drawn rather than loaded so that the program needs
// no image files: white line glyphs that read on any tile colour, and the two
// galleries.

// Index into the medium glyphs (80 x 80).
enum class TileGlyph { Headphones, Capture, Book, Dictionary, Backup, Keyboard, Settings, Video, Count };

QList<QPixmap> MediumTileGlyphs(qreal devicePixelRatio = 1.0);
// Twelve pictures of pupils greeting in English, for a wide tile; index is
// 0 .. PeoplePictureCount - 1.
inline constexpr int PeoplePictureCount = 12;
QPixmap PeoplePicture(int index, qreal devicePixelRatio = 1.0);
// One picture: a clock turned back, for a square tile.
QList<QPixmap> RestorePictures(qreal devicePixelRatio = 1.0);
