#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The three tile sizes of the launcher, measured in grid cells.
enum class TileSize { Regular, Large, ExtraLarge };

// Width and height in cells: a regular tile is one cell, a large tile two cells
// wide, an extra-large tile four cells wide and rowCount rows high.
QSize TileSpan(TileSize size, int rowCount = 1);

struct TileMetrics {
    int cell = 150;         // side of a regular tile
    int gap = 8;            // between tiles
    int groupGap = 48;      // between groups
    int captionHeight = 44; // group caption above its tiles
    int rows = 4;           // cell rows of a group
};

struct TileGroupPlacement {
    QRect caption;
    QList<QRect> items;
    QRect bounds; // caption and items
};

// Places the groups side by side from the origin. Inside a group the tiles
// flow down columns two cells wide, in the given order, and a column is left
// for the next one when the tile no longer fits below; a tile wider than a
// column spans the following ones. Never overlaps.
QList<TileGroupPlacement> PlaceTileGroups(const QList<QList<QSize>>& spans, const TileMetrics& metrics);

// The cell side that fits the groups into the area, kept between the smallest
// size that holds a tile's texts and a comfortable largest one.
int TileCellFor(QSize area, const QList<QList<QSize>>& spans, const TileMetrics& metrics);

inline constexpr int MinTileCell = 102;
inline constexpr int MaxTileCell = 176;
