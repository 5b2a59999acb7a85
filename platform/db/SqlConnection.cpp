#include "platform/db/SqlConnection.h"

#include "platform/db/DbError.h"
#include "platform/db/PageKey.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqliteError.h"
#include "platform/error/ShownFileName.h"
#include "platform/error/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace {

// Long enough for another writer's short transaction to finish, short enough
// that a database held by another program is reported while the user waits.
constexpr int BusyTimeoutMs = 3000;

void applyKey(sqlite3* db, const QByteArray& key)
{
    const int rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc);
}

} // namespace

SqlConnection::SqlConnection() = default;

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::open(const QString& fileName, const QByteArray& key)
{
    openWith(fileName, key, "select count(*) from sqlite_master");
}

void SqlConnection::checkFirstPage(const QString& fileName, const QByteArray& key)
{
    // The header value needs no schema: only page 1 is read and decrypted.
    // Without writable_schema SQLite calls a file shorter than its header
    // says malformed; with it, the short file is taken as it is.
    SqlConnection connection;
    connection.openWith(fileName, key, "PRAGMA writable_schema=ON; PRAGMA user_version");
}

void SqlConnection::openWith(const QString& fileName, const QByteArray& key, const char* probe)
{
    // Copies: reopen() passes our own members.
    const QString file = fileName;
    const QByteArray fileKey = key;
    close();
    // Remembered even when opening fails, so that reopen() can try again.
    m_fileName = file;
    m_key = fileKey;

    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(ShownFileName(file)), SQLITE_CANTOPEN);
    if (!info.isFile())
        throw DbError(QStringLiteral("数据库文件不存在：%1\n这是一个文件夹。").arg(ShownFileName(file)), SQLITE_CANTOPEN);
    const QString notOurs = QStringLiteral("无法打开数据库（密钥错误或文件不是本程序的数据库）：%1").arg(ShownFileName(file));
    // SQLite takes an empty file for an empty database; ours never is.
    if (info.size() == 0)
        throw DbError(notOurs + QStringLiteral("\n文件是空的。"), SQLITE_NOTADB);
    // SQLCipher takes an empty key without a word and then reports "not an error".
    if (fileKey.isEmpty())
        throw DbError(QStringLiteral("无法打开数据库：%1\n数据库密钥是空的。").arg(ShownFileName(file)), SQLITE_NOTADB);

    const auto openHandle = [&file] {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            const QString detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            sqlite3_close_v2(db);
            throw DbError(QStringLiteral("无法打开数据库文件：%1\n%2").arg(ShownFileName(file), detail), rc);
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        return db;
    };
    // A wrong key is only found at the first read.
    const auto keyAndProbe = [probe](sqlite3* db, const QByteArray& keyText) {
        try {
            applyKey(db, keyText);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
        return sqlite3_exec(db, probe, nullptr, nullptr, nullptr);
    };

    // Deriving the key is most of an open's time, and ours is faster than the
    // library's. Where ours does not fit the file (other settings, a wrong
    // key, not our database) the library derives it from the passphrase, so
    // that a failure keeps its own text; a locked file is not tried twice.
    sqlite3* db = openHandle();
    const QByteArray raw = rawPageKey(file, fileKey);
    int rc = raw.isEmpty() ? SQLITE_NOTADB : keyAndProbe(db, raw);
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    if (rc != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
        sqlite3_close_v2(db);
        db = openHandle();
        rc = keyAndProbe(db, fileKey);
    }
    if (rc != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        const QString detail = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            throw DbError(notOurs + QLatin1Char('\n') + detail, code);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw DbError(QStringLiteral("数据库被锁定（可能正被其他程序使用），请稍后再试：%1\n%2").arg(ShownFileName(file), detail), code);
        default:
            throw DbError(QStringLiteral("无法打开数据库：%1\n%2").arg(ShownFileName(file), detail), code);
        }
    }
    m_db = db;
}

void SqlConnection::reopen()
{
    if (m_fileName.isEmpty())
        throw DbError(QStringLiteral("没有可重新打开的数据库文件。"));
    open(m_fileName, m_key);
}

void SqlConnection::close()
{
    if (!m_db)
        return;
    // The _v2 form lets statements still alive finish on their own.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqlConnection::exec(const QString& sql, const QVariantList& params)
{
    SqlStatement statement(*this, sql);
    statement.bindAll(params);
    statement.exec();
}

void SqlConnection::execScript(const QString& script)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未打开。"));
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        throwSqliteError(m_db, rc);
}

QVariant SqlConnection::scalar(const QString& sql, const QVariantList& params)
{
    SqlStatement statement(*this, sql);
    statement.bindAll(params);
    if (!statement.next() || statement.columnCount() == 0)
        return {};
    return statement.value(0);
}

int SqlConnection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 SqlConnection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void SqlConnection::begin()
{
    exec(QStringLiteral("begin"));
}

void SqlConnection::commit()
{
    exec(QStringLiteral("commit"));
}

void SqlConnection::rollback()
{
    // SQLite ends the transaction by itself after some errors (disk full, I/O).
    if (inTransaction())
        exec(QStringLiteral("rollback"));
}

bool SqlConnection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool SqlConnection::isReadOnly() const
{
    if (!m_db)
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(m_fileName).absolutePath());
    return sqlite3_db_readonly(m_db, "main") == 1 || ::access(folder.constData(), W_OK) != 0;
}

void SqlConnection::createEncrypted(const QString& fileName, const QByteArray& key, const QString& script)
{
    if (QFileInfo::exists(fileName))
        throw DbError(QStringLiteral("数据库文件已存在，不会覆盖：%1").arg(ShownFileName(fileName)), SQLITE_CANTOPEN);
    const QByteArray path = QFile::encodeName(fileName);
    // Made empty first so that it is the owner's only from its first byte
    // (SQLite would create it with the umask's mode); SQLite's journal files
    // take the database's mode.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(QStringLiteral("无法创建数据库文件：%1\n%2").arg(ShownFileName(fileName), SystemErrorText(errno)),
            SQLITE_CANTOPEN);
    ::close(fd);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const auto fail = [&](const DbError& error) {
        sqlite3_close_v2(db);
        QFile::remove(fileName);
        QFile::remove(fileName + QStringLiteral("-journal"));
        throw error;
    };
    if (rc != SQLITE_OK)
        fail(DbError(QStringLiteral("无法创建数据库文件：%1\n%2")
                         .arg(ShownFileName(fileName), QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))),
                     rc));
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        fail(sqliteError(db, rc));
    const QByteArray body = "begin;\n" + script.toUtf8() + "\n;commit;";
    rc = sqlite3_exec(db, body.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(sqliteError(db, rc));
    sqlite3_close_v2(db);
}
