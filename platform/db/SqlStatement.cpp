/*
 * Prepares exactly one SQL statement on a connection's open handle, binds QVariant values to its
 * '?' parameters by type, steps through its rows and turns each column back into a QVariant. Every
 * SQLite failure is turned into a DbError carrying the statement text, and a failed step resets
 * the statement so it can run again. The destructor finalizes the statement.
 */
#include "platform/db/SqlStatement.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqliteError.h"

#include <QDate>
#include <QDateTime>

#include <sqlcipher/sqlite3.h>

SqlStatement::SqlStatement(SqlConnection& connection, const QString& sql)
    : m_connection(connection)
    , m_sql(sql)
{
    // A closed connection has no handle, so nothing is prepared and DbError is thrown.
    sqlite3* db = connection.handle();
    if (!db)
        throw DbError(QStringLiteral("数据库未打开。"));
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // The byte size is passed, and tail is left pointing just past the first statement.
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, sql);
    // Text made only of blanks or comments prepares without error but gives no statement.
    if (!m_stmt)
        throw DbError(QStringLiteral("SQL 语句是空的。"));
    // A second statement would be silently ignored; comments and blanks may follow.
    if (tail && *tail) {
        sqlite3_stmt* rest = nullptr;
        rc = sqlite3_prepare_v2(db, tail, -1, &rest, nullptr);
        // A tail that fails to prepare also counts as more text, so text such as "select 1;
        // garbage" is refused rather than run in part.
        const bool more = rc != SQLITE_OK || rest;
        sqlite3_finalize(rest);
        if (more) {
            // The constructor is throwing, so the destructor will not run; the statement must be
            // finalized here.
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError(QStringLiteral("一次只能执行一条 SQL 语句。\n%1").arg(sql));
        }
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqlStatement::bind(int index, const QVariant& value)
{
    // SQLite numbers parameters from 1, so bind(0, …) fills the first '?'.
    const int n = index + 1;
    int rc = SQLITE_OK;
    // Both an invalid QVariant and a typed null bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, n);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // A bool is stored as the integer 0 or 1.
            rc = sqlite3_bind_int64(m_stmt, n, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, n, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, n, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // A null pointer would bind NULL; an empty blob stays an empty blob.
            rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(m_stmt, n, 0)
                                 : sqlite3_bind_blob(m_stmt, n, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            // A date-time binds only its day; the time of day is dropped.
            const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
            // An invalid date binds NULL rather than empty text.
            if (!date.isValid()) {
                rc = sqlite3_bind_null(m_stmt, n);
                break;
            }
            const QByteArray text = date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is destroyed when the case
            // ends.
            rc = sqlite3_bind_text(m_stmt, n, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Other types are stored as their string form; a type with no string conversion is
            // refused with its type name.
            if (value.typeId() != QMetaType::QString && !value.canConvert<QString>())
                throw DbError(QStringLiteral("不能把类型为 %1 的值存入数据库。").arg(QString::fromLatin1(value.typeName())));
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, n, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throwSqliteError(m_connection.handle(), rc, m_sql);
}

void SqlStatement::bindAll(const QVariantList& values)
{
    // The count is checked before anything is bound, so a mismatched list leaves every parameter
    // untouched.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (values.size() != expected)
        throw DbError(QStringLiteral("SQL 语句需要 %1 个参数，给出了 %2 个。\n%3").arg(expected).arg(values.size()).arg(m_sql));
    for (int i = 0; i < values.size(); ++i)
        bind(i, values.at(i));
}

bool SqlStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Leave the statement ready to run again after an error.
    const DbError error = sqliteError(m_connection.handle(), rc, m_sql);
    // The error is built first, because reset could change the connection's current error message.
    sqlite3_reset(m_stmt);
    throw error;
}

void SqlStatement::exec()
{
    // Any rows the statement returns are stepped over and discarded.
    while (next()) {
    }
}

void SqlStatement::reset()
{
    // Bound values remain, so the next next() runs the statement again from the start with the
    // same parameters.
    sqlite3_reset(m_stmt);
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqlStatement::columnName(int column) const
{
    // An out-of-range column throws instead of reaching SQLite.
    if (column < 0 || column >= columnCount())
        throw DbError(QStringLiteral("没有第 %1 列。").arg(column));
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QStringList SqlStatement::columnNames() const
{
    QStringList names;
    const int count = columnCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
    return names;
}

QVariant SqlStatement::value(int column) const
{
    if (column < 0 || column >= columnCount())
        throw DbError(QStringLiteral("没有第 %1 列。").arg(column));
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        // Every integer comes back as qint64, whatever the column's declared type.
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        // The byte count is passed because the text may contain NUL bytes.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        // A zero-length blob returns a non-null empty QByteArray, so it stays distinct from NULL's
        // invalid QVariant, matching how bind stores an empty blob.
        return QVariant(size > 0 ? QByteArray(data, size) : QByteArray(""));
    }
    default:
        return {};
    }
}

QVariant SqlStatement::value(const QString& column) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        // The search is linear, and with duplicate column names the first match wins.
        if (QString::fromUtf8(sqlite3_column_name(m_stmt, i)).compare(column, Qt::CaseInsensitive) == 0)
            return value(i);
    }
    throw DbError(QStringLiteral("查询结果中没有字段 %1。").arg(column));
}
