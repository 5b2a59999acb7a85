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

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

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

using Entries = std::vector<std::pair<std::string, std::string>>;

// The archive's entries, or false when libzip cannot read every one of them.
bool unpack(const uint8_t* data, size_t size, Entries* entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (!source)
        return false;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = count > 0 && count <= 16;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t stat;
        zip_file_t* file = nullptr;
        ok = zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
             stat.size <= 1 << 20 && (file = zip_fopen_index(archive, zip_uint64_t(i), 0)) != nullptr;
        if (!ok)
            break;
        std::string content(size_t(stat.size), '\0');
        ok = zip_fread(file, content.data(), stat.size) == zip_int64_t(stat.size);
        zip_fclose(file);
        entries->emplace_back(stat.name, std::move(content));
    }
    zip_discard(archive);
    return ok;
}

// The entries packed as a Deflate archive, or an empty text.
std::string pack(const Entries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return {};
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    bool ok = archive != nullptr;
    for (const auto& [name, content] : entries) {
        zip_source_t* source = ok ? zip_source_buffer(archive, content.data(), content.size(), 0) : nullptr;
        ok = source && zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0;
        if (!ok && source)
            zip_source_free(source);
    }
    std::string out;
    if (archive && (!ok || zip_close(archive) != 0)) {
        zip_discard(archive);
        ok = false;
    }
    zip_stat_t stat;
    if (ok && zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        out.resize(size_t(stat.size));
        if (zip_source_read(buffer, out.data(), stat.size) != zip_int64_t(stat.size))
            out.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    Entries entries;
    if (seed % 8 != 0 && unpack(data, size, &entries)) {
        std::string& content = entries[seed / 8 % entries.size()].second;
        const size_t used = content.size();
        const size_t room = std::max(used, std::min<size_t>(maxSize, used * 2 + 256));
        content.resize(room);
        content.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(content.data()), used, room));
        const std::string archive = pack(entries);
        if (!archive.empty() && archive.size() <= maxSize) {
            std::memcpy(data, archive.data(), archive.size());
            return archive.size();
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
