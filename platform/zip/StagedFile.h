#pragma once

#include <QString>
#include <QTemporaryFile>

// A new content for a file, written beside it under a temporary name and moved
// over it in one step by commit(), so that readers see either the old file or
// the whole new one. Removed when never committed.
class StagedFile {
public:
    // Throws ZipError when the temporary file cannot be created.
    explicit StagedFile(const QString& targetFile);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    QString targetFile() const { return m_target; }
    QString temporaryFile() const { return m_file.fileName(); }
    // Throws ZipError on a short write (a full disk, for example).
    void write(const char* data, qint64 size);
    // Flushes the content to the disk and closes it; throws ZipError.
    void finish();
    // Replaces the target, keeping the target's permissions; throws ZipError.
    void commit();

private:
    QString m_target;
    QTemporaryFile m_file;
    bool m_finished = false;
    bool m_committed = false;
};
