/*
 * Checks and reads a note exchange archive before an import writes anything. UnpackNoteArchive
 * checks the declared sizes of the four known entries, then extracts them. CheckNoteDocumentRows
 * bounds the total rows of the unpacked files. TNoteDocumentReader then streams each document,
 * mapping its columns onto the target table's columns. Refusals raise NoteExchangeError, with the
 * entry or the archive named in the message.
 */
#include "notes/uNoteDocument.h"

#include "core/uRowsetTable.h"
#include "platform/error/ShownFileName.h"
#include "platform/rowset/RowsetRowCount.h"
#include "platform/rowset/RowsetXmlReader.h"
#include "platform/zip/SafeExtract.h"
#include "platform/zip/ZipExtractor.h"

#include <QDir>

namespace {

[[noreturn]] void refuse(const QString& entry, const QString& why)
{
    throw NoteExchangeError(QStringLiteral("%1 不是有效的笔记交换内容：%2").arg(entry, why));
}

} // namespace

TNoteDocumentReader::TNoteDocumentReader(QIODevice* device, int document, const RowsetColumns& tableColumns)
    : m_reader(std::make_unique<RowsetXmlReader>(device))
    , m_entry(NoteExchangeEntries.at(document))
{
    RowsetColumns columns;
    try {
        columns = m_reader->readHeader();
    } catch (const RowsetError& error) {
        // The reader's error is raised again with the entry's name, like the other refusals.
        refuse(error.message());
    }
    for (const QString& required : NoteExchangeRequiredColumns[document]) {
        if (FindRowsetColumn(columns, required) < 0)
            refuse(QStringLiteral("缺少列 %1。").arg(required));
    }
    // Builds two parallel lists. Example: document columns (id, extra, title) against a table
    // holding id and title give m_columns (id, title) and m_from (0, 2); extra is dropped.
    for (int i = 0; i < columns.size(); ++i) {
        const int at = FindRowsetColumn(tableColumns, columns.at(i).name);
        if (at < 0)
            continue;
        m_columns.append(tableColumns.at(at).name);
        m_from.append(i);
    }
    // Every document's required columns include id, so after the checks above this is never -1.
    m_idColumn = FindRowsetColumn(columns, QStringLiteral("id"));
    m_hasPack = FindRowsetColumn(columns, QStringLiteral("pack")) >= 0;
}

TNoteDocumentReader::~TNoteDocumentReader() = default;

void TNoteDocumentReader::refuse(const QString& why) const
{
    ::refuse(m_entry, why);
}

bool TNoteDocumentReader::next(QVariantList& values, QString& id)
{
    try {
        if (!m_reader->readRow(m_raw))
            return false;
    } catch (const RowsetError& error) {
        refuse(error.message());
    }
    // Counts from 1 for the first row; the count names the row in the missing-id message.
    ++m_rows;
    id = m_raw.at(m_idColumn).toString();
    if (id.isEmpty())
        refuse(QStringLiteral("第 %1 行没有编号（id）。").arg(m_rows));
    // Only the mapped columns are passed on, in the order of columns().
    values.resize(m_from.size());
    for (int i = 0; i < m_from.size(); ++i)
        values[i] = m_raw.at(m_from.at(i));
    return true;
}

void TNoteDocumentReader::refuseRepeatedId(const QString& id) const
{
    refuse(QStringLiteral("编号 %1 出现了两次。").arg(id));
}

void UnpackNoteArchive(const QString& archiveName, const QString& folder)
{
    // Sizes first: a document beyond the bound is refused before a byte is
    // written (the extractor never writes more than an entry declares).
    {
        ZipExtractor archive(archiveName);
        for (const ZipEntry& entry : archive.entries()) {
            // Only the four exchange entries are size-checked here; SafeExtract is told to pass
            // over unknown ones.
            if (!NoteExchangeEntries.contains(entry.name))
                continue;
            if (entry.size < 0)
                throw NoteExchangeError(QStringLiteral("压缩文件 %1 中的 %2 过大，不是笔记交换文件。")
                                            .arg(ShownFileName(archiveName), entry.name));
            if (entry.size > NoteExchangeMaxEntryBytes)
                throw NoteExchangeError(
                    QStringLiteral("压缩文件 %1 中的 %2 过大（%3 MB），超过了笔记交换文件的上限 %4 MB，没有导入任何内容。")
                        .arg(ShownFileName(archiveName), entry.name)
                        .arg(NoteExchangeMegabytes(entry.size))
                        .arg(NoteExchangeMegabytes(NoteExchangeMaxEntryBytes)));
        }
    }
    SafeExtract(archiveName, folder, NoteExchangeEntries, NoteExchangeEntries, {}, {}, UnknownEntries::PassOver);
}

void CheckNoteDocumentRows(const QString& archiveName, const QStringList& documentFiles)
{
    qint64 rows = 0;
    for (const QString& file : documentFiles)
        rows += qMax<qint64>(0, CountRowsetRows(file));
    if (rows > NoteExchangeMaxRows)
        throw NoteExchangeError(QStringLiteral("%1 中共有 %2 条记录（笔记、单词、短语和句子），超过了笔记交换文件的上限 "
                                               "%3 条，没有导入任何内容。")
                                    .arg(ShownFileName(archiveName))
                                    .arg(rows)
                                    .arg(NoteExchangeMaxRows));
}
