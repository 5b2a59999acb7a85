#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlConnection;

// Turns a list of ids into the text that follows "in" in a statement, with one
// bound parameter per id: "(?,?,?)". An empty list gives "()", which matches
// nothing. Above 999 ids (SQLite's limit of bound values) the ids go into a
// temporary table and the text is a sub-select of it.
class IdList {
public:
    static constexpr int MaxBoundIds = 999;
    static QString inClause(SqlConnection& connection, const QStringList& ids, QVariantList& params);
};
