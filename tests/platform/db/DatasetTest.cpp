/*
 * Checks Dataset, a cursor over a query result, for moving between rows, looking up fields,
 * locate, edit, append, insert, post, cancel, delete, refresh and ticks. The fixture adds four
 * items and opens a dataset ordered by name, so rows 0..3 hold ids "1".."4". Most tests compare
 * what the dataset shows with what `stored` reads straight from tb_item. That shows which changes
 * reach the table and when. Posts and deletes find the table row by the key field, which is id in
 * most tests.
 */
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlStatement.h"
#include "tests/platform/db/TestDatabase.h"

#include <QDate>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

// Items 1..4 named a..d; the dataset lists them by name.
class DatasetTest : public ::testing::Test {
protected:
    // Items 1 and 3 get notes and items 2 and 4 leave note null. Later cases rely on this: the
    // null at row 1 is what a locate for an invalid QVariant finds.
    void SetUp() override
    {
        t.addItem(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("it's one"));
        t.addItem(QStringLiteral("2"), QStringLiteral("b"));
        t.addItem(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("three"));
        t.addItem(QStringLiteral("4"), QStringLiteral("d"));
        ds.setSql(QStringLiteral("select * from tb_item order by name"));
        ds.open();
    }

    // Reads one value from the table without going through the dataset. The column is spliced into
    // the SQL text so that an expression such as typeof(riqi) also works, while the id is bound as
    // a parameter.
    QVariant stored(const QString& id, const QString& column)
    {
        return t.db.scalar(QStringLiteral("select %1 from tb_item where id = ?").arg(column), {id});
    }

    // Ends with the dataset at eof, still on the last row, so callers that walk and then move
    // start from there.
    QStringList walk()
    {
        QStringList ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids.append(ds.text(QStringLiteral("id")));
        return ids;
    }

    // t is declared before ds, so it is constructed first and destroyed last, and the database ds
    // points at outlives it.
    TestDatabase t;
    Dataset ds{&t.db};
};

} // namespace

// Rows are numbered from 0. fieldNames follows the table's column order from select *.
TEST_F(DatasetTest, OpensWithFieldsCountAndCurrentRow)
{
    EXPECT_EQ(ds.state(), Dataset::Browse);
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.fieldNames(),
              (QStringList{"id", "name", "note", "pic", "riqi", "created", "edits"}));
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(walk(), (QStringList{"1", "2", "3", "4"}));
    // Stepping past the last row sets eof but leaves recNo on row 3.
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);

    // bof is not set just by reaching row 0 through prior, so the loop still collects "a". Only
    // the prior that cannot move sets it, which ends the loop.
    ds.last();
    QStringList backwards;
    for (; !ds.bof(); ds.prior())
        backwards.append(ds.text(QStringLiteral("name")));
    EXPECT_EQ(backwards, (QStringList{"d", "c", "b", "a"}));

    // Field names without regard to case; unknown names are an error.
    ds.setRecNo(0);
    EXPECT_EQ(ds.value(QStringLiteral("NOTE")).toString(), QStringLiteral("it's one"));
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("Name")), 1);
    EXPECT_TRUE(ds.hasField(QStringLiteral("ID")));
    EXPECT_THROW(ds.value(QStringLiteral("nosuch")), DbError);
    ds.setRecNo(1);
    // A null column reads as an empty QString through text and as an invalid QVariant through
    // value.
    EXPECT_EQ(ds.text(QStringLiteral("note")), QString()); // null
    EXPECT_FALSE(ds.value(QStringLiteral("note")).isValid());
    // valueAt takes a row number and a field name in any case. Row 4 is one past the last row, so
    // it throws.
    EXPECT_EQ(ds.valueAt(2, QStringLiteral("Id")).toString(), QStringLiteral("3"));
    EXPECT_THROW(ds.valueAt(4, QStringLiteral("id")), DbError);
}

// With no rows, recNo is -1 and bof and eof are both true. The field names still come from the
// statement. Reading a value gives an invalid QVariant rather than an error, but deleting throws.
TEST_F(DatasetTest, EmptyResultAndParameters)
{
    Dataset empty(&t.db);
    empty.setSql(QStringLiteral("select a.id, a.name from tb_item a where id is null"));
    empty.open();
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.recNo(), -1);
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    // The "a." prefix does not appear in the field names.
    EXPECT_EQ(empty.fieldNames(), (QStringList{"id", "name"}));
    EXPECT_FALSE(empty.value(QStringLiteral("name")).isValid());
    EXPECT_THROW(empty.deleteRecord(), DbError);

    Dataset byParam(&t.db);
    // Parameters bind in order: names b and d match two rows, and the note matches item 1, giving
    // 3 rows.
    byParam.setSql(QStringLiteral("select id from tb_item where name in (?, ?) or note = ?"),
                   {QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("it's one")});
    byParam.open();
    EXPECT_EQ(byParam.recordCount(), 3);

    // The text is fixed while open; a failing statement leaves the dataset closed.
    EXPECT_THROW(byParam.setSql(QStringLiteral("select 1")), DbError);
    // Closing clears the fields, which lets the text be set again.
    byParam.close();
    EXPECT_FALSE(byParam.isOpen());
    EXPECT_EQ(byParam.fieldCount(), 0);
    // setSql accepts an unknown column; the error only comes at open, and the dataset then stays
    // closed with no rows.
    byParam.setSql(QStringLiteral("select nosuch from tb_item"));
    EXPECT_THROW(byParam.open(), DbError);
    EXPECT_FALSE(byParam.isOpen());
    EXPECT_EQ(byParam.recordCount(), 0);
}

// When not set by hand, the update table is the first name after "from". Case is kept, line breaks
// are crossed and double quotes are dropped. Without a from clause it is empty. setUpdateTable
// names the table for a view.
TEST_F(DatasetTest, UpdateTableComesFromTheText)
{
    const struct {
        const char* sql;
        const char* table;
    } cases[] = {
        {"select a.id,a.question,a.answer,a.annex from tb_question a where id is null", "tb_question"},
        {"SELECT * FROM Tb_Word ORDER BY oText", "Tb_Word"},
        {"select x\nfrom\n  tb_pack where id = ?", "tb_pack"},
        {"select * from \"odd name\" where 1", "odd name"},
        {"select 1", ""},
    };
    for (const auto& c : cases) {
        // Built without a database and never opened, so the table comes from the text alone.
        Dataset d;
        d.setSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(d.updateTable(), QString::fromUtf8(c.table)) << c.sql;
    }
    Dataset d;
    d.setSql(QStringLiteral("select * from v_items"));
    d.setUpdateTable(QStringLiteral("tb_item"));
    EXPECT_EQ(d.updateTable(), QStringLiteral("tb_item"));
}

TEST_F(DatasetTest, LocateFindsTheFirstMatch)
{
    // The change is made past the dataset, so refresh is needed before locate can see edits = 7 on
    // item 3.
    t.db.exec(QStringLiteral("update tb_item set edits = 7 where id = '3'"));
    ds.refresh();
    const struct {
        const char* field;
        QVariant value;
        Qt::CaseSensitivity cs;
        int row; // -1: not found
    } cases[] = {
        {"name", QStringLiteral("c"), Qt::CaseSensitive, 2},
        {"NAME", QStringLiteral("C"), Qt::CaseInsensitive, 2},
        {"name", QStringLiteral("C"), Qt::CaseSensitive, -1},
        {"note", QStringLiteral("it's one"), Qt::CaseSensitive, 0},
        {"edits", 7, Qt::CaseSensitive, 2},
        {"edits", QStringLiteral("7"), Qt::CaseSensitive, 2},
        {"note", QVariant(), Qt::CaseSensitive, 1},
        {"id", QStringLiteral("9"), Qt::CaseSensitive, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case starts from row 3, so a miss can be told from a hit: a miss leaves recNo at 3.
        // The search runs from the first row, not from the current one. That is why the null note
        // is found at row 1 although row 3 (item 4) is null as well.
        ds.setRecNo(3);
        // locate reports whether it found a row. The integer 7 and the text "7" both match the
        // stored 7.
        EXPECT_EQ(ds.locate(QString::fromUtf8(c.field), c.value, c.cs), c.row >= 0);
        EXPECT_EQ(ds.recNo(), c.row >= 0 ? c.row : 3);
    }
    EXPECT_THROW(ds.locate(QStringLiteral("nosuch"), 1), DbError);
}

TEST_F(DatasetTest, EditPostWritesChangedFieldsByKey)
{
    // Both passes edit item 2, so the trigger's stored count goes from 0 to 1 to 2. The final
    // check at the end relies on that.
    for (const bool refreshAfterPost : {false, true}) {
        SCOPED_TRACE(refreshAfterPost);
        ds.setRefreshAfterPost(refreshAfterPost);
        ASSERT_TRUE(ds.locate(QStringLiteral("id"), QStringLiteral("2")));
        // Taken before the post. Without a refresh the dataset keeps showing this value while the
        // stored count rises.
        const QVariant shownEdits = ds.value(QStringLiteral("edits"));
        const qint64 storedEdits = stored(QStringLiteral("2"), QStringLiteral("edits")).toLongLong();
        // The note carries both quote characters to show that such text is stored exactly.
        const QString note = QStringLiteral("he said \"it's\" %1").arg(refreshAfterPost);
        // The date differs between passes so that the second post really changes riqi.
        const QDate date(2024, 3, refreshAfterPost ? 5 : 6);
        const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
        // setValue is only allowed while editing.
        EXPECT_THROW(ds.setValue(QStringLiteral("note"), QStringLiteral("x")), DbError); // not editing
        ds.edit();
        EXPECT_EQ(ds.state(), Dataset::Edit);
        ds.setValue(QStringLiteral("Note"), note);
        // A QDate is held and stored as yyyy-MM-dd text, and typeof confirms that the stored type
        // is text.
        ds.setValue(QStringLiteral("riqi"), date);
        EXPECT_EQ(ds.value(QStringLiteral("riqi")), QVariant(dateText));
        ds.post();
        EXPECT_EQ(ds.state(), Dataset::Browse);
        EXPECT_EQ(stored(QStringLiteral("2"), QStringLiteral("note")).toString(), note);
        EXPECT_EQ(stored(QStringLiteral("2"), QStringLiteral("riqi")), QVariant(dateText));
        EXPECT_EQ(stored(QStringLiteral("2"), QStringLiteral("typeof(riqi)")).toString(), QStringLiteral("text"));
        // Item 1 keeps its note, so the UPDATE reached only the row with key "2".
        EXPECT_EQ(stored(QStringLiteral("1"), QStringLiteral("note")).toString(), QStringLiteral("it's one"));
        // The trigger's count is only seen when the row is read back.
        EXPECT_EQ(stored(QStringLiteral("2"), QStringLiteral("edits")).toLongLong(), storedEdits + 1);
        // With refreshAfterPost the row is read back and shows the trigger's new count. Otherwise
        // it keeps the count shown before the edit.
        EXPECT_EQ(ds.value(QStringLiteral("edits")), refreshAfterPost ? QVariant(storedEdits + 1) : shownEdits);
        EXPECT_EQ(ds.text(QStringLiteral("note")), note);
    }

    // An edit that changes nothing writes nothing.
    ds.edit();
    // The dataset is still on item 2. Setting name to its own value leaves nothing changed, so no
    // UPDATE runs and the trigger count stays at the 2 from the two passes.
    ds.setValue(QStringLiteral("name"), ds.value(QStringLiteral("name")));
    ds.post();
    EXPECT_EQ(stored(QStringLiteral("2"), QStringLiteral("edits")).toLongLong(), 2);
}

TEST_F(DatasetTest, LocateByKeyFollowsEveryChangeOfTheRows)
{
    // After each change of the rows every key is found where a walk over the
    // rows finds it.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // "0", "5", "10" and "99" are missing at open and appear later, while "1" and "2"
        // disappear along the way.
        for (const char* id : {"0", "1", "2", "3", "4", "5", "10", "99"}) {
            int walked = -1;
            for (int r = 0; r < ds.recordCount() && walked < 0; ++r) {
                if (ds.valueAt(r, QStringLiteral("id")).toString() == QLatin1String(id))
                    walked = r;
            }
            const int from = ds.recNo();
            const bool found = ds.locate(QStringLiteral("ID"), QString::fromLatin1(id));
            EXPECT_EQ(found, walked >= 0) << id;
            EXPECT_EQ(ds.recNo(), found ? walked : from) << id;
        }
    };
    check("open");
    EXPECT_TRUE(ds.locate(QStringLiteral("id"), 3)); // an integer finds the text "3"
    EXPECT_EQ(ds.text(QStringLiteral("name")), QStringLiteral("c"));

    // Item 1's key becomes "10" at row 0, so afterwards "1" must be a miss and "10" a hit at row
    // 0.
    ds.setRecNo(0);
    ds.edit();
    ds.setValue(QStringLiteral("id"), QStringLiteral("10"));
    ds.post();
    check("key changed by a post");

    ds.append();
    ds.setValue(QStringLiteral("id"), QStringLiteral("5"));
    ds.post();
    check("row appended");

    ds.append();
    ds.cancel();
    check("append cancelled");

    // Inserting before row 1 pushes every later row down by one, which locate has to follow.
    ds.setRecNo(1);
    ds.insert();
    ds.setValue(QStringLiteral("id"), QStringLiteral("99"));
    ds.post();
    check("row inserted");

    ds.setRecNo(2);
    ds.insert();
    ds.cancel();
    check("insert cancelled");

    ASSERT_TRUE(ds.locate(QStringLiteral("id"), QStringLiteral("2")));
    ds.deleteRecord();
    check("row deleted");

    // Added past the dataset, so only the refresh makes "0" visible.
    t.db.exec(QStringLiteral("insert into tb_item (id, name) values ('0', 'aa')"));
    ds.refresh();
    check("refreshed");

    // Another key field is indexed in its turn; the first of equal values wins.
    ds.setKeyField(QStringLiteral("note"));
    ASSERT_TRUE(ds.locate(QStringLiteral("note"), QStringLiteral("three")));
    EXPECT_EQ(ds.text(QStringLiteral("id")), QStringLiteral("3"));
    EXPECT_TRUE(ds.locate(QStringLiteral("note"), QStringLiteral("IT'S ONE"), Qt::CaseInsensitive));
    EXPECT_EQ(ds.text(QStringLiteral("id")), QStringLiteral("10"));
    EXPECT_FALSE(ds.locate(QStringLiteral("note"), QStringLiteral("IT'S ONE")));
}

TEST_F(DatasetTest, ChangingTheKeyUpdatesTheRowItWasReadFrom)
{
    // The post finds the row by the key it was read with ("1") while writing "10". No row with id
    // 1 is left, and the next edit finds the row by "10".
    ds.setRecNo(0);
    ds.edit();
    ds.setValue(QStringLiteral("id"), QStringLiteral("10"));
    ds.post();
    EXPECT_EQ(t.count(QStringLiteral("id = '1'")), 0);
    EXPECT_EQ(stored(QStringLiteral("10"), QStringLiteral("name")).toString(), QStringLiteral("a"));
    ds.edit();
    ds.setValue(QStringLiteral("note"), QStringLiteral("again"));
    ds.post();
    EXPECT_EQ(stored(QStringLiteral("10"), QStringLiteral("note")).toString(), QStringLiteral("again"));
}

TEST_F(DatasetTest, AppendPostInsertsAndReadsDefaults)
{
    // Row 1 is current, but append still adds at the end: recNo becomes 4 while recordCount stays
    // 4 until the post.
    ds.setRefreshAfterPost(true);
    ds.setRecNo(1);
    ds.append();
    EXPECT_EQ(ds.state(), Dataset::Insert);
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.recordCount(), 4); // not a record until posted
    // Four bytes that include a zero, a quote and 0xff, to show that a blob is stored and read
    // back unchanged.
    const QByteArray blob("\x00\x01'\xff", 4);
    ds.setValue(QStringLiteral("id"), QStringLiteral("5"));
    ds.setValue(QStringLiteral("name"), QStringLiteral("e"));
    ds.setValue(QStringLiteral("pic"), blob);
    ds.post();
    EXPECT_EQ(ds.state(), Dataset::Browse);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(stored(QStringLiteral("5"), QStringLiteral("pic")).toByteArray(), blob);
    // created was never set. Its value comes from the table's default and shows only because the
    // row is read back after the post.
    EXPECT_EQ(ds.value(QStringLiteral("created")).toString(), QStringLiteral("fresh")); // default, read back
    EXPECT_EQ(ds.value(QStringLiteral("pic")).toByteArray(), blob);

    // Without refresh the row holds what was set.
    ds.setRefreshAfterPost(false);
    ds.append();
    ds.setValue(QStringLiteral("id"), QStringLiteral("6"));
    ds.post();
    EXPECT_EQ(t.count(), 6);
    EXPECT_FALSE(ds.value(QStringLiteral("created")).isValid());
    EXPECT_EQ(stored(QStringLiteral("6"), QStringLiteral("created")).toString(), QStringLiteral("fresh"));
}

TEST_F(DatasetTest, InsertPutsTheNewRowBeforeTheCurrentOne)
{
    // The new row takes row 2 and item 3 moves to row 3. The rows are not sorted again, so the
    // walk gives 1,2,5,3,4 rather than name order.
    ds.setRecNo(2);
    ds.insert();
    EXPECT_EQ(ds.state(), Dataset::Insert);
    EXPECT_EQ(ds.recNo(), 2);
    ds.setValue(QStringLiteral("id"), QStringLiteral("5"));
    ds.setValue(QStringLiteral("name"), QStringLiteral("new"));
    ds.post();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.text(QStringLiteral("name")), QStringLiteral("new"));
    EXPECT_EQ(walk(), (QStringList{"1", "2", "5", "3", "4"}));
    EXPECT_EQ(stored(QStringLiteral("5"), QStringLiteral("name")).toString(), QStringLiteral("new"));

    // Cancelled, the row goes and the one that was current is again.
    ds.first();
    // Cancelling an insert removes the unposted row, and the row that was current is at recNo 0
    // again.
    ds.insert();
    EXPECT_EQ(ds.recNo(), 0);
    ds.cancel();
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(walk(), (QStringList{"1", "2", "5", "3", "4"}));

    // Into an empty result it is the only row.
    ds.close();
    ds.setSql(QStringLiteral("select * from tb_item where name = 'none'"));
    ds.open();
    ds.insert();
    EXPECT_EQ(ds.recNo(), 0);
    ds.setValue(QStringLiteral("id"), QStringLiteral("6"));
    ds.post();
    EXPECT_EQ(walk(), QStringList{"6"});
}

// A row inserted without its key (the database numbers it; the dataset is not
// re-read) still moves the rows after it: each key is found where it now is.
TEST_F(DatasetTest, LocateByKeyAfterAnInsertWithoutKey)
{
    // id is an integer primary key, so a row inserted without an id gets its number from the
    // database.
    t.db.exec(QStringLiteral("create table tb_counted (id integer primary key, name text)"));
    t.db.exec(QStringLiteral("insert into tb_counted (id, name) values (1, 'a'), (2, 'b'), (3, 'c')"));
    Dataset counted(&t.db);
    counted.setSql(QStringLiteral("select * from tb_counted order by id"));
    counted.open();
    // locate runs once on the original rows before the insert, so the checks below show that the
    // key lookup follows the shifted rows afterwards.
    ASSERT_TRUE(counted.locate(QStringLiteral("id"), 3));
    counted.setRecNo(1);
    // The row without an id goes in at row 1, moving ids 2 and 3 to rows 2 and 3.
    counted.insert();
    counted.setValue(QStringLiteral("name"), QStringLiteral("new"));
    counted.post();
    for (const int id : {1, 2, 3}) {
        ASSERT_TRUE(counted.locate(QStringLiteral("id"), id)) << id;
        EXPECT_EQ(counted.valueAt(counted.recNo(), QStringLiteral("id")).toInt(), id);
    }
}

TEST_F(DatasetTest, CancelDiscards)
{
    // Cancel puts back the value read from the table, and the table is untouched.
    ds.setRecNo(2);
    ds.edit();
    ds.setValue(QStringLiteral("name"), QStringLiteral("changed"));
    ds.cancel();
    EXPECT_EQ(ds.state(), Dataset::Browse);
    EXPECT_EQ(ds.text(QStringLiteral("name")), QStringLiteral("c"));
    EXPECT_EQ(stored(QStringLiteral("3"), QStringLiteral("name")).toString(), QStringLiteral("c"));

    // Cancelling the append drops its row. recordCount and rowCount both stay 4, and the position
    // returns to row 2.
    ds.append();
    ds.setValue(QStringLiteral("id"), QStringLiteral("9"));
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(t.count(), 4);

    // Edit on an empty dataset appends.
    Dataset empty(&t.db);
    empty.setSql(QStringLiteral("select * from tb_item where id is null"));
    empty.open();
    // With no row to edit, edit starts an insert. Cancelling it returns to recNo -1 and eof.
    empty.edit();
    EXPECT_EQ(empty.state(), Dataset::Insert);
    empty.cancel();
    EXPECT_EQ(empty.recNo(), -1);
    EXPECT_TRUE(empty.eof());
}

TEST_F(DatasetTest, MovingOffAnEditedRowPostsIt)
{
    // Staying on the same row keeps the edit pending. Moving with next posts it before moving.
    ds.setRecNo(0);
    ds.edit();
    ds.setValue(QStringLiteral("note"), QStringLiteral("moved"));
    ds.setRecNo(0); // staying on the row is no move
    EXPECT_EQ(ds.state(), Dataset::Edit);
    ds.next();
    EXPECT_EQ(ds.state(), Dataset::Browse);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(stored(QStringLiteral("1"), QStringLiteral("note")).toString(), QStringLiteral("moved"));

    // An append with nothing set is dropped.
    ds.append();
    ds.first();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(t.count(), 4);
}

TEST_F(DatasetTest, DeleteRemovesByKeyAndKeepsThePosition)
{
    // Deleting row 1 (item 2) lets item 3 slide into row 1. It also clears the tick held for key
    // "2".
    ds.setRecNo(1);
    ds.setTicked(QStringLiteral("2"), true);
    ds.deleteRecord();
    EXPECT_EQ(t.count(QStringLiteral("id = '2'")), 0);
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.text(QStringLiteral("id")), QStringLiteral("3"));
    EXPECT_FALSE(ds.isTicked(QStringLiteral("2")));

    // On the last row (item 4, row 2), delete moves back to the new last row, 1. The next two
    // deletes empty the dataset, leaving recNo -1.
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.text(QStringLiteral("id")), QStringLiteral("3"));
    ds.deleteRecord();
    ds.deleteRecord();
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(t.count(), 0);
}

TEST_F(DatasetTest, DuplicateKeyOnPostKeepsTheEdit)
{
    const struct {
        const char* name;
        bool append;
        const char* field;
        const char* value;
    } cases[] = {
        {"new row with an existing id", true, "id", "1"},
        {"new row with an existing unique name", true, "name", "b"},
        {"edited row taking another row's name", false, "name", "b"},
        {"edited row taking another row's id", false, "id", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on item 1 ("a"), so the edit cases try to give item 1 another row's id
        // or name.
        ds.setRecNo(0);
        if (c.append) {
            ds.append();
            ds.setValue(QStringLiteral("id"), QStringLiteral("new"));
            ds.setValue(QStringLiteral("name"), QStringLiteral("new"));
        } else {
            ds.edit();
        }
        ds.setValue(QString::fromUtf8(c.field), QString::fromUtf8(c.value));
        const Dataset::State state = ds.state();
        try {
            ds.post();
            ADD_FAILURE() << "posted";
        } catch (const DbError& e) {
            // Masking the extended code with 0xff leaves SQLite's primary result code.
            EXPECT_EQ(e.code() & 0xff, SQLITE_CONSTRAINT);
            EXPECT_TRUE(e.message().contains(QStringLiteral("记录重复"))) << e.message().toStdString();
        }
        // A failed post leaves the dataset in its edit or insert state with the values that were
        // set, so the user can correct them and post again.
        EXPECT_EQ(ds.state(), state);
        EXPECT_EQ(ds.text(QString::fromUtf8(c.field)), QString::fromUtf8(c.value)); // nothing lost
        EXPECT_EQ(t.count(), 4);
        EXPECT_EQ(stored(QStringLiteral("1"), QStringLiteral("name")).toString(), QStringLiteral("a"));
        // edits is still 0 on item 1, so no update reached the row at all. The check after it
        // shows that no transaction was left open.
        EXPECT_EQ(stored(QStringLiteral("1"), QStringLiteral("edits")).toLongLong(), 0);
        EXPECT_FALSE(t.db.inTransaction());
        // Cancel then brings back the row's own values, or removes the unposted row.
        ds.cancel();
        EXPECT_EQ(ds.recordCount(), 4);
        EXPECT_EQ(ds.text(QStringLiteral("name")), QStringLiteral("a"));
    }
}

TEST_F(DatasetTest, RowGoneFromTheTableIsReported)
{
    // The row is deleted past the dataset. The post then finds no row by its key and throws,
    // staying in Edit. refreshRecord fails for the same reason.
    ds.setRecNo(3);
    t.db.exec(QStringLiteral("delete from tb_item where id = '4'"));
    ds.edit();
    ds.setValue(QStringLiteral("note"), QStringLiteral("lost?"));
    EXPECT_THROW(ds.post(), DbError);
    EXPECT_EQ(ds.state(), Dataset::Edit);
    ds.cancel();
    EXPECT_THROW(ds.refreshRecord(), DbError);
}

TEST_F(DatasetTest, RefreshKeepsTheCurrentRowByKey)
{
    // The two added items sort before "a", so after the refresh item 3 moves from row 2 to row 4
    // among 6 rows, and it shows the note written outside.
    ASSERT_TRUE(ds.locate(QStringLiteral("id"), QStringLiteral("3")));
    EXPECT_EQ(ds.recNo(), 2);
    t.addItem(QStringLiteral("0"), QStringLiteral("0 first"));
    t.addItem(QStringLiteral("00"), QStringLiteral("00 first"));
    t.db.exec(QStringLiteral("update tb_item set note = 'outside' where id = '3'"));
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.text(QStringLiteral("id")), QStringLiteral("3"));
    EXPECT_EQ(ds.text(QStringLiteral("note")), QStringLiteral("outside"));

    // When the current row is gone, the position is kept.
    t.db.exec(QStringLiteral("delete from tb_item where id = '3'"));
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.text(QStringLiteral("id")), QStringLiteral("4"));

    // refreshRecord re-reads only the current row.
    t.db.exec(QStringLiteral("update tb_item set note = 'row' where id in ('4', '1')"));
    // Only row 4 is read again. Row 2 (item 1) still shows its old note although the table
    // changed.
    ds.refreshRecord();
    EXPECT_EQ(ds.text(QStringLiteral("note")), QStringLiteral("row"));
    EXPECT_EQ(ds.valueAt(2, QStringLiteral("note")).toString(), QStringLiteral("it's one"));
}

TEST_F(DatasetTest, KeyedByAnotherFieldAndTable)
{
    Dataset byName(&t.db);
    // No id column is selected, so posts find the row by name. The update table comes from
    // "tb_item i".
    byName.setSql(QStringLiteral("select i.name, i.note, upper(i.name) as shout from tb_item i order by i.name"));
    byName.setKeyField(QStringLiteral("NAME"));
    byName.setRefreshAfterPost(true);
    byName.open();
    EXPECT_EQ(byName.updateTable(), QStringLiteral("tb_item"));
    byName.setRecNo(2);
    byName.edit();
    byName.setValue(QStringLiteral("note"), QStringLiteral("by name"));
    // shout is a computed column, not a table column, so its value is kept out of the write.
    // Exactly one row gets the note.
    byName.setValue(QStringLiteral("shout"), QStringLiteral("not a column")); // kept out of the UPDATE
    byName.post();
    EXPECT_EQ(stored(QStringLiteral("3"), QStringLiteral("note")).toString(), QStringLiteral("by name"));
    EXPECT_EQ(t.count(QStringLiteral("note = 'by name'")), 1);
}

TEST_F(DatasetTest, TicksAreKeptByKey)
{
    // The integer 4 is held as the text "4". A key with no row ("gone") is still held, and
    // unticking "1" removes it. Ticks stay through a refresh, and clearTicks removes them all.
    ds.setTicked(QStringLiteral("3"), true);
    ds.setTicked(4, true); // the key's text counts
    ds.setTicked(QStringLiteral("gone"), true);
    ds.setTicked(QStringLiteral("1"), true);
    ds.setTicked(QStringLiteral("1"), false);
    EXPECT_TRUE(ds.isTicked(QStringLiteral("4")));
    EXPECT_FALSE(ds.isTicked(QStringLiteral("1")));
    EXPECT_EQ(ds.tickedKeys(), (QVariantList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("gone")}));
    ds.refresh();
    EXPECT_TRUE(ds.isTicked(QStringLiteral("3")));
    ds.clearTicks();
    EXPECT_TRUE(ds.tickedKeys().isEmpty());
}
