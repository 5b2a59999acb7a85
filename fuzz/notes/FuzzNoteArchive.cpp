// libFuzzer entry for the note exchange file as an import reads it: the
// archive is unpacked into a fresh folder and its four documents are read
// against the note tables' columns. Any input must end in documents or in a
// UserError, never in a crash, a hang, undefined behaviour or a file written
// outside the folder.
//
// Byte mutations of an archive almost never keep its checksums right, so the
// mutator below mostly mutates one document inside the archive and packs the
// archive again; now and then it mutates the archive's own bytes.
#include "notes/uNoteDocument.h"

#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzZipEntries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

RowsetColumns texts(std::initializer_list<const char*> names)
{
    RowsetColumns columns;
    for (const char* name : names)
        columns.append({QString::fromLatin1(name), QLatin1String(name) == QLatin1String("level")
                                                       || QLatin1String(name) == QLatin1String("leiXing")
                                                   ? RowsetType::Integer
                                                   : RowsetType::String});
    return columns;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    QList<FuzzZipEntry> entries;
    if (seed % 8 != 0 && UnpackFuzzZip(data, size, &entries) && !entries.isEmpty() && entries.size() <= 16) {
        QByteArray& content = entries[qsizetype(seed / 8 % unsigned(entries.size()))].data;
        const size_t used = size_t(content.size());
        const size_t room = std::max(used, std::min<size_t>(maxSize, used * 2 + 256));
        content.resize(qsizetype(room));
        content.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(content.data()), used, room)));
        const QByteArray archive = PackFuzzZip(entries);
        if (!archive.isEmpty() && size_t(archive.size()) <= maxSize) {
            std::memcpy(data, archive.constData(), size_t(archive.size()));
            return size_t(archive.size());
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RowsetColumns tables[4] = {
        texts({"id", "title", "pack", "source", "remark", "riqi_c", "riqi_u", "leiXing"}),
        texts({"id", "noteId", "oText", "tText", "ciXing", "glText", "level"}),
        texts({"id", "noteId", "oText", "tText", "glText", "glText1", "level"}),
        texts({"id", "noteId", "oText", "tText", "glText1", "glText2", "glText3", "level"}),
    };
    static QTemporaryDir root;
    const QString archive = root.filePath(QStringLiteral("in.itvr"));
    const QString folder = root.filePath(QStringLiteral("tmp"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    WriteFuzzInput(archive, data, size);
    try {
        UnpackNoteArchive(archive, folder);
        for (int i = 0; i < 4; ++i) {
            QFile document(QDir(folder).filePath(NoteExchangeEntries.at(i)));
            if (!document.open(QIODevice::ReadOnly))
                abort(); // unpacked means all four are there
            TNoteDocumentReader reader(&document, i, tables[i]);
            QVariantList values;
            QString id;
            while (reader.next(values, id)) {
            }
        }
    } catch (const UserError&) {
    }
    // Nothing may land beside the folder.
    if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 2)
        abort();
    return 0;
}
