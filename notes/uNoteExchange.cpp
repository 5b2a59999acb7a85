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
#include "platform/rowset/RowsetXmlReader.h"
#include "platform/rowset/RowsetXmlWriter.h"
#include "platform/shell/Shell.h"
#include "platform/zip/SafeExtract.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipExtractor.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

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

// One document of an import, read whole and checked against its table.
struct TableRows {
    QString table;
    QStringList columns; // the table's spelling of each file column
    QList<QVariantList> rows;
    QStringList ids;
    bool hasPack = true;
};

[[noreturn]] void refuse(const QString& entry, const QString& why)
{
    throw NoteExchangeError(QStringLiteral("%1 不是有效的笔记交换内容：%2").arg(entry, why));
}

TableRows readWorkingFile(SqlConnection& connection, int i)
{
    const QString entry = NoteExchangeEntries.at(i);
    TableRows result;
    result.table = QString::fromLatin1(Tables[i]);
    const RowsetColumns table = TableRowsetColumns(connection, result.table);
    QFile file(workingFile(i));
    if (!file.open(QIODevice::ReadOnly))
        throw NoteExchangeError(QStringLiteral("无法读取文件 %1：%2").arg(shown(file.fileName()), file.errorString()));
    try {
        RowsetXmlReader reader(&file);
        const RowsetColumns columns = reader.readHeader();
        QSet<QString> seen;
        for (const RowsetColumn& column : columns) {
            const int at = FindRowsetColumn(table, column.name);
            if (at < 0)
                refuse(entry, QStringLiteral("表中没有列 %1。").arg(column.name));
            if (seen.contains(table.at(at).name))
                refuse(entry, QStringLiteral("列 %1 出现了两次。").arg(column.name));
            seen.insert(table.at(at).name);
            result.columns.append(table.at(at).name);
        }
        const int idColumn = FindRowsetColumn(columns, QStringLiteral("id"));
        if (idColumn < 0)
            refuse(entry, QStringLiteral("缺少列 id。"));
        result.hasPack = FindRowsetColumn(columns, QStringLiteral("pack")) >= 0;
        QSet<QString> ids;
        QVariantList values;
        while (reader.readRow(values)) {
            const QString id = values.at(idColumn).toString();
            if (id.isEmpty())
                refuse(entry, QStringLiteral("第 %1 行没有编号（id）。").arg(result.rows.size() + 1));
            if (ids.contains(id))
                refuse(entry, QStringLiteral("编号 %1 出现了两次。").arg(id));
            ids.insert(id);
            result.ids.append(id);
            result.rows.append(values);
        }
    } catch (const RowsetError& error) {
        refuse(entry, error.message());
    }
    return result;
}

void mergeRows(SqlConnection& connection, const TableRows& t)
{
    QStringList quoted;
    for (const QString& name : t.columns)
        quoted.append(QuotedSqlName(name));
    SqlStatement remove(connection, QStringLiteral("delete from %1 where id=?").arg(t.table));
    SqlStatement insert(connection, QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(t.table, quoted.join(QLatin1Char(',')),
                                            QStringList(t.columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (int r = 0; r < t.rows.size(); ++r) {
        remove.reset();
        remove.bind(0, t.ids.at(r));
        remove.exec();
        insert.reset();
        insert.bindAll(t.rows.at(r));
        insert.exec();
    }
}

// Refuses an archive whose entries would unpack to more than an exchange
// file can sensibly hold, before anything is written.
void checkEntrySizes(const QString& archiveName)
{
    ZipExtractor archive(archiveName);
    for (const ZipEntry& entry : archive.entries()) {
        if (entry.size < 0 || entry.size > NoteExchangeMaxEntryBytes)
            throw NoteExchangeError(
                QStringLiteral("压缩文件 %1 中的 %2 过大，不是笔记交换文件。").arg(shown(archiveName), entry.name));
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
    checkEntrySizes(archiveName);
    ClearNoteWorkingFiles();
    const QString folder = QFileInfo(workingFile(0)).absolutePath();
    QDir().mkpath(folder);
    SafeExtract(archiveName, folder, NoteExchangeEntries, NoteExchangeEntries);

    QList<TableRows> tables;
    for (int i = 0; i < 4; ++i)
        tables.append(readWorkingFile(connection, i));

    QString pack;
    TableRows& notes = tables[0];
    if (!notes.hasPack && !notes.rows.isEmpty()) {
        pack = askPack ? askPack() : QString();
        if (pack.isEmpty())
            pack = QString::fromUtf8(ExternalImportPack);
        notes.columns.append(QStringLiteral("pack"));
        for (QVariantList& row : notes.rows)
            row.append(pack);
    }

    SqlTransaction transaction(connection);
    for (const TableRows& t : std::as_const(tables))
        mergeRows(connection, t);
    transaction.commit();

    TNoteImport result;
    result.NoteIds = tables[0].ids;
    result.Words = int(tables[1].rows.size());
    result.Phrases = int(tables[2].rows.size());
    result.Sentences = int(tables[3].rows.size());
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
