#include "tests/platform/zip/ZipFixtures.h"

#include <QFile>
#include <QtEndian>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

void writeFixtureZip(const QString& fileName, const QList<FixtureEntry>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("cannot create fixture archive");
    for (const FixtureEntry& entry : entries) {
        // libzip copies nothing until zip_close: the buffer must live until then.
        void* copy = ::malloc(size_t(entry.data.size()) + 1);
        ::memcpy(copy, entry.data.constData(), size_t(entry.data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(entry.data.size()), 1);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        if (index < 0)
            throw std::runtime_error(std::string("cannot add fixture entry: ") + zip_strerror(archive));
        zip_set_file_compression(archive, zip_uint64_t(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        if (entry.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error(std::string("cannot write fixture archive: ") + zip_strerror(archive));
}

namespace {

// Calls change(bytes, headerStart, isLocal) for the local and the central
// header of the named entry; both must be found.
template <typename F>
void patchHeaders(const QString& fileName, const QByteArray& entryName, F change)
{
    QByteArray bytes = fileBytes(fileName);
    int patched = 0;
    const auto patch = [&](const QByteArray& signature, bool local, int nameLengthOffset, int nameOffset) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            if (at + nameOffset > bytes.size())
                continue;
            const int nameLength = qFromLittleEndian<quint16>(bytes.constData() + at + nameLengthOffset);
            if (bytes.mid(at + nameOffset, nameLength) != entryName)
                continue;
            change(bytes, at, local);
            ++patched;
        }
    };
    patch(QByteArray("PK\x03\x04", 4), true, 26, 30);
    patch(QByteArray("PK\x01\x02", 4), false, 28, 46);
    if (patched != 2)
        throw std::runtime_error("fixture entry not found for the patch");
    writeBytes(fileName, bytes);
}

} // namespace

void corruptFixtureCrc(const QString& fileName, const QByteArray& entryName)
{
    patchHeaders(fileName, entryName, [](QByteArray& bytes, qsizetype at, bool local) {
        const qsizetype crc = at + (local ? 14 : 16);
        bytes[crc] = char(bytes[crc] ^ 0x5a);
    });
}

void renameFixtureEntry(const QString& fileName, const QByteArray& from, const QByteArray& to)
{
    if (from.size() != to.size())
        throw std::runtime_error("names of different lengths");
    patchHeaders(fileName, from, [&](QByteArray& bytes, qsizetype at, bool local) {
        bytes.replace(at + (local ? 30 : 46), to.size(), to);
    });
}

void setFixtureDeclaredSize(const QString& fileName, const QByteArray& entryName, quint32 size)
{
    patchHeaders(fileName, entryName, [&](QByteArray& bytes, qsizetype at, bool local) {
        qToLittleEndian<quint32>(size, bytes.data() + at + (local ? 22 : 24));
    });
}

QList<StoredEntry> readFixtureZip(const QString& fileName)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        throw std::runtime_error("cannot open archive");
    QList<StoredEntry> result;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st);
        StoredEntry entry;
        entry.name = st.name;
        entry.method = st.comp_method;
        entry.data.resize(qsizetype(st.size));
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file || zip_fread(file, entry.data.data(), st.size) != zip_int64_t(st.size))
            throw std::runtime_error("cannot read archive entry");
        zip_fclose(file);
        result.append(entry);
    }
    zip_discard(archive);
    return result;
}

