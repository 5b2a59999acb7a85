/*
 * Runs Dataset as a Qt item model over a three-row test table, with QAbstractItemModelTester
 * watching every signal. SetUp installs a message handler before opening the dataset. TearDown
 * fails the test on any warning the tester logged. The tests cover cells and flags, posting
 * through setData, a failed post, deferred cell posting, row signals, and nested disableControls.
 */
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "tests/platform/db/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <gtest/gtest.h>

namespace {

// Warnings of QAbstractItemModelTester, which checks every signal the model
// sends against what it then answers.
QStringList modelWarnings;

void recordModelWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only the tester's own category counts, and debug messages are ignored so its tracing does
    // not fail tests.
    if (type != QtDebugMsg && context.category && QByteArray(context.category).startsWith("qt.modeltest"))
        modelWarnings.append(message);
}

class DatasetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modelWarnings.clear();
        // The handler is installed before the tester is created, so problems it finds at its first
        // check are recorded too.
        m_previousHandler = qInstallMessageHandler(recordModelWarnings);
        t.addItem(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("one"));
        t.addItem(QStringLiteral("2"), QStringLiteral("b"));
        t.addItem(QStringLiteral("3"), QStringLiteral("c"));
        t.db.exec(QStringLiteral("update tb_item set pic = ? where id = '1'"), {QByteArray("\x89PNG")});
        // Rows are ordered by name, so row 0 is a, row 1 is b and row 2 is c. len is a computed
        // column.
        ds.setSql(QStringLiteral("select id, name, note, pic, length(name) as len from tb_item order by name"));
        ds.open();
        // In Warning mode, failures become log messages instead of aborting, and TearDown reports
        // them.
        tester = std::make_unique<QAbstractItemModelTester>(&ds, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    void TearDown() override
    {
        // The tester goes before the handler is restored, so anything it reports while being
        // destroyed is still recorded.
        tester.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(modelWarnings.isEmpty()) << modelWarnings.join(QLatin1Char('\n')).toStdString();
    }

    QModelIndex cell(int row, const char* field) { return ds.index(row, ds.fieldIndex(QString::fromUtf8(field))); }

    QVariant stored(const QString& id, const QString& column)
    {
        // This reads the table directly, bypassing the dataset's buffer. The column name is pasted
        // into the text while id is bound.
        return t.db.scalar(QStringLiteral("select %1 from tb_item where id = ?").arg(column), {id});
    }

    TestDatabase t;
    Dataset ds{&t.db};
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST_F(DatasetModelTest, ShowsRowsAndFields)
{
    EXPECT_EQ(ds.rowCount(), 3);
    // The five columns are id, name, note, pic and len.
    EXPECT_EQ(ds.columnCount(), 5);
    EXPECT_EQ(ds.rowCount(ds.index(0, 0)), 0);
    EXPECT_EQ(ds.headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
    EXPECT_EQ(ds.data(cell(1, "name")).toString(), QStringLiteral("b"));
    EXPECT_EQ(ds.data(cell(0, "note"), Qt::EditRole).toString(), QStringLiteral("one"));
    // A NULL note gives an invalid QVariant, not an empty string.
    EXPECT_FALSE(ds.data(cell(1, "note")).isValid());
    EXPECT_EQ(ds.data(cell(0, "len")).toLongLong(), 1);
    // Bytes are no text for a cell, but remain there to edit.
    EXPECT_FALSE(ds.data(cell(0, "pic")).isValid());
    EXPECT_EQ(ds.data(cell(0, "pic"), Qt::EditRole).toByteArray(), QByteArray("\x89PNG"));
    // Only columns of the table can be edited.
    EXPECT_TRUE(ds.flags(cell(0, "name")) & Qt::ItemIsEditable);
    // len is computed by the query and has no table column, so it has no edit flag.
    EXPECT_FALSE(ds.flags(cell(0, "len")) & Qt::ItemIsEditable);

    ds.close();
    EXPECT_EQ(ds.rowCount(), 0);
    EXPECT_EQ(ds.columnCount(), 0);
}

TEST_F(DatasetModelTest, SetDataPostsTheCell)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&ds);
    proxy.sort(1, Qt::DescendingOrder); // c, b, a
    QSignalSpy changed(&ds, &QAbstractItemModel::dataChanged);
    QSignalSpy current(&ds, &Dataset::currentRowChanged);

    // Proxy row 0 is c, which is source row 2. Column 2 is note.
    ASSERT_TRUE(proxy.setData(proxy.index(0, 2), QStringLiteral("it's c")));
    EXPECT_EQ(stored(QStringLiteral("3"), QStringLiteral("note")).toString(), QStringLiteral("it's c"));
    // Posting through the model moves the current record to the edited row, which emits
    // currentRowChanged once.
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), Dataset::Browse);
    EXPECT_EQ(current.size(), 1);
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(proxy.data(proxy.index(0, 2)).toString(), QStringLiteral("it's c"));
    EXPECT_EQ(t.count(QStringLiteral("note = ?"), {QStringLiteral("it's c")}), 1);
}

TEST_F(DatasetModelTest, FailedSetDataIsReportedAndUndone)
{
    QSignalSpy errors(&ds, &Dataset::errorOccurred);
    // Renaming b to the existing a breaks the unique name.
    EXPECT_FALSE(ds.setData(cell(1, "name"), QStringLiteral("a"))); // name is unique
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().contains(QStringLiteral("记录重复")));
    EXPECT_EQ(ds.state(), Dataset::Browse);
    EXPECT_EQ(ds.data(cell(1, "name")).toString(), QStringLiteral("b"));
    EXPECT_EQ(stored(QStringLiteral("2"), QStringLiteral("name")).toString(), QStringLiteral("b"));

    EXPECT_FALSE(ds.setData(cell(1, "name"), QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_FALSE(ds.setData(QModelIndex(), QStringLiteral("x")));
    // The wrong role and the invalid index are refused without a further error signal.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(DatasetModelTest, CellEditsCanWaitForTheirRowToBePosted)
{
    QSignalSpy errors(&ds, &Dataset::errorOccurred);
    // From here on, a cell edit only fills the row's edit buffer. The row is posted when another
    // row is edited or post is called.
    ds.setPostOnCellEdit(false);
    ASSERT_TRUE(ds.setData(cell(0, "note"), QStringLiteral("first")));
    ASSERT_TRUE(ds.setData(cell(0, "name"), QStringLiteral("aa")));
    EXPECT_EQ(ds.state(), Dataset::Edit);
    EXPECT_EQ(ds.data(cell(0, "note")).toString(), QStringLiteral("first"));
    EXPECT_EQ(stored(QStringLiteral("1"), QStringLiteral("note")).toString(), QStringLiteral("one"));
    // Editing another row posts the one left.
    ASSERT_TRUE(ds.setData(cell(1, "note"), QStringLiteral("second")));
    EXPECT_EQ(stored(QStringLiteral("1"), QStringLiteral("note")).toString(), QStringLiteral("first"));
    EXPECT_EQ(stored(QStringLiteral("1"), QStringLiteral("name")).toString(), QStringLiteral("aa"));
    EXPECT_TRUE(stored(QStringLiteral("2"), QStringLiteral("note")).isNull());
    ds.post();
    EXPECT_EQ(stored(QStringLiteral("2"), QStringLiteral("note")).toString(), QStringLiteral("second"));

    // A row left that cannot be posted gets its stored content back, and so
    // does the edit that moved on from it.
    ASSERT_TRUE(ds.setData(cell(1, "name"), QStringLiteral("aa"))); // name is unique
    // Row 1 now duplicates the aa stored for id 1. That post fails, so the edit of row 2 is
    // refused as well, and one error is emitted.
    EXPECT_FALSE(ds.setData(cell(2, "note"), QStringLiteral("third")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(ds.state(), Dataset::Browse);
    EXPECT_EQ(ds.data(cell(1, "name")).toString(), QStringLiteral("b"));
    EXPECT_TRUE(stored(QStringLiteral("3"), QStringLiteral("note")).isNull());
}

TEST_F(DatasetModelTest, RowChangesAreSignalled)
{
    QSignalSpy inserted(&ds, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&ds, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&ds, &QAbstractItemModel::modelReset);
    QSignalSpy states(&ds, &Dataset::stateChanged);

    ds.append();
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(ds.rowCount(), 4);
    ds.setValue(QStringLiteral("id"), QStringLiteral("4"));
    ds.setValue(QStringLiteral("name"), QStringLiteral("d"));
    // Column 1 is name. The new row shows the unposted buffer value.
    EXPECT_EQ(ds.data(ds.index(3, 1)).toString(), QStringLiteral("d")); // the edit buffer shows
    ds.post();
    ds.append();
    ds.cancel();
    // Cancelling an appended, unposted row removes it from the model.
    EXPECT_EQ(removed.size(), 1);
    ds.deleteRecord(); // the appended and posted "d" is current again
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(t.count(), 3);
    ds.refresh();
    EXPECT_EQ(reset.size(), 1);
    // The four state changes come from append, post, append again, and cancel.
    EXPECT_EQ(states.size(), 4); // Insert, Browse, Insert, Browse
    EXPECT_EQ(states.at(3).at(0).value<Dataset::State>(), Dataset::Browse);
}

TEST_F(DatasetModelTest, DisabledControlsHearNothingUntilEnabled)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&ds);
    proxy.sort(0);
    QSignalSpy current(&ds, &Dataset::currentRowChanged);
    QSignalSpy changed(&ds, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&ds, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&ds, &QAbstractItemModel::modelReset);
    QSignalSpy states(&ds, &Dataset::stateChanged);
    QSignalSpy enabled(&ds, &Dataset::controlsEnabledChanged);

    ds.disableControls();
    // Disabling nests, so two enableControls calls are needed before signals flow again.
    ds.disableControls(); // nests
    EXPECT_TRUE(ds.controlsDisabled());
    // The loop writes bulk into all three rows, and the appended row 4 gets no note.
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.setValue(QStringLiteral("note"), QStringLiteral("bulk"));
        ds.post();
    }
    ds.append();
    ds.setValue(QStringLiteral("id"), QStringLiteral("4"));
    ds.post();
    // As a re-open by new text does it.
    ds.close();
    ds.setSql(QStringLiteral("select id, name from tb_item where note = 'bulk' order by id"));
    ds.open();
    ds.enableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    // While disabled, even the close and reopen emit nothing.
    EXPECT_EQ(current.size() + changed.size() + inserted.size() + reset.size() + states.size(), 0);

    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    // The single outermost enable sends one reset, one current-row change and one state change in
    // place of all that was held back.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(current.size(), 1);
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(changed.size() + inserted.size(), 0);
    ASSERT_EQ(enabled.size(), 2);
    // controlsEnabledChanged fires only on the outermost disable and enable, not on the nested
    // ones.
    EXPECT_FALSE(enabled.at(0).at(0).toBool());
    EXPECT_TRUE(enabled.at(1).at(0).toBool());
    // The reopened query selects only the three bulk rows, with two columns, ordered by id.
    EXPECT_EQ(t.count(QStringLiteral("note = 'bulk'")), 3);
    EXPECT_EQ(ds.columnCount(), 2);
    EXPECT_EQ(proxy.rowCount(), 3);
    EXPECT_EQ(proxy.data(proxy.index(2, 0)).toString(), QStringLiteral("3"));

    // Nothing changed while disabled: no reset at all.
    ds.disableControls();
    ds.enableControls();
    // A disable and enable with nothing in between adds no reset.
    EXPECT_EQ(reset.size(), 1);
}
