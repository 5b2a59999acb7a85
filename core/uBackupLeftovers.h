#pragma once

#include <QString>

// An archive (a backup, a note export) killed while it is written leaves its
// partial file in the folder the pupil chose. Each partial file is listed in
// appFolder's "tmp/backup.pending" while it is written, with the process
// writing it and the file's identity, so that a later run removes exactly
// that file and nothing else of the folder, whatever its name.

// Removes the listed partial files of runs that have ended, then lists
// partialFile as written by this run.
void ArchiveWriteStarted(const QString& appFolder, const QString& partialFile);
// Takes partialFile off the list again (it has been renamed or removed).
void ArchiveWriteEnded(const QString& appFolder, const QString& partialFile);
// At start-up: removes the listed partial files of runs that have ended and
// takes them off the list.
void RemoveArchiveLeftovers(const QString& appFolder);

// partialFile listed for the scope's lifetime. Without a program folder
// (a tool that packs files of its own) nothing is listed.
class TPendingArchive {
public:
    TPendingArchive(const QString& appFolder, const QString& partialFile);
    ~TPendingArchive();
    TPendingArchive(const TPendingArchive&) = delete;
    TPendingArchive& operator=(const TPendingArchive&) = delete;

private:
    QString m_appFolder;
    QString m_partialFile;
};
