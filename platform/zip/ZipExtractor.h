#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct zip;
struct zip_file;
class StagedFile;

// One entry of an archive as its central directory describes it. Names come
// back exactly as stored, unchecked: "../x", "/abs" and "C:\x" are possible.
struct ZipEntry {
    QByteArray rawName;
    QString name; // rawName read as UTF-8, for messages
    // -1 when the archive gives no size or one beyond 2^63 - 1.
    qint64 size = 0;
    // The uncompressed size exactly as the archive declares it.
    quint64 declaredSize = 0;
    bool sizeKnown = false;
    qint64 compressedSize = 0;
    quint32 crc = 0;
    int method = 0;
    bool encrypted = false;
    // Not an ordinary file: a folder, a symbolic link, a device.
    bool special = false;
};

// Reads an existing archive. Nothing is ever written under an entry's stored
// name: the caller says which file an entry becomes.
class ZipExtractor {
public:
    // Throws ZipError when the file is missing or is no consistent archive.
    explicit ZipExtractor(const QString& archiveName);
    ~ZipExtractor();
    ZipExtractor(const ZipExtractor&) = delete;
    ZipExtractor& operator=(const ZipExtractor&) = delete;

    const QList<ZipEntry>& entries() const { return m_entries; }
    QString archiveName() const { return m_archiveName; }
    // The entry stored under exactly this name, or -1.
    int indexOf(const QString& name) const;
    // Writes the entry into a temporary file beside targetFile and checks its
    // size and CRC (a damaged entry shows only after its last byte). Throws
    // ZipError; the target is untouched until the result is committed. An
    // entry declared larger than maxSize (when not negative) is refused
    // before anything is written.
    std::unique_ptr<StagedFile> extract(int index, const QString& targetFile, qint64 maxSize = -1);
    // The first bytes of an entry, at most maxBytes, read into memory (the
    // CRC cannot be checked on a part). Throws ZipError.
    QByteArray readHead(int index, qint64 maxBytes);

private:
    QString damagedText(const ZipEntry& entry) const;
    // Folders, links, encrypted entries and those of no known size are never read.
    void refuseUnreadable(const ZipEntry& entry) const;
    zip_file* openEntry(int index) const;

    zip* m_zip = nullptr;
    QString m_archiveName;
    QList<ZipEntry> m_entries;
};
