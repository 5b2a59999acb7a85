#include "core/uRequiredTables.h"

#include "platform/db/SqlConnection.h"

const QStringList& RequiredTables()
{
    static const QStringList tables {QStringLiteral("tb_note"), QStringLiteral("tb_noteWord"),
        QStringLiteral("tb_notePhrase"), QStringLiteral("tb_noteSentence"), QStringLiteral("tb_word"),
        QStringLiteral("tb_past"), QStringLiteral("tb_wordChange"), QStringLiteral("tb_QuickChi2Eng"),
        QStringLiteral("tb_ShortEssay"), QStringLiteral("tb_question"), QStringLiteral("tb_category"),
        QStringLiteral("tb_pack"), QStringLiteral("tb_plan")};
    return tables;
}

QStringList MissingTables(SqlConnection& connection)
{
    QStringList missing;
    for (const QString& table : RequiredTables()) {
        const QVariant found = connection.scalar(
            QStringLiteral("select count(*) from sqlite_master where type='table' and name=? collate nocase"), {table});
        if (found.toInt() == 0)
            missing.append(table);
    }
    return missing;
}
