/*
 * Exercises SqlConnection, SqlStatement, SqlTransaction and SqlCacheScope against a throwaway
 * encrypted database that each test builds for itself through TestDatabase, so no test sees
 * another's files. Failures are observed only through DbError: its message, which carries
 * user-facing Chinese text together with the native file path or SQLite's own wording, and its
 * code, whose low byte is compared with SQLite's primary result codes. Tests of refused opens and
 * creates snapshot the file bytes first and compare them afterwards, so a failed call must leave
 * the disk exactly as it found it.
 */
#include "tests/support/FileBytes.h"
#include "tests/support/WriteProtectedFolder.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlCacheScope.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "tests/platform/db/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <functional>

namespace {

// An ordinary SQLite database, written by the same library without a key.
void makePlainDatabase(const QString& fileName)
{
    sqlite3* db = nullptr;
    // Opened with CREATE and never given a key, so the file gets SQLite's ordinary unencrypted
    // layout; the refusal tests use it to show that a keyed open rejects such a file.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    // The row gives the file real pages beyond the header, so it is a complete, valid plain
    // database.
    ASSERT_EQ(sqlite3_exec(db, "create table t (x); insert into t values ('plain');", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST(SqlConnection, OpensWithTheRightKeyAndReopens)
{
    TestDatabase t;
    t.addItem(QStringLiteral("1"), QStringLiteral("one"));
    t.db.close();
    EXPECT_FALSE(t.db.isOpen());
    // reopen takes no arguments, so the connection must keep the file name and key from the last
    // open; a count of 1 afterwards shows the insert was committed before close.
    t.db.reopen();
    ASSERT_TRUE(t.db.isOpen());
    EXPECT_EQ(t.count(), 1);
    EXPECT_EQ(t.db.fileName(), t.fileName());
}

TEST(SqlConnection, FileIsEncrypted)
{
    TestDatabase t;
    t.addItem(QStringLiteral("1"), QStringLiteral("a name to look for"));
    t.db.close();
    // Read after close, so nothing the connection wrote is still waiting to reach the file.
    const QByteArray bytes = fileBytes(t.fileName());
    ASSERT_FALSE(bytes.isEmpty());
    // An unencrypted SQLite file begins with this header text; its absence, with neither the row
    // text nor the table name visible anywhere, shows the pages are stored encrypted.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("a name to look for"));
    EXPECT_FALSE(bytes.contains("tb_item"));
}

// One kind of file that open must refuse; a null message means the generic text in notOurs is
// expected.
struct RefusedOpen {
    const char* name;
    std::function<QString(TestDatabase&)> prepare; // returns the file to open
    QByteArray key;
    const char* message;
};

TEST(SqlConnection, RefusesFilesItCannotUse)
{
    // Expected for every case where a file exists but cannot be read as this program's database:
    // the wrong key, the plain file, the empty file and the text file.
    const QString notOurs = QStringLiteral("无法打开数据库（密钥错误或文件不是本程序的数据库）");
    const RefusedOpen cases[] = {
        {"missing file", [](TestDatabase& t) { return t.path(QStringLiteral("missing.db")); }, TestDatabase::Key,
         "数据库文件不存在"},
        {"wrong key", [](TestDatabase& t) { return t.fileName(); }, QByteArrayLiteral("not the key"), nullptr},
        {"plain SQLite file",
         [](TestDatabase& t) {
             const QString file = t.path(QStringLiteral("plain.db"));
             makePlainDatabase(file);
             return file;
         },
         TestDatabase::Key, nullptr},
        {"empty file",
         [](TestDatabase& t) {
             const QString file = t.path(QStringLiteral("empty.db"));
             QFile f(file);
             // The file is closed when f goes out of scope, leaving a file of zero length.
             f.open(QIODevice::WriteOnly);
             return file;
         },
         TestDatabase::Key, nullptr},
        {"text file",
         [](TestDatabase& t) {
             const QString file = t.path(QStringLiteral("text.db"));
             QFile f(file);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, 'x'));
             return file;
         },
         TestDatabase::Key, nullptr},
        {"folder",
         [](TestDatabase& t) {
             // A folder at the database path is expected to be reported like a missing file.
             QDir().mkpath(t.path(QStringLiteral("folder.db")));
             return t.path(QStringLiteral("folder.db"));
         },
         TestDatabase::Key, "数据库文件不存在"},
    };
    for (const RefusedOpen& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase t;
        const QString file = c.prepare(t);
        // The snapshot lets the check below prove that a refused open neither wrote to nor
        // truncated the file.
        const QByteArray before = fileBytes(file);
        SqlConnection connection;
        try {
            connection.open(file, c.key);
            // ADD_FAILURE rather than FAIL, so the loop still runs the remaining checks for this
            // case and every later case.
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            const QString expected = c.message ? QString::fromUtf8(c.message) : notOurs;
            EXPECT_TRUE(e.message().contains(expected)) << e.message().toStdString();
            // The message must name the file, in native separators, so the user can tell which
            // file was refused.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << e.message().toStdString();
        }
        EXPECT_FALSE(connection.isOpen());
        EXPECT_EQ(fileBytes(file), before) << "the file was changed";
        // For the missing file, opening must not create an empty database as a side effect.
        if (QString::fromUtf8(c.name) == QStringLiteral("missing file")) {
            EXPECT_FALSE(QFileInfo::exists(file)) << "a file was created";
        }
    }
}

TEST(SqlConnection, WrongKeyCarriesSqliteText)
{
    TestDatabase t;
    SqlConnection other;
    try {
        other.open(t.fileName(), "wrong");
        FAIL() << "opened";
    } catch (const DbError& e) {
        // The code may be an extended result code; masking with 0xff leaves the primary code.
        EXPECT_EQ(e.code() & 0xff, SQLITE_NOTADB);
        EXPECT_TRUE(e.message().contains(QStringLiteral("not a database"))) << e.message().toStdString();
    }
}

TEST(SqlConnection, LockedDatabaseIsReportedAsLocked)
{
    TestDatabase t;
    // An exclusive transaction that has also written keeps every other connection out, readers
    // included.
    t.db.exec(QStringLiteral("begin exclusive"));
    t.db.exec(QStringLiteral("insert into tb_item (id) values ('x')"));
    SqlConnection other;
    try {
        other.open(t.fileName(), TestDatabase::Key); // waits out the busy timeout
        FAIL() << "opened a database another connection holds exclusively";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("数据库被锁定"))) << e.message().toStdString();
        EXPECT_EQ(e.code() & 0xff, SQLITE_BUSY);
    }
    // Rolling back undoes the insert and releases the lock, so the second open on the same object
    // succeeds and sees 0 rows, which also shows a failed open leaves the object reusable.
    t.db.rollback();
    other.open(t.fileName(), TestDatabase::Key);
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from tb_item")).toInt(), 0);
}

TEST(SqlConnection, CreateEncryptedRefusesExistingFilesAndCleansUpFailures)
{
    TestDatabase t;
    const QByteArray before = fileBytes(t.fileName());
    // An existing file must be refused, and the snapshot then shows it was not overwritten.
    EXPECT_THROW(SqlConnection::createEncrypted(t.fileName(), TestDatabase::Key, QStringLiteral("create table x (a);")),
                 DbError);
    EXPECT_EQ(fileBytes(t.fileName()), before);

    const QString broken = t.path(QStringLiteral("broken.db"));
    try {
        SqlConnection::createEncrypted(broken, TestDatabase::Key,
                                       QStringLiteral("create table a (x); create tabel b (y);"));
        FAIL() << "a faulty script was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("syntax error"))) << e.message().toStdString();
    }
    // Neither the half-built file nor its rollback journal may be left behind.
    EXPECT_FALSE(QFileInfo::exists(broken));
    EXPECT_FALSE(QFileInfo::exists(broken + QStringLiteral("-journal")));
}

TEST(SqlConnection, ADatabaseThatCannotBeCreatedSaysWhyInChinese)
{
    TestDatabase t;
    // A regular file named aFile makes aFile/new.db point into something that is not a folder.
    writeBytes(t.path(QStringLiteral("aFile")), "not a folder");
    QDir().mkpath(t.path(QStringLiteral("locked")));
    const WriteProtectedFolder locked(t.path(QStringLiteral("locked")));
    // The locked case proves nothing unless the protection actually took hold, so the test stops
    // here otherwise.
    ASSERT_TRUE(locked.effective()) << "chattr could not make the folder immutable";
    const struct {
        QString fileName;
        QString reason;
    } cases[] = {
        {t.path(QStringLiteral("locked/new.db")), QStringLiteral("没有写入权限。")},
        {t.path(QStringLiteral("aFile/new.db")), QStringLiteral("文件夹不存在。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        try {
            SqlConnection::createEncrypted(c.fileName, TestDatabase::Key, QStringLiteral("create table x (a);"));
            ADD_FAILURE() << "created";
        } catch (const DbError& e) {
            // Exact match: fixed prefix, native path, a newline, then the reason, which differs
            // between the two cases.
            EXPECT_EQ(e.message(),
                QStringLiteral("无法创建数据库文件：%1\n%2").arg(QDir::toNativeSeparators(c.fileName), c.reason));
        }
        EXPECT_FALSE(QFileInfo::exists(c.fileName));
    }
}

TEST(SqlConnection, BoundValuesRoundTrip)
{
    TestDatabase t;
    t.db.exec(QStringLiteral("create table vals (v)")); // no affinity: types come back as bound
    QByteArray blob;
    // A blob holding each of the 256 byte values checks that no byte, the zero byte included, is
    // dropped or changed.
    for (int i = 0; i < 256; ++i)
        blob.append(char(i));
    struct Case {
        const char* name;
        QVariant bound;
        QVariant expected;
    };
    const Case cases[] = {
        {"apostrophe", QStringLiteral("it's"), QStringLiteral("it's")},
        {"injection-like text", QStringLiteral("x'); drop table vals; --"), QStringLiteral("x'); drop table vals; --")},
        {"Chinese", QStringLiteral("托尔万“引号”"), QStringLiteral("托尔万“引号”")},
        {"empty text", QStringLiteral(""), QStringLiteral("")},
        {"blob with every byte", blob, blob},
        {"empty blob", QByteArray(), QByteArray("")},
        {"int", 42, qint64(42)},
        {"int64", qint64(1) << 40, qint64(1) << 40},
        {"bool", true, qint64(1)},
        {"double", 2.5, 2.5},
        {"null", QVariant(), QVariant()},
        {"date", QDate(2024, 3, 5), QStringLiteral("2024-03-05")},
        {"date time", QDateTime(QDate(2023, 12, 31), QTime(23, 59)), QStringLiteral("2023-12-31")},
        {"invalid date", QDate(), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db.exec(QStringLiteral("delete from vals"));
        t.db.exec(QStringLiteral("insert into vals (v) values (?)"), {c.bound});
        SqlStatement select(t.db, QStringLiteral("select v, typeof(v) from vals"));
        ASSERT_TRUE(select.next());
        // The column is v, so looking it up as V shows name lookup ignores case.
        const QVariant got = select.value(QStringLiteral("V"));
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            // On a type mismatch, SQLite's typeof for the stored value is printed to show what was
            // actually written.
            EXPECT_EQ(got.typeId(), c.expected.typeId()) << select.value(1).toString().toStdString();
            EXPECT_EQ(got, c.expected);
        }
        // Exactly one row, because the table is emptied before each insert.
        EXPECT_FALSE(select.next());
    }
    // The table still exists, so the injection-like text was stored as data and never run as SQL.
    EXPECT_EQ(t.db.scalar(QStringLiteral("select count(*) from sqlite_master where name = 'vals'")).toInt(), 1);
}

TEST(SqlConnection, StatementMisuseIsRefused)
{
    TestDatabase t;
    t.addItem(QStringLiteral("1"), QStringLiteral("one"));
    // A second statement is never run silently.
    EXPECT_THROW(t.db.exec(QStringLiteral("delete from tb_item where id = ?; drop table tb_item"), {QStringLiteral("1")}),
                 DbError);
    // Neither the delete nor the drop ran, because the whole call was refused.
    EXPECT_EQ(t.count(), 1);
    // Trailing blanks and comments are fine.
    EXPECT_NO_THROW(t.db.exec(QStringLiteral("update tb_item set note = ? ; -- done\n"), {QStringLiteral("n")}));
    // Fewer values than placeholders are refused rather than bound as NULL.
    EXPECT_THROW(t.db.exec(QStringLiteral("update tb_item set note = ? where id = ?"), {QStringLiteral("only one")}),
                 DbError);
    // A statement that cannot be prepared throws.
    EXPECT_THROW(t.db.exec(QStringLiteral("select nothing from nowhere")), DbError);
    SqlStatement select(t.db, QStringLiteral("select id from tb_item"));
    ASSERT_TRUE(select.next());
    // An unknown column name and an index past the single result column both throw.
    EXPECT_THROW(select.value(QStringLiteral("name")), DbError);
    EXPECT_THROW(select.value(1), DbError);
    SqlConnection closed;
    // A connection that was never opened refuses to run anything.
    EXPECT_THROW(closed.exec(QStringLiteral("select 1")), DbError);
}

TEST(SqlConnection, ConstraintViolationIsExplained)
{
    TestDatabase t;
    t.addItem(QStringLiteral("1"), QStringLiteral("one"));
    try {
        t.addItem(QStringLiteral("1"), QStringLiteral("other"));
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        // The full extended code is kept, not only the primary constraint code.
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_TRUE(e.message().contains(QStringLiteral("记录重复"))) << e.message().toStdString();
        // The message names the offending table and column.
        EXPECT_TRUE(e.message().contains(QStringLiteral("tb_item.id"))) << e.message().toStdString();
    }
    EXPECT_EQ(t.count(), 1);
}

TEST(SqlTransaction, RollsBackUnlessCommitted)
{
    TestDatabase t;
    try {
        SqlTransaction transaction(t.db);
        t.addItem(QStringLiteral("1"), QStringLiteral("one"));
        t.addItem(QStringLiteral("2"), QStringLiteral("one")); // unique name: throws
        // Never reached; the transaction is destroyed during unwinding without a commit.
        transaction.commit();
        FAIL() << "second insert did not fail";
    } catch (const DbError&) {
    }
    // Both inserts are gone, so the rollback covered the one that had succeeded.
    EXPECT_EQ(t.count(), 0);
    EXPECT_FALSE(t.db.inTransaction());

    {
        // After commit the destructor must not roll anything back: both rows remain and no
        // transaction is left open.
        SqlTransaction transaction(t.db);
        t.addItem(QStringLiteral("1"), QStringLiteral("one"));
        t.addItem(QStringLiteral("2"), QStringLiteral("two"));
        transaction.commit();
    }
    EXPECT_EQ(t.count(), 2);
    EXPECT_FALSE(t.db.inTransaction());
}

TEST(SqlCacheScope, EnlargesTheCacheForItsScopeOnlyAndKeepsTheData)
{
    TestDatabase t;
    const auto cacheSize = [&] { return t.db.scalar(QStringLiteral("pragma cache_size")).toLongLong(); };
    // A negative cache_size is a size in KiB in SQLite; this is the value the scope must restore.
    t.db.exec(QStringLiteral("pragma cache_size=-3000"));
    try {
        SqlCacheScope cache(t.db, 32 * 1024);
        EXPECT_EQ(cacheSize(), -32 * 1024);
        SqlTransaction transaction(t.db);
        t.addItem(QStringLiteral("1"), QStringLiteral("one"));
        transaction.commit();
        // A failure after the commit: the committed row must survive while the cache size is still
        // restored by unwinding.
        throw DbError(QStringLiteral("later fault"));
    } catch (const DbError&) {
    }
    EXPECT_EQ(cacheSize(), -3000);
    // Closing and reopening shows the committed row reached the file.
    t.db.close();
    t.db.reopen();
    EXPECT_EQ(t.count(), 1);
}

TEST(SqlTransaction, NestedScopesUndoOnlyTheirOwnWrites)
{
    TestDatabase t;
    {
        SqlTransaction outer(t.db);
        t.addItem(QStringLiteral("1"), QStringLiteral("one"));
        {
            // This inner scope ends uncommitted, which must undo only id 2 while the outer
            // transaction stays open.
            SqlTransaction inner(t.db);
            t.addItem(QStringLiteral("2"), QStringLiteral("two"));
        } // not committed
        {
            SqlTransaction inner(t.db);
            t.addItem(QStringLiteral("3"), QStringLiteral("three"));
            inner.commit();
        }
        EXPECT_TRUE(t.db.inTransaction());
        outer.commit();
    }
    EXPECT_FALSE(t.db.inTransaction());
    SqlStatement select(t.db, QStringLiteral("select id from tb_item order by id"));
    QStringList ids;
    while (select.next())
        ids.append(select.value(0).toString());
    // Only ids 1 and 3 survive.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));

    // A committed inner scope still goes when its outer scope is not committed.
    {
        // Here the inner scope commits but the outer does not, so id 4 is undone and the count
        // stays at 2.
        SqlTransaction outer(t.db);
        {
            SqlTransaction inner(t.db);
            t.addItem(QStringLiteral("4"), QStringLiteral("four"));
            inner.commit();
        }
    }
    EXPECT_EQ(t.count(), 2);
}
