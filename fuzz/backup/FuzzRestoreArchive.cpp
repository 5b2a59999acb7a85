// libFuzzer entry for the checks a restore runs on the archive the pupil
// picked: names, sizes, ratios, the key against the database's first page, the
// database itself, with the program's default settings loaded. Any input must
// end in a restored pair or in a UserError, never in a crash, a hang,
// undefined behaviour, or a file left outside the program folder's own two.
//
// Byte mutations of a ZIP rarely survive its checksums, so a custom mutator
// mutates the data of one entry (or its name) and writes the archive again.
#include "core/uBackup.h"
#include "core/uIniOptions.h"

#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzZipEntries.h"
#include "platform/error/UserError.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    QList<FuzzZipEntry> entries;
    if (!UnpackFuzzZip(data, size, &entries) || entries.isEmpty())
        return LLVMFuzzerMutate(data, size, maxSize);
    FuzzZipEntry& entry = entries[int(seed % unsigned(entries.size()))];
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
    const QByteArray archive = PackFuzzZip(entries);
    if (archive.isEmpty() || size_t(archive.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, archive.constData(), size_t(archive.size()));
    return size_t(archive.size());
}

namespace {

QTemporaryDir* workFolder = nullptr;
int restored = 0;
int refused = 0;

void reportCounts()
{
    std::fprintf(stderr, "fuzz_restore_archive: %d restored, %d refused\n", restored, refused);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    workFolder = new QTemporaryDir;
    // The running program's settings, as they are without a configuration
    // file: an archive without one is checked with their database key.
    IniOptions->LoadFromFile(workFolder->filePath(QStringLiteral("no-configuration.ini")));
    std::atexit(reportCounts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QTemporaryDir& root = *workFolder;
    const QString archive = root.filePath(QStringLiteral("in.zip"));
    const QString folder = root.filePath(QStringLiteral("app"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/tmp"));
    WriteFuzzInput(archive, data, size);
    try {
        RestoreBackupArchive(archive, folder);
        // A restore that succeeds has put a database in place.
        if (!QFileInfo(folder + QStringLiteral("/Tolvarn_3.db")).isFile())
            abort();
        ++restored;
    } catch (const UserError&) {
        ++refused;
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
