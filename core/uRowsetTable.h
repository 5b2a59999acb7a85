#pragma once

#include "platform/rowset/RowsetColumn.h"

class SqlConnection;

// A database table seen as an XML rowset: its columns and how statements name them.

// The rowset type of a column declared with that type, by SQLite's affinity
// rules (INT integer, BLOB binary, REAL/FLOA/DOUB float, else text).
RowsetType RowsetTypeOfDeclared(const QString& declared);
// The table's real columns in table order. The table name is the program's
// own, never outside input.
RowsetColumns TableRowsetColumns(SqlConnection& connection, const QString& table);
// The column of that name, letter case ignored, or -1.
int FindRowsetColumn(const RowsetColumns& columns, const QString& name);
// A column name quoted for a statement ("a""b").
QString QuotedSqlName(const QString& name);
