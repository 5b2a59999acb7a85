#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class SqlConnection;
struct sqlite3_stmt;

// A prepared statement. Values are always bound, never formatted into the text.
// A QDate or QDateTime is bound as "yyyy-MM-dd" text; a null QVariant as NULL.
class SqlStatement {
public:
    SqlStatement(SqlConnection& connection, const QString& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    void bind(int index, const QVariant& value); // 0-based
    void bindAll(const QVariantList& values);
    // Steps once; true while a row is ready.
    bool next();
    // Steps until done (statements without rows).
    void exec();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QStringList columnNames() const;
    // INTEGER -> qint64, REAL -> double, TEXT -> QString, BLOB -> QByteArray, NULL -> null.
    QVariant value(int column) const;
    // Column looked up without regard to case; throws DbError when unknown.
    QVariant value(const QString& column) const;

private:
    SqlConnection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};
