#include "notes/uNoteDocument.h"

#include "core/uRowsetTable.h"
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
        refuse(error.message());
    }
    for (const QString& required : NoteExchangeRequiredColumns[document]) {
        if (FindRowsetColumn(columns, required) < 0)
            refuse(QStringLiteral("缺少列 %1。").arg(required));
    }
    for (int i = 0; i < columns.size(); ++i) {
        const int at = FindRowsetColumn(tableColumns, columns.at(i).name);
        if (at < 0)
            continue;
        m_columns.append(tableColumns.at(at).name);
        m_from.append(i);
    }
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
    id = m_raw.at(m_idColumn).toString();
    if (id.isEmpty())
        refuse(QStringLiteral("第 %1 行没有编号（id）。").arg(m_ids.size() + 1));
    if (m_ids.contains(id))
        refuse(QStringLiteral("编号 %1 出现了两次。").arg(id));
    m_ids.insert(id);
    values.resize(m_from.size());
    for (int i = 0; i < m_from.size(); ++i)
        values[i] = m_raw.at(m_from.at(i));
    return true;
}

void UnpackNoteArchive(const QString& archiveName, const QString& folder)
{
    // Sizes first: an entry that would unpack to more than notes ever take is
    // refused before a byte is written (the extractor never writes more than
    // an entry declares).
    {
        ZipExtractor archive(archiveName);
        for (const ZipEntry& entry : archive.entries()) {
            if (entry.size < 0 || entry.size > NoteExchangeMaxEntryBytes)
                throw NoteExchangeError(QStringLiteral("压缩文件 %1 中的 %2 过大，不是笔记交换文件。")
                                            .arg(QDir::toNativeSeparators(archiveName), entry.name));
        }
    }
    SafeExtract(archiveName, folder, NoteExchangeEntries, NoteExchangeEntries);
}
