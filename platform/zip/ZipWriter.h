#pragma once

#include <QString>

struct zip;

// Writes a new ZIP archive from files on disk. Each file is stored under a bare
// entry name (no folders), Deflate-compressed, in the order added. libzip reads
// the files only in close(), so they must stay unchanged until then. An
// existing archive of that name is replaced only when close() succeeds and
// keeps its mode; a new one is readable by its owner only (0600).
class ZipWriter {
public:
    // Deflate level used unless addFile is told otherwise (zlib's own default).
    static constexpr int DefaultLevel = 6;

    // Throws ZipError when the archive cannot be started.
    explicit ZipWriter(const QString& archiveName);
    // Abandons the archive when close() was not reached.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Throws ZipError for a missing source file or an entry name that is not bare.
    void addFile(const QString& sourceFile, const QString& entryName, int level = DefaultLevel);
    // Compresses and writes everything; throws ZipError and leaves no archive
    // behind when that fails.
    void close();
    QString archiveName() const { return m_archiveName; }

private:
    [[noreturn]] void fail(const QString& what);
    void removePlaceholder();
    zip* m_zip = nullptr;
    bool m_placeholder = false; // the empty file made for a new archive
    QString m_archiveName;
};
