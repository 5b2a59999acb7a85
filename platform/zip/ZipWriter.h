#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Writes a new ZIP archive from files on disk. Each file is stored under a bare
// entry name (no folders) with its modification time and permission bits,
// Deflate-compressed on all cores (BlockDeflate), in the order added; Zip64
// records where sizes or offsets need them. The files are read only in
// close(), so they must stay unchanged until then. The archive
// is written under a partial name beside the target (CreatePartialArchive,
// owner-only) and renamed over the target when complete, so that a failure or
// a kill never leaves a half archive under the chosen name. An existing
// archive of that name keeps its mode; a new one is readable by its owner only.
class ZipWriter {
public:
    // Deflate level used unless addFile is told otherwise (zlib's own default).
    static constexpr int DefaultLevel = 6;

    // Throws ZipError when the archive cannot be started.
    explicit ZipWriter(const QString& archiveName);
    // Abandons the archive, and removes its partial file, when close() was not reached.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Throws ZipError for a missing source file or an entry name that is not bare.
    void addFile(const QString& sourceFile, const QString& entryName, int level = DefaultLevel);
    // Called during close() with the share of the work done, 0 to 1.
    void setProgress(std::function<void(double done)> progress);
    // Compresses and writes everything; throws ZipError and leaves no archive
    // behind when that fails.
    void close();
    QString archiveName() const { return m_archiveName; }
    // The partial file being written, until close() has renamed it.
    QString partialFileName() const { return m_partial; }

    // Entries from this size on get Zip64 records; tests lower it to reach
    // that path without gigabytes.
    static void setZip64ThresholdForTests(quint64 bytes);

private:
    struct Entry;
    void removePartial();
    void abandon();
    void write(const char* data, qsizetype size);
    void writeEntries();
    QByteArray localHeader(const Entry& entry) const;
    QByteArray centralHeader(const Entry& entry) const;
    int m_fd = -1;
    bool m_closed = false;
    quint64 m_written = 0;
    std::vector<Entry> m_entries;
    QString m_archiveName;
    QString m_partial;
    std::function<void(double)> m_progress;
};
