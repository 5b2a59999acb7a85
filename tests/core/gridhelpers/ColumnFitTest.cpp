// Lists that fit their columns to their width show every column at any size,
// keep the proportions the pupil chose, and answer a dragged column edge.
#include "core/uColumnFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Arguments are the widths, which columns are fixed, the room, a least width of 30, and the number
// of leading columns to keep (keepBefore).
TEST(ColumnFit, WidthsShareTheRoomInProportion)
{
    struct Case {
        const char* name;
        QList<int> widths;
        QList<bool> fixed;
        int room;
        int keepBefore;
        QList<int> expected;
    };
    // Fixed columns 23 + 150 take 173 of 373, leaving 200 for the two free ones. In the
    // least-width case two 30 px columns take 60, and the first gets the remaining 140. With a
    // dragged edge, column 0 keeps 150 and the other two share 150; at 350 > 300 all columns
    // scale, 350/450 · 300 ≈ 233.
    const QList<Case> cases{
        {"grow in proportion", {100, 50, 50}, {}, 400, 0, {200, 100, 100}},
        {"shrink in proportion", {200, 100, 100}, {}, 200, 0, {100, 50, 50}},
        {"fixed columns keep their widths", {23, 100, 100, 150}, {true, false, false, true}, 373, 0, {23, 100, 100, 150}},
        {"fixed columns, less room", {23, 200, 200, 150}, {true, false, false, true}, 373, 0, {23, 100, 100, 150}},
        {"hidden columns stay hidden", {100, 0, 100}, {}, 100, 0, {50, 0, 50}},
        {"no column below the least width", {300, 10, 10}, {}, 200, 0, {140, 30, 30}},
        {"too little room: every column at the least", {100, 100}, {}, 40, 0, {30, 30}},
        {"a dragged edge: the columns right of it give", {150, 100, 100}, {}, 300, 1, {150, 75, 75}},
        {"a dragged edge with nothing to give: all fit", {350, 100}, {}, 300, 1, {233, 67}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FittedColumnWidths(c.widths, c.fixed, c.room, 30, c.keepBefore), c.expected);
    }
}

// This overload takes a least width per column and no fixed flags.
TEST(ColumnFit, EachColumnKeepsItsOwnLeastWidth)
{
    const struct {
        const char* name;
        QList<int> weights;
        QList<int> least;
        int room;
        QList<int> widths;
    } cases[] = {
        {"proportional", {20, 67, 149, 64}, {0, 0, 0, 0}, 600, {40, 134, 298, 128}},
        {"rounding fills the row", {1, 1, 1}, {0, 0, 0}, 100, {33, 33, 34}},
        {"a column held at its least", {20, 67, 149, 28}, {10, 80, 50, 130}, 400, {22, 80, 168, 130}},
        {"held columns free space for others", {10, 10, 80}, {30, 30, 0}, 100, {30, 30, 40}},
        {"least widths beyond the room", {1, 1}, {80, 90}, 100, {80, 90}},
        {"no room", {5, 5}, {0, 0}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FittedColumnWidths(c.weights, {}, c.room, c.least), c.widths);
    }
}

// Sums the sizes of visible sections, to compare with the viewport width.
int used(const QHeaderView* header)
{
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            total += header->sectionSize(i);
    return total;
}

TEST(ColumnFit, AGridFollowsItsWidthAndADraggedEdge)
{
    QStandardItemModel model(3, 4);
    for (int c = 0; c < 4; ++c)
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("列%1").arg(c));
    QTableView grid;
    grid.setModel(&model);
    QHeaderView* header = grid.horizontalHeader();
    header->resizeSection(0, 30);
    // Column 0 is fixed at 30 px; the others start at 200, 100 and 100, so column 1 should stay
    // twice column 2.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(1, 200);
    header->resizeSection(2, 100);
    header->resizeSection(3, 100);
    // Installed before the first show, so fitting runs on every resize from then on.
    FitColumnsToWidth(&grid);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
    // The visible columns must fill the viewport exactly, with no gap or scroll.
    EXPECT_EQ(used(header), grid.viewport()->width());
    EXPECT_EQ(header->sectionSize(0), 30);
    EXPECT_NEAR(header->sectionSize(1), 2 * header->sectionSize(2), 2);

    grid.resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(used(header), grid.viewport()->width());
    EXPECT_EQ(header->sectionSize(0), 30);

    // Squeezed to the least widths and widened again: the proportions stay.
    grid.resize(120, 300);
    QApplication::processEvents();
    grid.resize(300, 300);
    QApplication::processEvents();
    EXPECT_NEAR(header->sectionSize(1), 2 * header->sectionSize(2), 2);

    // Drag the edge between columns 1 and 2 to the right by 40 pixels.
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int before1 = header->sectionSize(1);
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    // Moving in 5 px steps sends intermediate moves, as a real drag would.
    for (int dx = 5; dx <= 40; dx += 5)
        QTest::mouseMove(header->viewport(), QPoint(edge + dx, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    QApplication::processEvents();
    EXPECT_NEAR(header->sectionSize(1), before1 + 40, 2);
    EXPECT_EQ(header->sectionSize(0), 30);
    // Column 1 grows by about 40, the fixed column stays 30, and the total still equals the
    // viewport, so the columns to the right gave up the room.
    EXPECT_EQ(used(header), grid.viewport()->width());
}

} // namespace
