/*
 * Turns a failed SQLite call into a DbError. The user-facing message is chosen from the primary
 * result code (the low eight bits), SQLite's own text follows it, and for SQLITE_ERROR the
 * statement text is added too.
 */
#include "platform/db/SqliteError.h"

#include <sqlcipher/sqlite3.h>

DbError sqliteError(sqlite3* db, int rc, const QString& sql)
{
    // Without a handle, the code passed in is used, and only its generic text is available.
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    QString text;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("数据库被锁定（可能正被其他程序使用），请稍后再试。");
        break;
    case SQLITE_CONSTRAINT:
        // The extended codes separate a duplicate key from other constraint failures such as NOT
        // NULL.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            text = QStringLiteral("记录重复，不能保存。");
        else
            text = QStringLiteral("数据不符合数据库的约束，不能保存。");
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        text = QStringLiteral("数据库文件已损坏或不是本程序的数据库。");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("数据库是只读的，不能写入。");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("磁盘已满，不能写入数据库。");
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        text = QStringLiteral("读写数据库文件失败。");
        break;
    default:
        text = QStringLiteral("数据库操作失败。");
        break;
    }
    text += QLatin1Char('\n') + detail;
    // The statement helps only where it is itself at fault.
    if (!sql.isEmpty() && (code & 0xff) == SQLITE_ERROR)
        text += QLatin1Char('\n') + (sql.size() > 500 ? sql.left(500) + QStringLiteral("...") : sql);
    return DbError(text, code);
}

void throwSqliteError(sqlite3* db, int rc, const QString& sql)
{
    throw sqliteError(db, rc, sql);
}
