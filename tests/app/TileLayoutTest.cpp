#include "app/uTileLayout.h"

#include <gtest/gtest.h>

namespace {

const QSize R = TileSpan(TileSize::Regular);
const QSize L = TileSpan(TileSize::Large);
const QSize XL2 = TileSpan(TileSize::ExtraLarge, 2);

TileMetrics metrics()
{
    TileMetrics m;
    m.cell = 100;
    m.gap = 10;
    m.groupGap = 50;
    m.captionHeight = 40;
    m.rows = 4;
    return m;
}

} // namespace

TEST(TileLayout, GroupsFlowDownColumnsSideBySide)
{
    // The launcher's three groups.
    const QList<QList<QSize>> spans = {{L, L, L, R, R}, {L, XL2}, {R, R, R, R, L}};
    const QList<TileGroupPlacement> placed = PlaceTileGroups(spans, metrics());
    ASSERT_EQ(placed.size(), 3);

    // Three large tiles down one column, the two regular ones side by side below.
    EXPECT_EQ(placed[0].items, (QList<QRect>{{0, 40, 210, 100}, {0, 150, 210, 100}, {0, 260, 210, 100},
                                   {0, 370, 100, 100}, {110, 370, 100, 100}}));
    EXPECT_EQ(placed[0].caption, QRect(0, 0, 210, 40));
    // The extra-large tile spans two columns and two rows below the large one.
    EXPECT_EQ(placed[1].items, (QList<QRect>{{260, 40, 210, 100}, {260, 150, 430, 210}}));
    EXPECT_EQ(placed[1].bounds, QRect(260, 0, 430, 360));
    // Pairs of regular tiles, then the large one.
    EXPECT_EQ(placed[2].items, (QList<QRect>{{740, 40, 100, 100}, {850, 40, 100, 100}, {740, 150, 100, 100},
                                   {850, 150, 100, 100}, {740, 260, 210, 100}}));
}

TEST(TileLayout, FullColumnMovesOnAndTilesNeverOverlap)
{
    TileMetrics m = metrics();
    m.rows = 2;
    const QList<QList<QSize>> spans = {{L, R, L, R, R, XL2, R}};
    const QList<QRect> items = PlaceTileGroups(spans, m).at(0).items;
    ASSERT_EQ(items.size(), spans[0].size());
    for (int i = 0; i < items.size(); ++i)
        for (int j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(items[i].intersects(items[j])) << i << " " << j;
    // Display order runs column by column: no tile comes before an earlier one.
    for (int i = 1; i < items.size(); ++i) {
        const auto column = [](const QRect& r) { return r.x() / 220; };
        EXPECT_GE(column(items[i]), column(items[i - 1])) << i;
    }
    // An item taller than the group is cut to the group's rows.
    TileMetrics one = metrics();
    one.rows = 1;
    EXPECT_EQ(PlaceTileGroups({{XL2}}, one).at(0).items.at(0).height(), 100);
}

TEST(TileLayout, CellFitsTheAreaWithinBounds)
{
    const TileMetrics m = metrics();
    const QList<QList<QSize>> spans = {{L, L, L, R, R}, {L, XL2}, {R, R, R, R, L}};
    // Eight cell columns; gaps and group gaps take 150 pixels of the width.
    EXPECT_EQ(TileCellFor(QSize(2000, 40 + 4 * 130 + 30), spans, m), 130);
    EXPECT_EQ(TileCellFor(QSize(150 + 8 * 120, 5000), spans, m), 120);
    EXPECT_EQ(TileCellFor(QSize(300, 300), spans, m), MinTileCell);
    EXPECT_EQ(TileCellFor(QSize(5000, 5000), spans, m), MaxTileCell);
}
