// libFuzzer entry for the checks a restore runs on the archive the pupil
// picked: names, sizes, ratios, the key against the database's first page, the
// database itself. Any input must end in a restored pair or in a UserError,
// never in a crash, a hang, undefined behaviour, or a file left outside the
// program folder's own two.
//
// Byte mutations of a ZIP rarely survive its checksums, so a custom mutator
// mutates the data of one entry (or its name) and writes the archive again.
#include "core/uBackup.h"

#include "fuzz/FuzzInputFile.h"
#include "platform/error/UserError.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <zip.h>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

struct Entry {
    QByteArray name;
    QByteArray data;
    bool stored = false;
};

bool readZip(const uint8_t* data, size_t size, QList<Entry>* entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (!source)
        return false;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || st.size > (1u << 20)) {
            ok = false;
            break;
        }
        Entry entry {QByteArray(st.name), QByteArray(int(st.size), Qt::Uninitialized), st.comp_method == ZIP_CM_STORE};
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ok = file && zip_fread(file, entry.data.data(), st.size) == zip_int64_t(st.size);
        if (file)
            zip_fclose(file);
        entries->append(entry);
    }
    zip_discard(archive);
    return ok;
}

size_t writeZip(const QList<Entry>& entries, uint8_t* out, size_t maxSize)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        return 0;
    }
    zip_source_keep(buffer);
    for (const Entry& entry : entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = data ? zip_file_add(archive, entry.name.constData(), data, ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        return 0;
    }
    size_t size = 0;
    zip_stat_t st;
    if (zip_source_stat(buffer, &st) == 0 && st.size <= maxSize && zip_source_open(buffer) == 0) {
        size = size_t(qMax<zip_int64_t>(zip_source_read(buffer, out, st.size), 0));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return size;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    QList<Entry> entries;
    if (!readZip(data, size, &entries) || entries.isEmpty())
        return LLVMFuzzerMutate(data, size, maxSize);
    Entry& entry = entries[int(seed % unsigned(entries.size()))];
    switch ((seed / 7) % 8) {
    case 0: { // the name
        QByteArray name = entry.name;
        name.resize(name.size() + 8);
        name.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(name.data()), size_t(name.size() - 8), size_t(name.size()))));
        if (!name.isEmpty() && !name.contains('\0'))
            entry.name = name;
        break;
    }
    case 1: // stored or Deflate
        entry.stored = !entry.stored;
        break;
    case 2: // an entry dropped or doubled
        if (seed & 1)
            entries.removeAt(int(seed % unsigned(entries.size())));
        else
            entries.append(entry);
        break;
    default: { // the data, mostly: the database's pages and the configuration's lines
        const size_t used = size_t(entry.data.size());
        const size_t room = used + 4096;
        entry.data.resize(qsizetype(room));
        entry.data.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(entry.data.data()), used, room)));
        break;
    }
    }
    const size_t written = writeZip(entries, data, maxSize);
    return written > 0 ? written : LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    const QString archive = root.filePath(QStringLiteral("in.zip"));
    const QString folder = root.filePath(QStringLiteral("app"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/tmp"));
    WriteFuzzInput(archive, data, size);
    try {
        RestoreBackupArchive(archive, folder);
    } catch (const UserError&) {
    }
    // Only the two files of the program and its (now empty) tmp/ folder.
    const QStringList allowed {QStringLiteral("Tolvarn_3.db"), QStringLiteral("tolvarn3_config.ini"), QStringLiteral("tmp")};
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!allowed.contains(name))
            abort();
    }
    if (!QDir(folder + QStringLiteral("/tmp")).isEmpty())
        abort();
    if (QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 2)
        abort();
    return 0;
}
