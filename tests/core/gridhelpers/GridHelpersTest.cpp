/*
 * Tests the grid helper functions against a five-record question table in an encrypted SQLite
 * database, shown through a TGridView over a QTableView with a leading tick column. SetUp creates
 * the table, opens the dataset in case-insensitive id order and shows the view, so that header
 * clicks and row selection behave as on screen. The fixture helpers map ids to record numbers,
 * tick records through the tick model, list ticks by record and read stored values straight from
 * the connection. Each test can therefore check grid state, dataset state and database rows
 * separately. Many tests first call sortAndFilter, so display rows no longer match record numbers.
 */
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlConnection.h"
#include "tests/support/TempAppPath.h"
#include "core/uDevPublic.h"
#include "core/uGridView.h"
#include "core/uTickColumnModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The same key creates the database file and then opens it in SetUp.
const QByteArray Key = "grid-test-key";

// A small list of questions in an encrypted database, shown in a grid with a
// tick column: 0 tick, 1 id, 2 oText, 3 lvl, 4 quesType.
class GridHelpers : public ::testing::Test {
protected:
    // Each field column sits one to the right of its place in the select list, because the tick
    // column takes column 0.
    static constexpr int Tick = 0;
    static constexpr int Id = 1;
    static constexpr int Text = 2;
    static constexpr int Lvl = 3;
    static constexpr int Type = 4;

    void SetUp() override
    {
        // The database file is created inside the fixture's TempAppPath.
        const QString file = app.file(QStringLiteral("grid.db"));
        // Row 'b' doubles the quote to store the text it's, 'd' has a null text, and 'E' is upper
        // case with lvl 1000, so key matching, null handling and text-versus-number ordering all
        // get exercised.
        SqlConnection::createEncrypted(file, Key, QStringLiteral(R"(
            create table tb_item (id text primary key, oText text, lvl integer, quesType text);
            insert into tb_item values ('a', 'apple', 1, '单选');
            insert into tb_item values ('b', 'it''s', 2, '填空');
            insert into tb_item values ('c', 'cherry', 1, '单选');
            insert into tb_item values ('d', null, 5, '阅读');
            insert into tb_item values ('E', 'banana', 1000, '单选');
        )"));
        connection.open(file, Key);
        dataset = std::make_unique<Dataset>(&connection);
        // collate nocase places 'E' last, so the record numbers are a=0, b=1, c=2, d=3, E=4. Under
        // plain binary ordering 'E' would come first and every record number would shift.
        dataset->setSql(QStringLiteral("select id, oText, lvl, quesType from tb_item order by id collate nocase"));
        dataset->open();
        view = std::make_unique<QTableView>();
        grid = new TGridView(view.get(), dataset.get());
        // Sorting must be enabled for sortByColumn in the tests to take effect.
        view->setSortingEnabled(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Extended row selection lets CheckSelectedRows see several whole rows at once.
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->resize(600, 300);
        view->show();
        // Showing the view and running pending events lays out the header, so the header click
        // test can hit the tick section.
        QApplication::processEvents();
    }

    // Record numbers by id (records stay in the order of the statement).
    int record(const QString& id) const
    {
        // This is a linear scan over the dataset's current records. It returns -1 once a record is
        // gone, which the delete tests rely on.
        for (int r = 0; r < dataset->recordCount(); ++r)
            if (dataset->valueAt(r, QStringLiteral("id")).toString() == id)
                return r;
        return -1;
    }
    void tick(const QStringList& ids)
    {
        // Ticks are set by record number on the tick model, so records hidden by the filter can be
        // ticked too.
        for (const QString& id : ids)
            grid->tickModel()->setTicked(record(id), true);
    }
    QStringList tickedIds() const
    {
        // The list follows record order, not display order, so results read a, b, c, d, E whatever
        // the sort or filter.
        QStringList ids;
        for (int r = 0; r < dataset->recordCount(); ++r)
            if (grid->isTicked(r))
                ids.append(dataset->valueAt(r, QStringLiteral("id")).toString());
        return ids;
    }
    QVariant stored(const QString& id, const QString& field)
    {
        // This reads the table directly, bypassing the dataset, so tests can compare what was
        // written with what the list shows. The field text is placed into the SQL, which lets
        // callers pass an expression such as typeof(lvl); the id is bound.
        return connection.scalar(QStringLiteral("select %1 from tb_item where id = ?").arg(field), {id});
    }
    // Sorted by text descending and filtered to hide the row 'c': d (no
    // text), b ("it's"), E ("banana"), a ("apple").
    void sortAndFilter()
    {
        view->sortByColumn(Text, Qt::DescendingOrder);
        // The filter tests record numbers, not proxy rows, so it hides 'c' under any sort.
        grid->proxy()->setRecordFilter(
            [this](int r) { return dataset->valueAt(r, QStringLiteral("id")).toString() != QStringLiteral("c"); });
    }

    // Members are destroyed in reverse order: the view goes before the dataset it shows, the
    // dataset before its connection, and the connection before the temporary path that holds the
    // file.
    TempAppPath app;
    SqlConnection connection;
    std::unique_ptr<Dataset> dataset;
    std::unique_ptr<QTableView> view;
    TGridView* grid = nullptr;
};

} // namespace

TEST_F(GridHelpers, GridShowsTheTickColumnBeforeTheFields)
{
    EXPECT_EQ(grid->tickColumn(), Tick);
    // Field lookup ignores letter case, so OTEXT finds oText in column 2.
    EXPECT_EQ(grid->columnOfField(QStringLiteral("OTEXT")), Text);
    EXPECT_EQ(grid->fieldOfColumn(Lvl), QStringLiteral("lvl"));
    EXPECT_TRUE(grid->fieldOfColumn(Tick).isEmpty());
    // The proxy has four field columns plus the tick column.
    EXPECT_EQ(grid->proxy()->columnCount(), 5);

    // A click on a tick cell ticks the record at once.
    QSignalSpy changed(grid, &TGridView::ticksChanged);
    // With no sort or filter, proxy row 1 is record 1, which is 'b'.
    const QModelIndex cell = grid->proxy()->index(1, Tick);
    EXPECT_TRUE(grid->proxy()->flags(cell) & Qt::ItemIsUserCheckable);
    // setData with the check-state role is the same path an item view takes when a check box is
    // clicked.
    EXPECT_TRUE(grid->proxy()->setData(cell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(tickedIds(), QStringList({QStringLiteral("b")}));
    // A single tick emits exactly one ticksChanged.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // A change in the dataset reaches the grid in the column that shows it.
    QSignalSpy cells(grid->tickModel(), &QAbstractItemModel::dataChanged);
    dataset->setRecNo(record(QStringLiteral("c")));
    dataset->edit();
    dataset->setValue(QStringLiteral("quesType"), QStringLiteral("作文"));
    dataset->post();
    ASSERT_FALSE(cells.isEmpty());
    // The last range must cover the Type column and start at Id or later, so a field edit is never
    // reported as a change in the tick column.
    const QModelIndex first = cells.last().at(0).toModelIndex();
    const QModelIndex last = cells.last().at(1).toModelIndex();
    EXPECT_LE(first.column(), Type);
    EXPECT_GE(last.column(), Type);
    EXPECT_GE(first.column(), Id);
    EXPECT_EQ(grid->tickModel()->index(record(QStringLiteral("c")), Type).data().toString(), QStringLiteral("作文"));
}

TEST_F(GridHelpers, HeaderClickTicksAllThenUnticksAll)
{
    QSignalSpy clicked(grid, &TGridView::tickHeaderClicked);
    // The grid only signals the header click. The toggle itself comes from this connection.
    QObject::connect(grid, &TGridView::tickHeaderClicked, [this]() { ToggleCheckColumn(grid, Tick); });
    view->sortByColumn(Text, Qt::AscendingOrder);
    // With onlyChecked 0 this returns every visible id in display order, taken before the click so
    // it can be compared afterwards.
    const QStringList order = GetCheckedValues(grid, Tick, Id, 0);
    // headerImage is 1 while nothing is ticked and 0 once every record is ticked.
    EXPECT_EQ(grid->headerImage(), 1);

    QHeaderView* header = view->horizontalHeader();
    // The click lands 5 pixels inside the tick section's left edge, at mid-height of the header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Tick) + 5, header->height() / 2));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(tickedIds().size(), 5);
    EXPECT_EQ(grid->headerImage(), 0);
    // The tick column is not sortable: the rows keep their order.
    EXPECT_EQ(GetCheckedValues(grid, Tick, Id, 0), order);
    // The sort indicator stays on Text, so the click toggled the ticks instead of sorting.
    EXPECT_EQ(header->sortIndicatorSection(), Text);

    // A second toggle, made while everything is ticked, unticks everything.
    ToggleCheckColumn(grid, Tick);
    EXPECT_TRUE(tickedIds().isEmpty());
    EXPECT_EQ(grid->headerImage(), 1);
}

TEST_F(GridHelpers, SelectingSeveralRowsTicksThemButOneRowTicksNothing)
{
    sortAndFilter();
    QItemSelectionModel* selection = view->selectionModel();
    // Each call clears the old selection and then selects whole proxy rows through the Id column.
    auto selectRows = [&](const QList<int>& rows) {
        selection->clearSelection();
        for (int row : rows)
            selection->select(grid->proxy()->index(row, Id),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    selectRows({0});
    CheckSelectedRows(grid, Tick);
    // A single selected row ticks nothing.
    EXPECT_TRUE(tickedIds().isEmpty());

    // Under the sort (text descending, the empty text first) the rows are
    // d, b ("it's"), E ("banana"), a.
    selectRows({1, 2});
    CheckSelectedRows(grid, Tick);
    // tickedIds lists records in record order, so display rows 1 and 2 come back as b, E.
    EXPECT_EQ(tickedIds(), QStringList({QStringLiteral("b"), QStringLiteral("E")}));

    // Selecting never unticks.
    selectRows({0, 3});
    CheckSelectedRows(grid, Tick);
    // Display rows 0 and 3 (d and a) are added, and b and E stay ticked: 4 in all.
    EXPECT_EQ(tickedIds().size(), 4);
}

TEST_F(GridHelpers, CheckedValuesFollowTheDisplayOrderOfVisibleRows)
{
    sortAndFilter();
    // 'c' is ticked here even though the filter hides it.
    tick({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    struct Case {
        const char* name;
        int valueColumn;
        // In these cases, 1 keeps only the ticked rows, while 0 and 2 both give every visible row.
        int onlyChecked;
        QStringList expected;
    };
    const Case cases[] = {
        // 'c' is ticked but filtered out; 'd' is ticked but has no text.
        {"ticked texts", Text, 1, {QStringLiteral("it's"), QStringLiteral("apple")}},
        {"ticked ids", Id, 1, {QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("a")}},
        {"every visible row", Text, 0, {QString(), QStringLiteral("it's"), QStringLiteral("banana"), QStringLiteral("apple")}},
        {"every visible level", Lvl, 2, {QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("1000"), QStringLiteral("1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetCheckedValues(grid, Tick, c.valueColumn, c.onlyChecked), c.expected);
    }

    // Unticking the column also clears the hidden 'c', so no ticked id remains.
    SetCheckColumn(grid, Tick, false);
    EXPECT_TRUE(GetCheckedValues(grid, Tick, Id, 1).isEmpty());
}

TEST_F(GridHelpers, SetCheckColumnWithKeysTicksMatchingRecordsEvenWhenHidden)
{
    sortAndFilter();
    // Keys match ids without regard to case: 'C' ticks c and 'e' ticks E, while 'zz' matches
    // nothing and is ignored. 'c' is ticked even though the filter hides it.
    const QStringList keys = {QStringLiteral("C"), QStringLiteral("e"), QStringLiteral("zz")};
    SetCheckColumn(grid, Tick, true, &keys, Id);
    EXPECT_EQ(tickedIds(), QStringList({QStringLiteral("c"), QStringLiteral("E")}));

    const QStringList one = {QStringLiteral("c")};
    // Unticking by key touches only the listed record.
    SetCheckColumn(grid, Tick, false, &one, Id);
    EXPECT_EQ(tickedIds(), QStringList({QStringLiteral("E")}));

    // Without a key list, all five records are ticked, the hidden 'c' among them.
    SetCheckColumn(grid, Tick, true);
    EXPECT_EQ(tickedIds().size(), 5);
}

TEST_F(GridHelpers, UpdateCheckedRowsBindsTheValuesAndReadsTheRowsBack)
{
    sortAndFilter();
    tick({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("E")});
    // The current record is set to 'd' so the test can check that the update leaves it there.
    dataset->setRecNo(record(QStringLiteral("d")));
    // The field name LVL is matched without regard to case. The value contains a quote, so it only
    // survives if it is bound rather than spliced into the SQL.
    UpdateCheckedRows(grid, Tick,
                      {{QStringLiteral("LVL"), QStringLiteral("3")}, {QStringLiteral("quesType"), QStringLiteral("it's")}});
    for (const QString id : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("E")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(stored(id, QStringLiteral("quesType")).toString(), QStringLiteral("it's"));
        // The column's integer affinity turns the text into a number, and the
        // list shows what was stored.
        EXPECT_EQ(stored(id, QStringLiteral("typeof(lvl)")).toString(), QStringLiteral("integer"));
        // The list holds a LongLong, not the text "3", so the rows were read back from the table
        // after the write.
        EXPECT_EQ(dataset->valueAt(record(id), QStringLiteral("lvl")).typeId(), QMetaType::LongLong);
        EXPECT_EQ(dataset->valueAt(record(id), QStringLiteral("lvl")).toInt(), 3);
        EXPECT_EQ(dataset->valueAt(record(id), QStringLiteral("quesType")).toString(), QStringLiteral("it's"));
    }
    // The unticked 'a' keeps its stored values.
    EXPECT_EQ(stored(QStringLiteral("a"), QStringLiteral("quesType")).toString(), QStringLiteral("单选"));
    EXPECT_EQ(stored(QStringLiteral("a"), QStringLiteral("lvl")).toInt(), 1);
    // The current record stays where it was.
    EXPECT_EQ(dataset->value(QStringLiteral("id")).toString(), QStringLiteral("d"));
    // A value that looks like SQL is only a value.
    UpdateCheckedRows(grid, Tick, {{QStringLiteral("oText"), QStringLiteral("x', lvl = '9")}});
    EXPECT_EQ(stored(QStringLiteral("b"), QStringLiteral("oText")).toString(), QStringLiteral("x', lvl = '9"));
    // lvl keeps the 3 written earlier; the 9 inside the text was not applied.
    EXPECT_EQ(stored(QStringLiteral("b"), QStringLiteral("lvl")).toInt(), 3);
}

TEST_F(GridHelpers, UpdateCheckedRowsWithAnUnknownFieldChangesNothing)
{
    tick({QStringLiteral("a")});
    // The whole call is refused before any write, so even the valid lvl=7 is not applied, because
    // the other name is not a field.
    EXPECT_THROW(UpdateCheckedRows(grid, Tick,
                                   {{QStringLiteral("lvl"), 7}, {QStringLiteral("lvl = 1; --"), 1}}),
                 std::invalid_argument);
    EXPECT_EQ(stored(QStringLiteral("a"), QStringLiteral("lvl")).toInt(), 1);
}

TEST_F(GridHelpers, AFailedBatchLeavesDatabaseAndListAsTheyWere)
{
    // This trigger aborts any update of record 'a'.
    connection.exec(QStringLiteral(
        "create trigger lockA before update on tb_item when old.id = 'a' begin select raise(abort, 'locked'); end"));
    tick({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("E")});
    // Records go last first: E and c are written before a fails.
    EXPECT_THROW(IncCheckedRows(grid, Tick, Lvl, 1), DbError);
    // E and c were written before 'a' failed, yet both table and list show their old levels, so
    // the batch is undone as a whole.
    EXPECT_EQ(stored(QStringLiteral("E"), QStringLiteral("lvl")).toInt(), 1000);
    EXPECT_EQ(stored(QStringLiteral("c"), QStringLiteral("lvl")).toInt(), 1);
    EXPECT_EQ(dataset->valueAt(record(QStringLiteral("E")), QStringLiteral("lvl")).toInt(), 1000);
    EXPECT_EQ(dataset->valueAt(record(QStringLiteral("c")), QStringLiteral("lvl")).toInt(), 1);
    // The dataset is left browsing, not stuck in edit.
    EXPECT_EQ(dataset->state(), Dataset::Browse);
    EXPECT_EQ(tickedIds(), QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("E")}));
}

TEST_F(GridHelpers, IncCheckedRowsAppliesNoBounds)
{
    // The dataset is refreshed so the list also sees b's null level.
    connection.exec(QStringLiteral("update tb_item set lvl = null where id = 'b'"));
    dataset->refresh();
    tick({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("E")});
    // 'a' goes from 1 to 0 and E from 1000 to 999; b's null level stays null.
    IncCheckedRows(grid, Tick, Lvl, -1);
    EXPECT_EQ(stored(QStringLiteral("a"), QStringLiteral("lvl")).toInt(), 0);
    EXPECT_TRUE(stored(QStringLiteral("b"), QStringLiteral("lvl")).isNull());
    EXPECT_EQ(stored(QStringLiteral("E"), QStringLiteral("lvl")).toInt(), 999);
    // E goes from 999 to 1001 in both list and table. The unticked c stays at 1.
    IncCheckedRows(grid, Tick, Lvl, 2);
    EXPECT_EQ(dataset->valueAt(record(QStringLiteral("E")), QStringLiteral("lvl")).toInt(), 1001);
    EXPECT_EQ(stored(QStringLiteral("E"), QStringLiteral("lvl")).toInt(), 1001);
    EXPECT_EQ(stored(QStringLiteral("c"), QStringLiteral("lvl")).toInt(), 1);
}

TEST_F(GridHelpers, DeleteCheckedRowsDeletesEveryTickedRecord)
{
    sortAndFilter();
    tick({QStringLiteral("b"), QStringLiteral("c")});
    DeleteCheckedRows(grid, Tick);
    // 'c' was hidden by the filter and is deleted too.
    EXPECT_EQ(connection.scalar(QStringLiteral("select count(*) from tb_item")).toInt(), 3);
    EXPECT_EQ(record(QStringLiteral("b")), -1);
    EXPECT_EQ(record(QStringLiteral("c")), -1);
    // All three remaining records (a, d, E) are visible, since the filtered 'c' no longer exists.
    EXPECT_EQ(grid->visibleRowCount(), 3);
    EXPECT_TRUE(tickedIds().isEmpty());
}

TEST_F(GridHelpers, DeleteCheckedRowsDropsRowsAlreadyGoneFromTheTable)
{
    tick({QStringLiteral("a"), QStringLiteral("E")});
    // The rows vanish from the table while the dataset still lists them.
    connection.exec(QStringLiteral("delete from tb_item where id in ('a', 'E')"));
    // This raises no error: the stale records leave the list and the table count stays at 3.
    DeleteCheckedRows(grid, Tick);
    EXPECT_EQ(dataset->recordCount(), 3);
    EXPECT_EQ(connection.scalar(QStringLiteral("select count(*) from tb_item")).toInt(), 3);
}

TEST_F(GridHelpers, AFailedDeleteKeepsEveryRowAndTick)
{
    // This trigger aborts any delete of record 'a'.
    connection.exec(QStringLiteral(
        "create trigger keepA before delete on tb_item when old.id = 'a' begin select raise(abort, 'kept'); end"));
    tick({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("E")});
    EXPECT_THROW(DeleteCheckedRows(grid, Tick), DbError);
    // Both the table and the list keep all 5 records, so nothing is deleted when one record fails.
    EXPECT_EQ(connection.scalar(QStringLiteral("select count(*) from tb_item")).toInt(), 5);
    EXPECT_EQ(dataset->recordCount(), 5);
    EXPECT_EQ(tickedIds(), QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("E")}));
}

TEST_F(GridHelpers, TheTickColumnIsRequiredWhereTicksAreRead)
{
    // Id is not the grid's tick column.
    EXPECT_THROW(SetCheckColumn(grid, Id, true), std::invalid_argument);
    EXPECT_THROW(GetCheckedValues(grid, Lvl, Id, 1), std::invalid_argument);
    // The value column may not be the tick column itself.
    EXPECT_THROW(GetCheckedValues(grid, Tick, Tick, 0), std::invalid_argument);
}

TEST_F(GridHelpers, DataSetColumnToListWalksEveryRecord)
{
    // The cursor starts at record 2, yet the list still begins with the first record.
    dataset->setRecNo(2);
    // The field name is matched without regard to case, and the null text of 'd' becomes an empty
    // string.
    EXPECT_EQ(DataSetColumnToList(*dataset, QStringLiteral("OTEXT")),
              QStringList({QStringLiteral("apple"), QStringLiteral("it's"), QStringLiteral("cherry"), QString(),
                           QStringLiteral("banana")}));
    // The cursor is left at the end, not moved back to record 2.
    EXPECT_TRUE(dataset->eof());

    Dataset empty(&connection);
    empty.setSql(QStringLiteral("select id from tb_item where id is null"));
    empty.open();
    // A dataset with no records gives an empty list.
    EXPECT_TRUE(DataSetColumnToList(empty, QStringLiteral("id")).isEmpty());
}
