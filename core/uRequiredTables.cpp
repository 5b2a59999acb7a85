/*
 * Lists the tables the program needs and checks a database against that list, reading
 * sqlite_master once and comparing names without regard to letter case.
 */
#include "core/uRequiredTables.h"

#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"

const QStringList& RequiredTables()
{
    // Built on the first call and shared afterwards; this order is the order in which
    // MissingTables reports.
    static const QStringList tables {QStringLiteral("tb_note"), QStringLiteral("tb_noteWord"),
        QStringLiteral("tb_notePhrase"), QStringLiteral("tb_noteSentence"), QStringLiteral("tb_word"),
        QStringLiteral("tb_past"), QStringLiteral("tb_wordChange"), QStringLiteral("tb_QuickChi2Eng"),
        QStringLiteral("tb_ShortEssay"), QStringLiteral("tb_question"), QStringLiteral("tb_category"),
        QStringLiteral("tb_pack"), QStringLiteral("tb_plan")};
    return tables;
}

QStringList MissingTables(SqlConnection& connection)
{
    // One look at the schema, not one query per table: this runs at every start.
    QStringList present;
    // Only ordinary tables are read, so a view or index bearing a required name does not count as
    // present.
    SqlStatement tables(connection, QStringLiteral("select name from sqlite_master where type='table'"));
    while (tables.next())
        present.append(tables.value(0).toString());
    QStringList missing;
    for (const QString& table : RequiredTables()) {
        // SQLite's own names are case-blind.
        if (!present.contains(table, Qt::CaseInsensitive))
            missing.append(table);
    }
    return missing;
}
