#pragma once

// Byte mutations of a ZIP rarely survive its checksums: the archive mutators
// unpack an input in memory, mutate one entry, and pack the archive again.

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <zip.h>

struct FuzzZipEntry {
    QByteArray name; // as stored
    QByteArray data;
    bool stored = false; // else Deflate
};

// The archive's entries, or false when libzip cannot read every one of them
// (or one holds more than a mebibyte).
inline bool UnpackFuzzZip(const uint8_t* data, size_t size, QList<FuzzZipEntry>* entries)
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
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > (1u << 20)) {
            ok = false;
            break;
        }
        FuzzZipEntry entry {QByteArray(st.name), QByteArray(qsizetype(st.size), Qt::Uninitialized),
            st.comp_method == ZIP_CM_STORE};
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ok = file && zip_fread(file, entry.data.data(), st.size) == zip_int64_t(st.size);
        if (file)
            zip_fclose(file);
        entries->append(entry);
    }
    zip_discard(archive);
    return ok;
}

// The entries packed again (a name libzip refuses, such as a second one alike,
// is left out); empty when no archive can be made.
inline QByteArray PackFuzzZip(const QList<FuzzZipEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer);
    for (const FuzzZipEntry& entry : entries) {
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
        return {};
    }
    QByteArray out;
    zip_stat_t st;
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        out.resize(qsizetype(st.size));
        if (zip_source_read(buffer, out.data(), st.size) != zip_int64_t(st.size))
            out.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}
