// The database schema (resources/schema.sql) and the tool that creates the
// encrypted database from it.

#include "tests/support/FileBytes.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "tests/support/TempAppPath.h"
#include "core/uConst.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable texts in failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// One expected column, written with the exact name spelling and declared type that table_info must
// report.
struct Column {
    const char* name;
    const char* type;
};

// How a table guards its first column. PrimaryKey and Unique both reject duplicates and nulls,
// while None allows repeats, as in tb_past.
enum class Key { PrimaryKey, Unique, None };

// The expected shape of one table. The first column is the one the key tests insert into.
struct Table {
    const char* name;
    std::vector<Column> columns; // in table order, spelled as the program writes them
    Key key;
};

// Every table of the program with the columns its queries and dataset writes use.
const std::vector<Table>& expectedTables()
{
    // Built once on first use and shared by every test. Index 9 is tb_question, which a later test
    // relies on.
    static const std::vector<Table> tables = {
        {"tb_note",
         {{"id", "TEXT"}, {"title", "TEXT"}, {"pack", "TEXT"}, {"source", "TEXT"}, {"remark", "TEXT"},
          {"riqi_c", "TEXT"}, {"riqi_u", "TEXT"}, {"leiXing", "INTEGER"}},
         Key::PrimaryKey},
        {"tb_noteWord",
         {{"id", "TEXT"}, {"noteId", "TEXT"}, {"oText", "TEXT"}, {"tText", "TEXT"}, {"ciXing", "TEXT"},
          {"glText", "TEXT"}, {"level", "INTEGER"}},
         Key::PrimaryKey},
        {"tb_notePhrase",
         {{"id", "TEXT"}, {"noteId", "TEXT"}, {"oText", "TEXT"}, {"tText", "TEXT"}, {"glText", "TEXT"},
          {"glText1", "TEXT"}, {"level", "INTEGER"}},
         Key::PrimaryKey},
        {"tb_noteSentence",
         {{"id", "TEXT"}, {"noteId", "TEXT"}, {"oText", "TEXT"}, {"tText", "TEXT"}, {"glText1", "TEXT"},
          {"glText2", "TEXT"}, {"glText3", "TEXT"}, {"level", "INTEGER"}},
         Key::PrimaryKey},
        {"tb_word",
         {{"id", "TEXT"}, {"oText", "TEXT"}, {"tText", "TEXT"}, {"ciXing", "TEXT"}, {"glText", "TEXT"}},
         Key::PrimaryKey},
        {"tb_past", {{"oText", "TEXT"}, {"p1Text", "TEXT"}, {"p2Text", "TEXT"}}, Key::None},
        {"tb_wordChange", {{"id", "TEXT"}, {"otext", "TEXT"}, {"ctext", "TEXT"}}, Key::PrimaryKey},
        {"tb_QuickChi2Eng",
         {{"ID", "TEXT"}, {"Title", "TEXT"}, {"Content", "TEXT"}, {"InsDate", "TEXT"}, {"remark", "TEXT"}},
         Key::PrimaryKey},
        {"tb_ShortEssay",
         {{"ID", "TEXT"}, {"Title", "TEXT"}, {"Content", "TEXT"}, {"InsDate", "TEXT"}, {"Pack", "TEXT"},
          {"remark", "TEXT"}},
         Key::PrimaryKey},
        {"tb_question",
         {{"id", "TEXT"}, {"lvl", "INTEGER"}, {"description", "TEXT"}, {"captureDate", "TEXT"},
          {"packId", "TEXT"}, {"posId", "TEXT"}, {"quesType", "TEXT"}, {"reason", "TEXT"}, {"remark", "TEXT"},
          {"tmp1", "TEXT"}, {"tmp2", "TEXT"}, {"tmp3", "TEXT"}, {"question", "BLOB"}, {"answer", "BLOB"},
          {"annex", "BLOB"}},
         Key::Unique},
        {"tb_category",
         {{"id", "TEXT"}, {"NianJi", "TEXT"}, {"XueQi", "TEXT"}, {"XueKe", "TEXT"}, {"title", "TEXT"}},
         Key::PrimaryKey},
        {"tb_pack",
         {{"id", "TEXT"}, {"PID", "TEXT"}, {"cateId", "TEXT"}, {"title", "TEXT"}, {"remark", "TEXT"}},
         Key::PrimaryKey},
        {"tb_plan", {{"Id", "TEXT"}, {"MingCheng", "TEXT"}, {"RiQi", "TEXT"}, {"IDS", "TEXT"}}, Key::PrimaryKey},
    };
    return tables;
}

// Id of the seeded tb_category row. The seeded tb_pack row points to it through cateId.
const char DefaultCategoryId[] = "20141229205825551E56C34978B1A4";
// Id of the seeded tb_pack row. It is used as packId when question rows are inserted.
const char DefaultDirectoryId[] = "2014122920582694337632E88512C4";

// Expected column names in table order, used for the exact-order comparisons.
QStringList columnsOf(const Table& table)
{
    QStringList names;
    for (const Column& c : table.columns)
        names << QString::fromUtf8(c.name);
    return names;
}

// Lists compared as one text, so a failure shows readable names.
std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(", ")).toStdString();
}

QString schemaPath()
{
    return sourceDir() + QStringLiteral("/resources/schema.sql");
}

// All rows of a statement without parameters, each row as its column texts.
QList<QStringList> rows(SqlConnection& db, const QString& sql, const QVariantList& params = {})
{
    // Binds any given parameters in order and returns every row as text, with NULL turned into an
    // empty string by QVariant::toString.
    SqlStatement st(db, sql);
    st.bindAll(params);
    QList<QStringList> result;
    while (st.next()) {
        QStringList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i).toString();
        result << row;
    }
    return result;
}

// Each test gets a fresh database created by TempAppPath and opened with DefaultDatabaseKey, so
// rows written by one test never reach another.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fileName = appPath.createDatabase();
        db.open(fileName, QByteArray(DefaultDatabaseKey));
    }

    // First column of the first row, for queries that yield one value.
    QVariant one(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params); }

    TempAppPath appPath;
    QString fileName;
    SqlConnection db;
};

// SQLite's own internal tables are left out. Both lists are sorted, so only the set of names
// counts, not the order of creation.
TEST_F(SchemaTest, HoldsExactlyTheTablesOfTheProgram)
{
    QStringList actual;
    for (const QStringList& row :
         rows(db, QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%'")))
        actual << row.at(0);
    QStringList expected;
    for (const Table& t : expectedTables())
        expected << QString::fromUtf8(t.name);
    actual.sort();
    expected.sort();
    EXPECT_EQ(joined(actual), joined(expected));
}

// table_info gives one row per column in declaration order, with the name at index 1 and the
// declared type at index 2. Names and types are compared as joined texts, so an extra, missing or
// renamed column shows in the failure.
TEST_F(SchemaTest, EveryTableHasExactlyTheColumnsTheProgramUses)
{
    for (const Table& table : expectedTables()) {
        SCOPED_TRACE(table.name);
        // Table names cannot be bound; these are the test's own constants.
        const QList<QStringList> info =
            rows(db, QStringLiteral("pragma table_info(%1)").arg(QString::fromUtf8(table.name)));
        QStringList names, types;
        for (const QStringList& row : info) {
            names << row.at(1);
            types << row.at(2);
        }
        EXPECT_EQ(joined(names), joined(columnsOf(table))); // exact spelling and order
        QStringList expectedTypes;
        for (const Column& c : table.columns)
            expectedTypes << QString::fromUtf8(c.type);
        EXPECT_EQ(joined(types), joined(expectedTypes));
    }
}

// The same id is inserted twice into the first column of each table. Every keyed table must reject
// the second row and a NULL id with DbError, while tb_past accepts the duplicate.
TEST_F(SchemaTest, RecordIdsAreUniqueAndRequired)
{
    for (const Table& table : expectedTables()) {
        SCOPED_TRACE(table.name);
        const QString name = QString::fromUtf8(table.name);
        const QString keyColumn = QString::fromUtf8(table.columns.front().name);
        const QString insert = QStringLiteral("insert into %1 (%2) values (?)").arg(name, keyColumn);
        db.exec(insert, {QStringLiteral("20240305101112123ABCDEF012345")});
        if (table.key == Key::None) {
            // Past forms: one base form may have several rows.
            EXPECT_NO_THROW(db.exec(insert, {QStringLiteral("20240305101112123ABCDEF012345")}));
            continue;
        }
        EXPECT_THROW(db.exec(insert, {QStringLiteral("20240305101112123ABCDEF012345")}), DbError);
        EXPECT_THROW(db.exec(insert, {QVariant()}), DbError);
    }
}

// Index 5 of table_info is the primary-key position. It is "0" for every column, so tb_question
// keeps its own rowid instead of aliasing one.
TEST_F(SchemaTest, QuestionKeepsItsOwnRowidAsQuestionNumber)
{
    // No column may stand in for the rowid: no declared primary key at all.
    for (const QStringList& row : rows(db, QStringLiteral("pragma table_info(tb_question)")))
        EXPECT_EQ(row.at(5), QStringLiteral("0")) << row.at(1).toStdString();

    // Ids in falling text order: the numbers still follow the order of writing.
    const QStringList ids = {QStringLiteral("20240305101112999CCCCCCCCCCCCC"),
                             QStringLiteral("20240305101112555BBBBBBBBBBBBB"),
                             QStringLiteral("20240305101112111AAAAAAAAAAAAA")};
    // The ids are inserted in falling text order, and each row's posId equals its id.
    for (const QString& id : ids)
        db.exec(QStringLiteral("insert into tb_question (id, lvl, packId, posId, captureDate) values (?, 1, ?, ?, ?)"),
                {id, QString::fromUtf8(DefaultDirectoryId), id, QStringLiteral("2024-03-05")});
    qint64 previous = 0;
    // Rowids must still rise in insertion order: 1, 2, 3 for ids.at(0), ids.at(1) and ids.at(2).
    for (const QString& id : ids) {
        const qint64 rowid = one(QStringLiteral("select rowid from tb_question where id = ?"), {id}).toLongLong();
        EXPECT_GT(rowid, previous);
        previous = rowid;
    }

    // The id is a text that stays as written, not a number the table hands out.
    EXPECT_EQ(one(QStringLiteral("select typeof(id) from tb_question where rowid = 1")).toString(),
              QStringLiteral("text"));
    EXPECT_EQ(one(QStringLiteral("select id from tb_question where rowid = 1")).toString(), ids.at(0));
    // Without a primary key, the unique constraint alone must reject a second row with ids.at(1).
    EXPECT_THROW(db.exec(QStringLiteral("insert into tb_question (id) values (?)"), {ids.at(1)}), DbError);

    // "select *" carries no rowid column, so exports and copies by column name
    // never write one; the list query names it explicitly.
    SqlStatement all(db, QStringLiteral("select * from tb_question"));
    // select * must list exactly the expected columns, rowid not among them.
    EXPECT_EQ(joined(all.columnNames()), joined(columnsOf(expectedTables().at(9))));
    const QList<QStringList> listed =
        rows(db,
             QStringLiteral("SELECT [rowid],a.[id],a.[lvl],a.[description],a.[captureDate],a.[packId],a.[posId],"
                            "a.[quesType],a.[reason],a.[remark],a.[tmp1],a.[tmp2],a.[tmp3] FROM [tb_question] a "
                            "where packId = ? order by a.[PosID]"),
             {QString::fromUtf8(DefaultDirectoryId)});
    ASSERT_EQ(listed.size(), 3);
    // Ordering by posId puts ids.at(2) first, since it is the smallest text. It was written third,
    // so its rowid is "3".
    EXPECT_EQ(listed.at(0).at(0), QStringLiteral("3")); // smallest posId, written last
    EXPECT_EQ(listed.at(0).at(1), ids.at(2));
}

// Exactly one note, one category and one pack are seeded, and the defaults refer to them.
TEST_F(SchemaTest, HoldsTheRowsTheDefaultsPointTo)
{
    const QList<QStringList> note =
        rows(db, QStringLiteral("select id, pack, title, leiXing, riqi_c, riqi_u from tb_note"));
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note.at(0).at(0), QStringLiteral("1"));
    EXPECT_EQ(note.at(0).at(1), QStringLiteral("默认"));
    EXPECT_FALSE(note.at(0).at(2).trimmed().isEmpty());
    EXPECT_EQ(note.at(0).at(3), QStringLiteral("0"));
    // Columns 4 and 5 are the creation and update dates. Both must parse as yyyy-MM-dd.
    for (int i : {4, 5})
        EXPECT_TRUE(QDate::fromString(note.at(0).at(i), QStringLiteral("yyyy-MM-dd")).isValid())
            << note.at(0).at(i).toStdString();

    const QList<QStringList> category = rows(db, QStringLiteral("select id, NianJi, XueQi, XueKe, title from tb_category"));
    ASSERT_EQ(category.size(), 1);
    EXPECT_EQ(joined(category.at(0)),
              joined({QString::fromUtf8(DefaultCategoryId), QStringLiteral("初二"), QStringLiteral("上学期"),
                      QStringLiteral("英语"), QStringLiteral("初二上学期英语")}));
    // The category is found the way the save options look it up.
    EXPECT_EQ(one(QStringLiteral("select id from tb_category where nianji=? and xueqi=? and xueke=?"),
                  {QStringLiteral("初二"), QStringLiteral("上学期"), QStringLiteral("英语")})
                  .toString(),
              QString::fromUtf8(DefaultCategoryId));

    const QList<QStringList> dir = rows(db, QStringLiteral("select id, PID, cateId, title from tb_pack"));
    ASSERT_EQ(dir.size(), 1);
    EXPECT_EQ(dir.at(0).at(0), QString::fromUtf8(DefaultDirectoryId));
    // PID "-1" makes the seeded pack a top-level entry, and its cateId points to the seeded
    // category.
    EXPECT_EQ(dir.at(0).at(1), QStringLiteral("-1"));
    EXPECT_EQ(dir.at(0).at(2), QString::fromUtf8(DefaultCategoryId));
    EXPECT_FALSE(dir.at(0).at(3).trimmed().isEmpty());

    // Nothing else is seeded.
    for (const char* empty : {"tb_noteWord", "tb_notePhrase", "tb_noteSentence", "tb_word", "tb_past",
                              "tb_wordChange", "tb_QuickChi2Eng", "tb_ShortEssay", "tb_question", "tb_plan"})
        EXPECT_EQ(one(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(empty))).toInt(), 0) << empty;
}

// The ids fall (id9, id8, id7) and the words are not sorted. Each note row is followed by a row of
// note "M", so an index ordering by id or oText would return kiwi, apple, pear or apple, kiwi,
// pear instead of pear, apple, kiwi.
TEST_F(SchemaTest, ItemsOfANoteComeBackInTheOrderTheyWereWritten)
{
    // The item queries have no ORDER BY; the per-note index must not reorder them.
    const QStringList words = {QStringLiteral("pear"), QStringLiteral("apple"), QStringLiteral("kiwi")};
    int n = 0;
    for (const QString& w : words) {
        db.exec(QStringLiteral("insert into tb_noteWord (id, noteId, oText, level) values (?, ?, ?, 1)"),
                {QStringLiteral("id%1").arg(9 - n), QStringLiteral("N"), w});
        db.exec(QStringLiteral("insert into tb_noteWord (id, noteId, oText, level) values (?, ?, ?, 1)"),
                {QStringLiteral("other%1").arg(n), QStringLiteral("M"), QStringLiteral("aaa")});
        ++n;
    }
    QStringList got;
    // The table name is written in mixed case on purpose, as in the program's queries. SQLite
    // matches table names without regard to case.
    for (const QStringList& row : rows(db, QStringLiteral("select * from TB_NoteWord where noteId = ?"), {QStringLiteral("N")}))
        got << row.at(2);
    EXPECT_EQ(joined(got), joined(words));
}

// A lookup the program runs often, with the tables it must not scan whole.
struct Lookup {
    const char* sql;
    QVariantList params;
};

// Each query is the program's own text, spelling and case unchanged, so the plan tested is the one
// the program gets.
TEST_F(SchemaTest, FrequentLookupsUseAnIndex)
{
    const QString g = QStringLiteral("go");
    const std::vector<Lookup> lookups = {
        {"select * from TB_NoteWord where noteId = ?", {g}},
        {"select * from TB_NotePhrase where noteId = ?", {g}},
        {"select * from TB_NoteSentence where noteId = ?", {g}},
        {"select oText,tText,ciXing from tb_noteWord where glText=? and oText<>? group by oText,tText,ciXing order by oText",
         {g, g}},
        {"select oText,tText from tb_notePhrase where glText=? or glText1=? group by oText,tText order by oText", {g, g}},
        {"select oText,tText from tb_noteSentence where glText1=? or glText2=? or glText3=? or (gltext1 in (select "
         "b.oText from tb_notePhrase b where b.gltext=?)) or (gltext2 in (select b.oText from tb_notePhrase b where "
         "b.gltext=?)) or (gltext3 in (select b.oText from tb_notePhrase b where b.gltext=?)) group by oText,tText "
         "order by oText",
         {g, g, g, g, g, g}},
        {"select oText,tText,ciXing from tb_noteWord where glText in (?) or oText in (?) group by oText,tText,ciXing "
         "order by oText",
         {g, g}},
        {"select oText,tText from tb_notePhrase where oText in (?) or GLText in (?) or GLText1 in (?) group by "
         "oText,tText order by oText",
         {g, g, g}},
        {"select * from tb_notePhrase where oText=?", {g}},
        {"select * from tb_noteSentence where oText=?", {g}},
        {"select * from tb_word where otext =?", {g}},
        {"select * from tb_word where oText like ? order by oText", {QStringLiteral("ap%")}},
        {"select * from tb_past where otext = ?", {g}},
        {"select * from tb_wordChange where ctext=?", {g}},
        {"select * from tb_wordChange where otext=?", {g}},
        {"select * from tb_wordChange where otext = ? and ctext=?", {g, g}},
        {"select * from tb_question where id = ?", {g}},
        {"select * from tb_question a where packId = ? order by a.PosID", {g}},
        {"select * from tb_question a where packId in (select id from tb_pack where cateId in (?)) order by a.PosID",
         {g}},
        {"select * from tb_question a where id in (?, ?) order by a.PosID", {g, g}},
        {"select * from tb_category where nianji=? and xueqi=? and xueke=?", {g, g, g}},
        {"select * from tb_Pack where cateId = ?", {g}},
        {"select * from tb_plan where id in (?)", {g}},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.sql);
        // Each row of explain query plan ends in a detail text. A step starting with "SCAN TABLE"
        // reads the whole table and fails the test, while index searches pass.
        const QList<QStringList> plan = rows(db, QStringLiteral("explain query plan ") + QString::fromUtf8(l.sql), l.params);
        ASSERT_FALSE(plan.isEmpty());
        for (const QStringList& step : plan) {
            const QString detail = step.last();
            if (detail.startsWith(QStringLiteral("SCAN TABLE")))
                ADD_FAILURE() << "whole table scanned: " << detail.toStdString();
        }
    }
}

// The database tool, run as the install step runs it.
class MakeDatabaseTool : public ::testing::Test {
protected:
    // exitCode stays -1 when the tool timed out, crashed or could not start.
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The tool is found under the build directory given by TOLVARN_BUILD_DIR.
    static QString tool() { return qEnvironmentVariable("TOLVARN_BUILD_DIR") + QStringLiteral("/tools/tolvarn-mkdb"); }

    // The key variable is first removed from the inherited environment and set only when a key is
    // given. A key in the developer's own environment therefore never changes the result.
    Result run(const QStringList& args, const QByteArray& key = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TOLVARN_DB_KEY"));
        if (!key.isEmpty())
            env.insert(QStringLiteral("TOLVARN_DB_KEY"), QString::fromUtf8(key));
        p.setProcessEnvironment(env);
        // A relative name would be created here.
        p.setWorkingDirectory(dir.path());
        p.start(tool(), args);
        Result r;
        // Waits up to 60 seconds. Output is read only after a normal exit.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Opening must succeed with key, and the seeded note must read back, which shows the schema
    // and its rows were applied.
    static void expectOpensWith(const QString& fileName, const QByteArray& key)
    {
        SqlConnection c;
        ASSERT_NO_THROW(c.open(fileName, key));
        EXPECT_EQ(c.scalar(QStringLiteral("select pack from tb_note where id = ?"), {QStringLiteral("1")}).toString(),
                  QStringLiteral("默认"));
    }

    // Without the built tool every test here would fail for an unrelated reason, so the path is
    // checked first and shown.
    void SetUp() override { ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString(); }

    // Each test's own empty directory, also used as the tool's working directory.
    QTemporaryDir dir;
};

TEST_F(MakeDatabaseTool, CreatesAnEncryptedDatabaseWithTheKeyFromTheEnvironment)
{
    const QString db = dir.filePath(QStringLiteral("Tolvarn_3.db"));
    const Result r = run({db, schemaPath()}, QByteArray("another key 123"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A plain SQLite file begins with the "SQLite format 3" header, so its absence shows the file
    // is encrypted. Opening with the default key must then fail.
    EXPECT_FALSE(fileBytes(db).startsWith(QByteArray("SQLite format 3"))); // not a plain database
    expectOpensWith(db, QByteArray("another key 123"));
    SqlConnection wrong;
    EXPECT_THROW(wrong.open(db, QByteArray(DefaultDatabaseKey)), DbError);
}

TEST_F(MakeDatabaseTool, UsesTheDefaultKeyAndTheSchemaBesideItself)
{
    const QString db = dir.filePath(QStringLiteral("Tolvarn_3.db"));
    // Only the database path is passed and no key variable is set. The file must still be created
    // and open with DefaultDatabaseKey.
    const Result r = run({db});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectOpensWith(db, QByteArray(DefaultDatabaseKey));
}

// Four kinds of existing path are tried: a real database with a row added, an empty file, a file
// of junk and a dangling symbolic link. Each must be refused with exit code 1 and a message that
// the file already exists, and its bytes and modification time must stay the same.
TEST_F(MakeDatabaseTool, LeavesAnExistingFileUntouched)
{
    TempAppPath app;
    const QString existingDb = app.createDatabase();
    {
        SqlConnection c;
        c.open(existingDb, QByteArray(DefaultDatabaseKey));
        c.exec(QStringLiteral("insert into tb_word (id, oText) values (?, ?)"), {QStringLiteral("w1"), QStringLiteral("apple")});
    }
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    const QString junk = dir.filePath(QStringLiteral("junk.db"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QFile g(junk);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("not a database");
    }
    const QString link = dir.filePath(QStringLiteral("dangling.db"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere.db")), link));

    for (const QString& file : {existingDb, empty, junk, link}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = fileBytes(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        const Result r = run({file, schemaPath()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("已存在"))) << r.err.toStdString();
        EXPECT_EQ(fileBytes(file), before);
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    }
    // The dangling link was not followed, so its target was never created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere.db"))));
    SqlConnection c;
    c.open(existingDb, QByteArray(DefaultDatabaseKey));
    EXPECT_EQ(c.scalar(QStringLiteral("select oText from tb_word where id = ?"), {QStringLiteral("w1")}).toString(),
              QStringLiteral("apple"));
}

// A missing schema file and one whose second statement fails must both end with exit code 1 and an
// error text. No database file may remain, even though the broken schema's first table could be
// created.
TEST_F(MakeDatabaseTool, LeavesNoDatabaseBehindWhenTheSchemaFails)
{
    const QString broken = dir.filePath(QStringLiteral("broken.sql"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE tb_a (id TEXT);\nCREATE TABLE oops (;\n");
    }
    struct Case {
        const char* what;
        QStringList args;
    };
    const QString db = dir.filePath(QStringLiteral("Tolvarn_3.db"));
    for (const Case& c : {Case{"missing schema", {db, dir.filePath(QStringLiteral("missing.sql"))}},
                          Case{"broken schema", {db, broken}}}) {
        SCOPED_TRACE(c.what);
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_FALSE(r.err.trimmed().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(db)); // a later run can still create it
    }
    // With no arguments at all, the exit code is 2, kept apart from the failures above.
    EXPECT_EQ(run({}).exitCode, 2);
}

} // namespace

// An option, or a call without a file, gets the usage line and creates nothing;
// a file whose name starts with "-" is still reachable after "--".
TEST_F(MakeDatabaseTool, OptionsAndMissingArgumentsGetTheUsageAndCreateNothing)
{
    // The exact usage text the tool must print.
    const QString usage = QStringLiteral("用法：tolvarn-mkdb <数据库文件> [<schema.sql>]");
    const struct {
        QStringList args;
        int exitCode;
        QString firstErrorLine;
    } cases[] = {
        {{QStringLiteral("--help")}, 0, QString()},
        {{QStringLiteral("-h")}, 0, QString()},
        {{QStringLiteral("--help"), QStringLiteral("x.db")}, 0, QString()},
        {{}, 2, QStringLiteral("缺少数据库文件。")},
        {{QStringLiteral("--")}, 2, QStringLiteral("缺少数据库文件。")},
        {{QStringLiteral("--force"), QStringLiteral("x.db")}, 2, QStringLiteral("未知选项：--force")},
        {{QStringLiteral("x.db"), QStringLiteral("-v")}, 2, QStringLiteral("未知选项：-v")},
        {{QStringLiteral("x.db"), schemaPath(), QStringLiteral("y")}, 2, QStringLiteral("参数过多：y")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Help exits 0 with the usage at the start of standard output and nothing on standard
        // error. Errors exit 2 and write the error line, then the usage, to standard error only.
        if (c.exitCode == 0) {
            EXPECT_TRUE(r.out.startsWith(usage)) << r.out.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.err, c.firstErrorLine + QLatin1Char('\n') + usage + QLatin1Char('\n'));
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        // The working directory is dir, so a relative "x.db" would appear here. The directory must
        // stay empty after every case.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // After "--", "-odd.db" is taken as the file name, not an option, and the database is created
    // under that name in dir.
    const Result dashed = run({QStringLiteral("--"), QStringLiteral("-odd.db"), schemaPath()});
    ASSERT_EQ(dashed.exitCode, 0) << dashed.err.toStdString();
    expectOpensWith(dir.filePath(QStringLiteral("-odd.db")), QByteArray(DefaultDatabaseKey));
}
