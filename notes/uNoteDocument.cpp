#include "notes/uNoteDocument.h"

#include "core/uRowsetTable.h"
#include "platform/rowset/RowsetXmlReader.h"
#include "platform/zip/SafeExtract.h"
#include "platform/zip/ZipExtractor.h"

#include <QDir>
#include <QSet>

namespace {

[[noreturn]] void refuse(const QString& entry, const QString& why)
{
    throw NoteExchangeError(QStringLiteral("%1 不是有效的笔记交换内容：%2").arg(entry, why));
}

} // namespace

TNoteDocument ReadNoteDocument(QIODevice* device, const QString& entry, const RowsetColumns& tableColumns)
{
    TNoteDocument result;
    try {
        RowsetXmlReader reader(device);
        const RowsetColumns columns = reader.readHeader();
        QSet<QString> seen;
        for (const RowsetColumn& column : columns) {
            const int at = FindRowsetColumn(tableColumns, column.name);
            if (at < 0)
                refuse(entry, QStringLiteral("表中没有列 %1。").arg(column.name));
            const QString name = tableColumns.at(at).name;
            if (seen.contains(name))
                refuse(entry, QStringLiteral("列 %1 出现了两次。").arg(column.name));
            seen.insert(name);
            result.Columns.append(name);
        }
        const int idColumn = FindRowsetColumn(columns, QStringLiteral("id"));
        if (idColumn < 0)
            refuse(entry, QStringLiteral("缺少列 id。"));
        result.HasPack = FindRowsetColumn(columns, QStringLiteral("pack")) >= 0;
        QSet<QString> ids;
        QVariantList values;
        while (reader.readRow(values)) {
            const QString id = values.at(idColumn).toString();
            if (id.isEmpty())
                refuse(entry, QStringLiteral("第 %1 行没有编号（id）。").arg(result.Rows.size() + 1));
            if (ids.contains(id))
                refuse(entry, QStringLiteral("编号 %1 出现了两次。").arg(id));
            ids.insert(id);
            result.Ids.append(id);
            result.Rows.append(values);
        }
    } catch (const RowsetError& error) {
        refuse(entry, error.message());
    }
    return result;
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
