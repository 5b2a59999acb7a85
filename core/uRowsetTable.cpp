#include "core/uRowsetTable.h"

#include "platform/db/SqlStatement.h"

RowsetType RowsetTypeOfDeclared(const QString& declared)
{
    const QString type = declared.toUpper();
    // Checked first, as in SQLite: "FLOATING POINT" contains INT and counts as Integer. CHAR,
    // TEXT, CLOB and an empty declaration all fall through to String.
    if (type.contains(QLatin1String("INT")))
        return RowsetType::Integer;
    if (type.contains(QLatin1String("BLOB")))
        return RowsetType::Binary;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
        return RowsetType::Float;
    return RowsetType::String;
}

RowsetColumns TableRowsetColumns(SqlConnection& connection, const QString& table)
{
    RowsetColumns columns;
    // One row per column in table order; a table that does not exist yields no rows and so an
    // empty list.
    SqlStatement info(connection, QStringLiteral("pragma table_info(%1)").arg(QuotedSqlName(table)));
    while (info.next())
        columns.append({info.value(QStringLiteral("name")).toString(),
            RowsetTypeOfDeclared(info.value(QStringLiteral("type")).toString())});
    return columns;
}

int FindRowsetColumn(const RowsetColumns& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString QuotedSqlName(const QString& name)
{
    // Each inner quote is doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
