/*
 * Exports chosen notes as an archive of four XML rowset files, one per note table, and merges such
 * an archive back into those tables by record id. On export, WriteNoteWorkingFiles checks the row
 * count and then writes each table's rows into its working file, PackNoteWorkingFiles zips the
 * four, and ClearNoteWorkingFiles removes them. Import reuses the same working files: it clears
 * them, unpacks into their folder, opens a reader on each, and merges all four into the database
 * inside one transaction. Every table-indexed array and call uses the same index, with 0 always
 * meaning the note table.
 */
#include "notes/uNoteExchange.h"

#include "core/uBackupLeftovers.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uRowsetTable.h"
#include "core/uDialogs.h"
#include "core/uWinPublic.h"
#include "platform/db/IdList.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/error/ShownFileName.h"
#include "platform/rowset/RowsetXmlWriter.h"
#include "platform/shell/Shell.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <vector>

namespace {

// Tables, ExportSql, workingFile and NoteExchangeEntries all use one index (0 note, 1 word, 2
// phrase, 3 sentence), and the code treats i == 0 as the note table throughout, so the order must
// stay the same in all of them.
const char* const Tables[4] = {"tb_note", "tb_noteWord", "tb_notePhrase", "tb_noteSentence"};
// The rows of the exported notes; the ids go into "%1".
const char* const ExportSql[4] = {"select * from tb_note where id in %1 order by rowid",
    "select * from tb_noteWord where noteid in %1 order by rowid",
    "select * from tb_notePhrase where noteid in %1 order by rowid",
    "select * from tb_noteSentence where noteid in %1 order by rowid"};

// Export and import use the same paths, so an import overwrites whatever working files an
// unfinished export left behind.
QString workingFile(int i)
{
    return AppFile(QString::fromLatin1(TmpNoteFile[i]));
}

// Why the row of document i cannot be exported, naming its note and, for a
// word, phrase or sentence, the item itself, so that it can be found and mended.
QString exportRefusal(SqlConnection& connection, int i, const RowsetColumns& columns, const QVariantList& values)
{
    // A column missing from the table gives an empty string instead of failing, so a message is
    // still built.
    const auto value = [&](const char* name) {
        const int at = FindRowsetColumn(columns, QLatin1String(name));
        return at < 0 ? QString() : values.at(at).toString();
    };
    const QString problem = RowsetXmlWriter::rowProblem(columns, values);
    // A note row is named by its own title; any other row costs one more query to find its note's
    // title through noteId.
    if (i == 0)
        return QStringLiteral("笔记“%1”无法导出：%2。请改正后再导出。").arg(value("title"), problem);
    // The empty first entry is never used, because i == 0 has already returned.
    static const char* const kinds[4] = {"", "单词", "短语", "句子"};
    const QString title =
        connection.scalar(QStringLiteral("select title from tb_note where id=?"), {value("noteId")}).toString();
    return QStringLiteral("笔记“%1”中的%2“%3”无法导出：%4。请改正后再导出。")
        .arg(title, QString::fromUtf8(kinds[i]), value("oText"), problem);
}

// Refuses notes whose rows together are more than an exchange file holds,
// before anything is written.
void checkExportRows(SqlConnection& connection, const QStringList& noteIds)
{
    qint64 rows = 0;
    // Each statement gets a fresh params list because inClause appends the bound ids to it.
    for (const char* select : ExportSql) {
        QVariantList params;
        QString sql = QString::fromLatin1(select).arg(IdList::inClause(connection, noteIds, params));
        // The export selects become count queries by text replacement, so these two strings must
        // still match ExportSql if it is edited.
        sql.replace(QStringLiteral("select *"), QStringLiteral("select count(*)"));
        sql.remove(QStringLiteral(" order by rowid"));
        rows += connection.scalar(sql, params).toLongLong();
    }
    // The total over all four tables is checked against the same bound that mergeRows applies on
    // import.
    if (rows > NoteExchangeMaxRows)
        throw NoteExchangeError(QStringLiteral("所选笔记共有 %1 条记录（笔记、单词、短语和句子），超过了笔记交换文件的上限 "
                                               "%2 条，没有导出。请分几次导出，每次少选一些笔记。")
                                    .arg(rows)
                                    .arg(NoteExchangeMaxRows));
}

void writeWorkingFile(SqlConnection& connection, int i, const QStringList& noteIds)
{
    // The header lists the table's own columns, and the select names them explicitly in that
    // order, so column c of each row lines up with header column c.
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
    // QSaveFile replaces the target only on commit, so a throw below leaves no half-written file
    // under this name.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw NoteExchangeError(QStringLiteral("无法写入文件 %1：%2").arg(ShownFileName(fileName), file.errorString()));
    RowsetXmlWriter writer(&file);
    writer.writeHeader(columns);
    QVariantList values;
    while (rows.next()) {
        values.clear();
        for (int c = 0; c < columns.size(); ++c)
            values.append(rows.value(c));
        // A row the writer cannot store becomes a message naming the note and item, so the user
        // can find and correct it.
        try {
            writer.writeRow(values);
        } catch (const RowsetError&) {
            throw NoteExchangeError(exportRefusal(connection, i, columns, values));
        }
    }
    // The document is finished before its size is checked, so the limit applies to the complete
    // file.
    writer.finish();
    if (file.size() > NoteExchangeMaxEntryBytes)
        throw NoteExchangeError(QStringLiteral("所选笔记的 %1 有 %2 MB，超过了笔记交换文件的上限 %3 MB，没有导出。"
                                               "请分几次导出，每次少选一些笔记。")
                                    .arg(NoteExchangeEntries.at(i))
                                    .arg(NoteExchangeMegabytes(file.size()))
                                    .arg(NoteExchangeMegabytes(NoteExchangeMaxEntryBytes)));
    if (!file.commit())
        throw NoteExchangeError(QStringLiteral("无法写入文件 %1：%2").arg(ShownFileName(fileName), file.errorString()));
}

// Each row of the document replaces the table's row of its id or is added;
// extra holds values for columns the document lacks (the pack of an older
// note file). Counts the rows into rows, refusing the file past the bound;
// ids, when given, receives the id of every row. The rows added get rowids
// above those the table had, in file order, which tells an id the document
// repeats from one the table held, with no memory of the ids read.
void mergeRows(SqlConnection& connection, const QString& table, TNoteDocumentReader& document,
    const QStringList& extraColumns, const QVariantList& extra, qint64& rows, const std::function<void()>& step,
    QStringList* ids)
{
    // The extra columns come after the document's columns, matching extra, which is appended after
    // each row's values.
    const QStringList columns = document.columns() + extraColumns;
    // rowid is inserted explicitly so that every merged row gets a rowid above before, in file
    // order.
    QStringList quoted{QStringLiteral("rowid")};
    for (const QString& name : columns)
        quoted.append(QuotedSqlName(name));
    // An empty table gives 0, so every rowid this merge assigns is greater than before.
    qint64 rowid = connection.scalar(QStringLiteral("select ifnull(max(rowid), 0) from %1").arg(table)).toLongLong();
    const qint64 before = rowid;
    SqlStatement find(connection, QStringLiteral("select rowid from %1 where id=?").arg(table));
    SqlStatement remove(connection, QStringLiteral("delete from %1 where rowid=?").arg(table));
    SqlStatement insert(connection, QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(table, quoted.join(QLatin1Char(',')),
                                            QStringList(quoted.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    QVariantList values;
    QString id;
    while (document.next(values, id)) {
        // rows accumulates across all four calls, so the bound covers the whole file; it is
        // checked before the row is written.
        if (++rows > NoteExchangeMaxRows)
            throw NoteExchangeError(
                QStringLiteral("导入文件中的记录超过了笔记交换文件的上限 %1 条，没有导入任何内容。").arg(NoteExchangeMaxRows));
        if (ids)
            ids->append(id);
        find.reset();
        find.bind(0, id);
        // An id already in the table is replaced by deleting its row and inserting anew, which
        // moves it to the end of stored order. Example: before is 10 and the id sits at rowid 4,
        // so it is deleted and reinserted at 11. If the document repeats that id, find returns 11,
        // which is above 10.
        if (find.next()) {
            const qint64 stored = find.value(0).toLongLong();
            // The lookup is reset so it holds no open row while that same row is deleted.
            find.reset();
            if (stored > before)
                document.refuseRepeatedId(id);
            remove.reset();
            remove.bind(0, stored);
            remove.exec();
        }
        // values now reads rowid, document columns, extra columns, in the order of quoted.
        values.prepend(++rowid);
        values.append(extra);
        insert.reset();
        insert.bindAll(values);
        insert.exec();
        // rows counts across tables, so progress fires every 256 rows overall rather than per
        // table.
        if (rows % 256 == 0)
            step();
    }
}

} // namespace

void WriteNoteWorkingFiles(SqlConnection& connection, const QStringList& noteIds)
{
    // The count is checked before any file is written, so a refused selection writes nothing.
    checkExportRows(connection, noteIds);
    // A failure at file i leaves files 0 to i-1 written.
    for (int i = 0; i < 4; ++i)
        writeWorkingFile(connection, i, noteIds);
}

void PackNoteWorkingFiles(const QString& archiveName)
{
    ZipWriter archive(archiveName);
    // Listed, so that a partial file left by a kill goes at the next start.
    const TPendingArchive pending(AppPath, archive.partialFileName());
    // Each working file is stored under the entry name at its index.
    for (int i = 0; i < 4; ++i)
        archive.addFile(workingFile(i), NoteExchangeEntries.at(i));
    archive.close();
}

void ClearNoteWorkingFiles()
{
    for (int i = 0; i < 4; ++i) {
        // Missing files are skipped, and a failed remove goes unreported.
        if (QFile::exists(workingFile(i)))
            QFile::remove(workingFile(i));
    }
}

TNoteImport ImportNoteArchive(SqlConnection& connection, const QString& archiveName,
    const std::function<QString()>& askPack, const TProgressFn& progress)
{
    // Clearing first means no file left over from an earlier run can stand in for a document this
    // archive lacks.
    ClearNoteWorkingFiles();
    // The archive is unpacked into the folder of working file 0, which the code takes to hold all
    // four.
    const QString folder = QFileInfo(workingFile(0)).absolutePath();
    QDir().mkpath(folder);
    UnpackNoteArchive(archiveName, folder);
    QStringList documentFiles;
    for (int i = 0; i < 4; ++i)
        documentFiles.append(workingFile(i));
    CheckNoteDocumentRows(archiveName, documentFiles);

    // Every document's schema is checked, and the pack asked, before anything
    // changes; the rows then go straight from the files into the transaction.
    std::vector<std::unique_ptr<QFile>> files;
    // documents is declared after files, so the readers, which hold raw pointers from file.get(),
    // are destroyed before their files.
    std::vector<std::unique_ptr<TNoteDocumentReader>> documents;
    qint64 total = 0;
    for (int i = 0; i < 4; ++i) {
        auto file = std::make_unique<QFile>(workingFile(i));
        if (!file->open(QIODevice::ReadOnly))
            throw NoteExchangeError(QStringLiteral("无法读取文件 %1：%2").arg(ShownFileName(file->fileName()), file->errorString()));
        // The sum of the four file sizes is the denominator for all progress reports.
        total += file->size();
        documents.push_back(std::make_unique<TNoteDocumentReader>(
            file.get(), i, TableRowsetColumns(connection, QString::fromLatin1(Tables[i]))));
        files.push_back(std::move(file));
    }

    // An older file without packs: one pack for all its notes, asked also
    // when it holds none.
    QStringList packColumn;
    QVariantList pack;
    // Only the note document's pack column is checked; an empty askPack, or an empty answer from
    // it, falls back to ExternalImportPack.
    if (!documents[0]->hasPack()) {
        QString chosen = askPack ? askPack() : QString();
        if (chosen.isEmpty())
            chosen = QString::fromUtf8(ExternalImportPack);
        packColumn.append(QStringLiteral("pack"));
        pack.append(chosen);
    }

    TNoteImport result;
    qint64 rows = 0;
    qint64 done = 0;
    // commit is reached only after all four merges return; any exception before it skips the
    // commit.
    SqlTransaction transaction(connection);
    for (int i = 0; i < 4; ++i) {
        // Reports bytes already read in finished files plus the position in the current one.
        // Example: with the note file at 1000 bytes and the word file read to 300, this reports
        // 1300 of total.
        const auto step = [&] {
            if (progress)
                progress(done + files[i]->pos(), total);
        };
        // Each table's count is the difference in the cumulative rows. Example: 5 before the words
        // and 125 after gives Words 120.
        const qint64 before = rows;
        mergeRows(connection, QString::fromLatin1(Tables[i]), *documents[i], i == 0 ? packColumn : QStringList(),
            i == 0 ? pack : QVariantList(), rows, step, i == 0 ? &result.NoteIds : nullptr);
        done += files[i]->size();
        if (progress)
            progress(done, total);
        // Notes get no count here; their ids are collected into result.NoteIds instead.
        if (i > 0)
            (i == 1 ? result.Words : i == 2 ? result.Phrases : result.Sentences) = int(rows - before);
    }
    transaction.commit();
    return result;
}

bool BatchExportNotes(const QStringList& noteIds)
{
    if (noteIds.isEmpty()) {
        ShowWarning(QStringLiteral("请选择要导出的笔记！"));
        return false;
    }
    // The working files are written before the save dialog opens, so a refusal shows up before a
    // target is asked for; exceptions are not caught here.
    WriteNoteWorkingFiles(dmMain->conMain, noteIds);
    QString archive = dialogs().saveFileName(QString(), QString(), QStringLiteral("导出文件（*.itvr） (*.itvr)"));
    if (archive.isEmpty())
        return false;
    // .itvr is added only when the chosen name has no suffix at all.
    if (QFileInfo(archive).suffix().isEmpty())
        archive += QStringLiteral(".itvr");
    PackNoteWorkingFiles(archive);
    ShowInfo(QStringLiteral("导出成功！"));
    dialogs().pause(100);
    // The pupil has been told; without a file manager nothing more is said.
    shell().showInFileManager(archive);
    // Reached only on the success path; the earlier returns leave the working files in place.
    ClearNoteWorkingFiles();
    return true;
}

TNoteImport ImportNotesFromFile(const std::function<QString()>& askPack, const std::function<void()>& refresh)
{
    const QString archive = dialogs().openFileName(QString(), QString(), QStringLiteral("导入文件（*.itvr） (*.itvr)"));
    if (archive.isEmpty())
        return {};
    TNoteImport result;
    {
        TWorkProgress progress(QStringLiteral("正在导入笔记..."));
        result = ImportNoteArchive(dmMain->conMain, archive, askPack, progress.callback());
    }
    dialogs().pause(100);
    if (refresh)
        refresh();
    ShowInfo(QStringLiteral("导入成功！"));
    return result;
}
