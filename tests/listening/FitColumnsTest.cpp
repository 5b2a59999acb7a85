/*
 * Checks that TColumnFitter splits a grid's viewport among columns whose widths are zero. Each
 * column counts as weight one, so with two columns the first gets room / 2 and the second the
 * remainder.
 */
#include "core/uColumnFit.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

// Columns whose width is not known yet (zero) still share the grid evenly.
TEST(ColumnFitter, ZeroWeightsCountAsOne)
{
    QStandardItemModel model(1, 2);
    QTableView grid;
    grid.setModel(&model);
    grid.verticalHeader()->hide();
    QHeaderView* header = grid.horizontalHeader();
    // A minimum section size of 0 lets both sections really start at width zero.
    header->setMinimumSectionSize(0);
    header->resizeSection(0, 0);
    header->resizeSection(1, 0);
    TColumnFitter fitter(&grid);
    grid.resize(212, 120);
    grid.show();
    fitter.fit();
    const int room = grid.viewport()->width();
    ASSERT_GT(room, 10);
    EXPECT_EQ(header->sectionSize(0), room / 2);
    EXPECT_EQ(header->sectionSize(1), room - room / 2);
}
