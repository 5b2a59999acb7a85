/*
 * Builds and inspects zip archives for the zip tests without going through the code under test.
 * writeFixtureZip adds each entry through a libzip callback source that streams the entry's bytes
 * and then a run of zeros, so a huge entry never sits in memory. The patch helpers load a written
 * archive, find the named entry's local and central headers by signature scan, rewrite fields in
 * both and write the file back. writeDeclaredSizesZip assembles an archive byte by byte with Zip64
 * extra fields. readFixtureZip reads every entry back through libzip.
 */
#include "tests/platform/zip/ZipFixtures.h"

#include <QFile>
#include <QtEndian>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Streams an entry's data and then its zeros to libzip.
struct ZeroTail {
    // Streamed first, then followed by zeros.
    QByteArray data;
    quint64 zeros = 0;
    // Read offset across both parts; OPEN resets it, so libzip may read the source more than once.
    quint64 position = 0;
};

// libzip source callback; state is a ZeroTail owned by the source and deleted on ZIP_SOURCE_FREE.
zip_int64_t zeroTailSource(void* state, void* buffer, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* tail = static_cast<ZeroTail*>(state);
    const quint64 total = quint64(tail->data.size()) + tail->zeros;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        tail->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Clamped to what is left; once position reaches total, READ returns 0, which ends the
        // data.
        const quint64 n = qMin<quint64>(length, total - tail->position);
        auto* out = static_cast<char*>(buffer);
        for (quint64 i = 0; i < n;) {
            const quint64 at = tail->position + i;
            // Example: data of 5 bytes, 10 zeros and a read of 8 from position 0 copy 5 data
            // bytes, then zero 3, leaving position at 8.
            if (at < quint64(tail->data.size())) {
                const quint64 run = qMin<quint64>(n - i, quint64(tail->data.size()) - at);
                ::memcpy(out + i, tail->data.constData() + at, run);
                i += run;
            } else {
                ::memset(out + i, 0, n - i);
                i = n;
            }
        }
        tail->position += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    // Reports only the size, so libzip knows the uncompressed length before reading.
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(buffer);
        zip_stat_init(st);
        st->size = total;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        delete tail;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The command list for the bitmap ends with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_FREE, ZIP_SOURCE_ERROR, -1);
    case ZIP_SOURCE_ERROR:
        return 0;
    default:
        return -1;
    }
}

} // namespace

// Replaces any file of that name; any libzip failure is thrown as std::runtime_error.
void writeFixtureZip(const QString& fileName, const QList<FixtureEntry>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("cannot create fixture archive");
    for (const FixtureEntry& entry : entries) {
        // libzip copies nothing until zip_close: the data must live until then.
        zip_source_t* source = zip_source_function(archive, zeroTailSource, new ZeroTail{entry.data, entry.zeros, 0});
        // ZIP_FL_ENC_RAW stores the name bytes exactly as given, which lets a test write names
        // such as "../x" or "C:\x".
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        if (index < 0)
            throw std::runtime_error(std::string("cannot add fixture entry: ") + zip_strerror(archive));
        // A level of 0 asks libzip for its default.
        zip_set_file_compression(archive, zip_uint64_t(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        if (entry.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // Nothing is written to disk before zip_close, which reads every source at this point.
    if (zip_close(archive) != 0)
        throw std::runtime_error(std::string("cannot write fixture archive: ") + zip_strerror(archive));
}

namespace {

// Calls change(bytes, headerStart, isLocal) for the local and the central
// header of the named entry; both must be found.
template <typename F>
void patchHeaders(const QString& fileName, const QByteArray& entryName, F change)
{
    // The whole archive is patched in memory and written back once.
    QByteArray bytes = fileBytes(fileName);
    int patched = 0;
    const auto patch = [&](const QByteArray& signature, bool local, int nameLengthOffset, int nameOffset) {
        // Every occurrence of the signature is tried, including any inside entry data; the name
        // comparison below filters those out.
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            // A match too close to the end cannot hold a header; since the name-length field ends
            // before the name, its two bytes are inside the buffer too.
            if (at + nameOffset > bytes.size())
                continue;
            const int nameLength = qFromLittleEndian<quint16>(bytes.constData() + at + nameLengthOffset);
            if (bytes.mid(at + nameOffset, nameLength) != entryName)
                continue;
            change(bytes, at, local);
            ++patched;
        }
    };
    // Standard header layouts: local name length at 26 with the name at 30, central name length at
    // 28 with the name at 46.
    patch(QByteArray("PK\x03\x04", 4), true, 26, 30);
    patch(QByteArray("PK\x01\x02", 4), false, 28, 46);
    // Exactly one local and one central header must match; a duplicate name or a stray match would
    // change the count and abort.
    if (patched != 2)
        throw std::runtime_error("fixture entry not found for the patch");
    writeBytes(fileName, bytes);
}

} // namespace

void corruptFixtureCrc(const QString& fileName, const QByteArray& entryName)
{
    patchHeaders(fileName, entryName, [](QByteArray& bytes, qsizetype at, bool local) {
        // The CRC-32 field is at 14 in a local header and 16 in a central one; XOR with 0x5a
        // changes its first byte identically in both, so the headers still agree.
        const qsizetype crc = at + (local ? 14 : 16);
        bytes[crc] = char(bytes[crc] ^ 0x5a);
    });
}

void renameFixtureEntry(const QString& fileName, const QByteArray& from, const QByteArray& to)
{
    // Equal lengths keep every size and offset in the archive valid.
    if (from.size() != to.size())
        throw std::runtime_error("names of different lengths");
    patchHeaders(fileName, from, [&](QByteArray& bytes, qsizetype at, bool local) {
        bytes.replace(at + (local ? 30 : 46), to.size(), to);
    });
}

void setFixtureDeclaredSize(const QString& fileName, const QByteArray& entryName, quint32 size)
{
    patchHeaders(fileName, entryName, [&](QByteArray& bytes, qsizetype at, bool local) {
        // The 32-bit uncompressed size is at 22 in a local header and 24 in a central one.
        qToLittleEndian<quint32>(size, bytes.data() + at + (local ? 22 : 24));
    });
}

QList<StoredEntry> readFixtureZip(const QString& fileName)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open.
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
        // The data must come back with exactly the size libzip reports for the entry.
        if (!file || zip_fread(file, entry.data.data(), st.size) != zip_int64_t(st.size))
            throw std::runtime_error("cannot read archive entry");
        zip_fclose(file);
        result.append(entry);
    }
    // Read only: the archive is closed without writing anything.
    zip_discard(archive);
    return result;
}


void writeDeclaredSizesZip(const QString& fileName, const QList<QPair<QByteArray, quint64>>& entries)
{
    // The two-byte empty Deflate stream: each entry really holds no data, whatever size it
    // declares.
    const QByteArray emptyDeflate("\x03\x00", 2);
    QByteArray out;
    QByteArray central;
    // Little-endian writers: u32 is two u16 halves, u64 two u32 halves.
    const auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto u32 = [&](QByteArray& b, quint32 v) { u16(b, quint16(v & 0xffff)); u16(b, quint16(v >> 16)); };
    const auto u64 = [&](QByteArray& b, quint64 v) { u32(b, quint32(v)); u32(b, quint32(v >> 32)); };
    for (const auto& [name, size] : entries) {
        // The local header's offset, which the central Zip64 record repeats.
        const quint32 offset = quint32(out.size());
        const auto header = [&](QByteArray& b, bool local) {
            u32(b, local ? 0x04034b50 : 0x02014b50);
            if (!local)
                u16(b, 0x032d); // made on Unix, version 4.5
            // Version needed 4.5 (Zip64), then flags 0 and method 8 (Deflate).
            u16(b, 45);
            u16(b, 0);
            u16(b, 8);
            // Time 0 and date 0x21 (day 1 in the low five bits, month 1 in the next four) make a
            // valid DOS date of 1 January 1980.
            u16(b, 0);
            u16(b, 0x21);
            // CRC-32 of empty data is 0, matching the empty stream.
            u32(b, 0);
            // Both 32-bit sizes set to 0xffffffff tell readers to take them from the Zip64 field.
            u32(b, 0xffffffff);
            u32(b, 0xffffffff);
            u16(b, quint16(name.size()));
            // Extra-field lengths: 4 bytes of id and size plus two 64-bit values locally (20) and
            // three in the central directory (28).
            u16(b, local ? 20 : 28);
            // Comment length, disk number and internal attributes are 0; the external attributes
            // mark a regular 0644 file, and the 0xffffffff offset defers to the Zip64 field.
            if (!local) {
                u16(b, 0);
                u16(b, 0);
                u16(b, 0);
                u32(b, quint32(S_IFREG | 0644) << 16);
                u32(b, 0xffffffff);
            }
            b.append(name);
            // Zip64 extra field id 1, then its data size.
            u16(b, 1);
            u16(b, local ? 16 : 24);
            u64(b, size);
            // The compressed size is the real 2 bytes, so the stream is found and reading shows it
            // is empty.
            u64(b, quint64(emptyDeflate.size()));
            if (!local)
                u64(b, offset);
        };
        header(out, true);
        out.append(emptyDeflate);
        header(central, false);
    }
    // The end-of-central-directory record: disk numbers 0, the entry count twice, the directory's
    // size and offset, and no comment.
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    writeBytes(fileName, out);
}
