#include "notes/uNoteExchange.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uRowsetTable.h"
#include "core/uDialogs.h"
#include "core/uWinPublic.h"
#include "platform/db/IdList.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/rowset/RowsetXmlWriter.h"
#include "platform/shell/Shell.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const char* const Tables[4] = {"tb_note", "tb_noteWord", "tb_notePhrase", "tb_noteSentence"};
// The rows of the exported notes; the ids go into "%1".
const char* const ExportSql[4] = {"select * from tb_note where id in %1 order by rowid",
    "select * from tb_noteWord where noteid in %1 order by rowid",
    "select * from tb_notePhrase where noteid in %1 order by rowid",
    "select * from tb_noteSentence where noteid in %1 order by rowid"};

QString workingFile(int i)
{
    return AppFile(QString::fromLatin1(TmpNoteFile[i]));
}

QString shown(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

void writeWorkingFile(SqlConnection& connection, int i, const QStringList& noteIds)
{
    const RowsetColumns columns = TableRowsetColumns(connection, QString::fromLatin1(Tables[i]));
    QStringList names;
    for (const RowsetColumn& column : columns)
        names.append(QuotedSqlName(column.name));
    QVariantList params;
    const QString in = IdList::inClause(connection, noteIds, params);
    QString sql = QString::fromLatin1(ExportSql[i]).arg(in);
    sql.replace(QStringLiteral("select *"), QStringLiteral("select ") + names.join(QLatin1Char(',')));
    SqlStatement rows(connection, sql);
    rows.bindAll(params);

    const QString fileName = workingFile(i);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw NoteExchangeError(QStringLiteral("无法写入文件 %1：%2").arg(shown(fileName), file.errorString()));
    RowsetXmlWriter writer(&file);
    writer.writeHeader(columns);
    QVariantList values;
    while (rows.next()) {
        values.clear();
        for (int c = 0; c < columns.size(); ++c)
            values.append(rows.value(c));
        writer.writeRow(values);
    }
    writer.finish();
    if (!file.commit())
        throw NoteExchangeError(QStringLiteral("无法写入文件 %1：%2").arg(shown(fileName), file.errorString()));
}

TNoteDocument readWorkingFile(SqlConnection& connection, int i)
{
    QFile file(workingFile(i));
    if (!file.open(QIODevice::ReadOnly))
        throw NoteExchangeError(QStringLiteral("无法读取文件 %1：%2").arg(shown(file.fileName()), file.errorString()));
    return ReadNoteDocument(&file, NoteExchangeEntries.at(i),
        TableRowsetColumns(connection, QString::fromLatin1(Tables[i])));
}

void mergeRows(SqlConnection& connection, const QString& table, const TNoteDocument& t)
{
    QStringList quoted;
    for (const QString& name : t.Columns)
        quoted.append(QuotedSqlName(name));
    SqlStatement remove(connection, QStringLiteral("delete from %1 where id=?").arg(table));
    SqlStatement insert(connection, QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(table, quoted.join(QLatin1Char(',')),
                                            QStringList(t.Columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (int r = 0; r < t.Rows.size(); ++r) {
        remove.reset();
        remove.bind(0, t.Ids.at(r));
        remove.exec();
        insert.reset();
        insert.bindAll(t.Rows.at(r));
        insert.exec();
    }
}

} // namespace

void WriteNoteWorkingFiles(SqlConnection& connection, const QStringList& noteIds)
{
    for (int i = 0; i < 4; ++i)
        writeWorkingFile(connection, i, noteIds);
}

void PackNoteWorkingFiles(const QString& archiveName)
{
    ZipWriter archive(archiveName);
    for (int i = 0; i < 4; ++i)
        archive.addFile(workingFile(i), NoteExchangeEntries.at(i));
    archive.close();
}

void ClearNoteWorkingFiles()
{
    for (int i = 0; i < 4; ++i) {
        if (QFile::exists(workingFile(i)))
            QFile::remove(workingFile(i));
    }
}

TNoteImport ImportNoteArchive(SqlConnection& connection, const QString& archiveName,
    const std::function<QString()>& askPack)
{
    ClearNoteWorkingFiles();
    const QString folder = QFileInfo(workingFile(0)).absolutePath();
    QDir().mkpath(folder);
    UnpackNoteArchive(archiveName, folder);

    QList<TNoteDocument> tables;
    for (int i = 0; i < 4; ++i)
        tables.append(readWorkingFile(connection, i));

    QString pack;
    TNoteDocument& notes = tables[0];
    if (!notes.HasPack && !notes.Rows.isEmpty()) {
        pack = askPack ? askPack() : QString();
        if (pack.isEmpty())
            pack = QString::fromUtf8(ExternalImportPack);
        notes.Columns.append(QStringLiteral("pack"));
        for (QVariantList& row : notes.Rows)
            row.append(pack);
    }

    SqlTransaction transaction(connection);
    for (int i = 0; i < 4; ++i)
        mergeRows(connection, QString::fromLatin1(Tables[i]), tables.at(i));
    transaction.commit();

    TNoteImport result;
    result.NoteIds = tables[0].Ids;
    result.Words = int(tables[1].Rows.size());
    result.Phrases = int(tables[2].Rows.size());
    result.Sentences = int(tables[3].Rows.size());
    return result;
}

bool BatchExportNotes(const QStringList& noteIds)
{
    if (noteIds.isEmpty()) {
        ShowWarning(QStringLiteral("请选择要导出的笔记！"));
        return false;
    }
    WriteNoteWorkingFiles(dmMain->conMain, noteIds);
    QString archive = dialogs().saveFileName(QString(), QString(), QStringLiteral("导出文件（*.itvr） (*.itvr)"));
    if (archive.isEmpty())
        return false;
    if (QFileInfo(archive).suffix().isEmpty())
        archive += QStringLiteral(".itvr");
    PackNoteWorkingFiles(archive);
    ShowInfo(QStringLiteral("导出成功！"));
    dialogs().pause(100);
    shell().showInFileManager(archive);
    ClearNoteWorkingFiles();
    return true;
}

TNoteImport ImportNotesFromFile(const std::function<QString()>& askPack, const std::function<void()>& refresh)
{
    const QString archive = dialogs().openFileName(QString(), QString(), QStringLiteral("导入文件（*.itvr） (*.itvr)"));
    if (archive.isEmpty())
        return {};
    const TNoteImport result = ImportNoteArchive(dmMain->conMain, archive, askPack);
    dialogs().pause(100);
    if (refresh)
        refresh();
    ShowInfo(QStringLiteral("导入成功！"));
    return result;
}
