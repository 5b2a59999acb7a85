/*
 * Turns lists of tile spans into pixel rectangles for groups placed side by side, and picks a cell
 * size that fits them into an area. Each group gets its own occupancy grid. Its tiles are placed
 * in list order by a cursor that only moves forward. PlaceTileGroups then converts cell positions
 * to pixels with one step of cell plus gap. TileCellFor runs that placement at cell 0 and cell 1
 * to learn how the total width grows with the cell side.
 */
#include "app/uTileLayout.h"

#include <QSet>
#include <algorithm>

QSize TileSpan(TileSize size, int rowCount)
{
    switch (size) {
    case TileSize::Regular:
        return {1, 1};
    case TileSize::Large:
        return {2, 1};
    case TileSize::ExtraLarge:
        // A row count below one still gives a tile one row high.
        return {4, std::max(1, rowCount)};
    }
    // Reached only for a value outside the enum.
    return {1, 1};
}

namespace {

constexpr int ColumnCells = 2;

struct Cursor {
    int column = 0;
    int row = 0;
    // The cell within the two-cell column, 0 or 1; with column it gives x = column * 2 + offset.
    int offset = 0;
};

class Grid {
public:
    explicit Grid(int rows) : m_rows(rows) { }

    bool isFree(int x, int y, QSize span) const
    {
        // A tile reaching below the last row is never free; the width has no limit, so the grid
        // grows to the right.
        if (y + span.height() > m_rows)
            return false;
        for (int dx = 0; dx < span.width(); ++dx)
            for (int dy = 0; dy < span.height(); ++dy)
                if (m_used.contains(key(x + dx, y + dy)))
                    return false;
        return true;
    }

    void take(int x, int y, QSize span)
    {
        for (int dx = 0; dx < span.width(); ++dx)
            for (int dy = 0; dy < span.height(); ++dy)
                m_used.insert(key(x + dx, y + dy));
    }

private:
    // Packs x into the high 32 bits and y into the low ones, giving each cell its own key.
    static qint64 key(int x, int y) { return (qint64(x) << 32) | quint32(y); }
    int m_rows;
    QSet<qint64> m_used;
};

// The first free place at or after the cursor, column by column.
QPoint findPlace(const Grid& grid, Cursor& cursor, QSize span, int rows)
{
    // A one-cell-wide tile may take either cell of a column; a wider tile starts only at a
    // column's left cell, so a 4-wide tile at column 0 covers x 0 to 3.
    const int offsets = span.width() < ColumnCells ? ColumnCells : 1;
    // The loop has no end test: PlaceTileGroups clamps the height to the row count, so a column
    // past all taken cells always fits.
    for (int column = cursor.column;; ++column) {
        const int firstRow = column == cursor.column ? cursor.row : 0;
        for (int row = firstRow; row + span.height() <= rows; ++row) {
            const int firstOffset = column == cursor.column && row == cursor.row ? cursor.offset : 0;
            for (int offset = firstOffset; offset < offsets; ++offset) {
                const int x = column * ColumnCells + offset;
                if (grid.isFree(x, row, span)) {
                    // The saved cursor keeps the next tile from going before this one. After a
                    // large tile at (0,0), a regular tile finds x 0 and 1 of row 0 taken and lands
                    // at (0,1).
                    cursor = {column, row, offset};
                    return {x, row};
                }
            }
        }
    }
}

} // namespace

QList<TileGroupPlacement> PlaceTileGroups(const QList<QList<QSize>>& spans, const TileMetrics& m)
{
    QList<TileGroupPlacement> result;
    const int step = m.cell + m.gap;
    int left = 0;
    for (const QList<QSize>& group : spans) {
        Grid grid(m.rows);
        Cursor cursor;
        QList<QRect> cells;
        int widthCells = 0;
        int heightCells = 0;
        for (QSize span : group) {
            // Widths below 1 become 1 and heights are kept in 1..rows, so findPlace always finds
            // room.
            span = QSize(std::max(1, span.width()), std::clamp(span.height(), 1, m.rows));
            const QPoint at = findPlace(grid, cursor, span, m.rows);
            grid.take(at.x(), at.y(), span);
            cells.append(QRect(at, span));
            widthCells = std::max(widthCells, at.x() + span.width());
            heightCells = std::max(heightCells, at.y() + span.height());
        }

        TileGroupPlacement placement;
        // n cells span n steps less the trailing gap: with cell 150 and gap 8, 4 cells give
        // 4*158-8 = 624; an empty group has width 0.
        const int width = widthCells > 0 ? widthCells * step - m.gap : 0;
        const int height = heightCells > 0 ? heightCells * step - m.gap : 0;
        // At least one pixel wide, also for an empty group.
        placement.caption = QRect(left, 0, std::max(width, 1), m.captionHeight);
        for (const QRect& c : cells)
            placement.items.append(QRect(left + c.x() * step, m.captionHeight + c.y() * step,
                c.width() * step - m.gap, c.height() * step - m.gap));
        placement.bounds = QRect(left, 0, std::max(width, 1), m.captionHeight + height);
        result.append(placement);
        // Each group, even an empty one, adds the group gap before the next.
        left += width + m.groupGap;
    }
    return result;
}

int TileCellFor(QSize area, const QList<QList<QSize>>& spans, const TileMetrics& m)
{
    const int rows = std::max(1, m.rows);
    // The side that fits the rows under the caption: height 680, caption 44, gap 8, 4 rows give
    // (680-44-24)/4 = 153.
    const int byHeight = (area.height() - m.captionHeight - (rows - 1) * m.gap) / rows;
    // The total width grows by the number of cell columns with each pixel of cell.
    auto widthAt = [&](int cell) {
        TileMetrics probe = m;
        probe.cell = cell;
        const QList<TileGroupPlacement> placed = PlaceTileGroups(spans, probe);
        return placed.isEmpty() ? 0 : placed.last().bounds.right() + 1;
    };
    // The total width is fixed + columns * cell: cell 0 leaves only the gaps, and the rise from
    // cell 0 to cell 1 is the number of cell columns.
    const int fixed = widthAt(0);
    const int columns = widthAt(1) - fixed;
    // With no tiles the width sets no limit and the height alone decides.
    const int byWidth = columns > 0 ? (area.width() - fixed) / columns : byHeight;
    // The clamp wins over fitting: a tiny area still gets MinTileCell.
    return std::clamp(std::min(byHeight, byWidth), MinTileCell, MaxTileCell);
}
