#pragma once

#include <QString>

// An archive (a backup, a note export) killed while it is written leaves its
// partial file in the folder the pupil chose. The folders of archives under
// way are listed in appFolder's "tmp/backup.pending", so that the next start
// knows where to look.

// Lists folder as holding an archive under way, after removing the partial
// archives already there (best effort: without the list the next archive
// written into that folder still clears it).
void ArchiveWriteStarted(const QString& appFolder, const QString& folder);
// Takes folder off the list again.
void ArchiveWriteEnded(const QString& appFolder, const QString& folder);
// At start-up: removes the partial archives in every listed folder and in
// appFolder's "tmp", then the list.
void RemoveArchiveLeftovers(const QString& appFolder);

// The folder of archiveName listed for the scope's lifetime.
class TPendingArchive {
public:
    TPendingArchive(const QString& appFolder, const QString& archiveName);
    ~TPendingArchive();
    TPendingArchive(const TPendingArchive&) = delete;
    TPendingArchive& operator=(const TPendingArchive&) = delete;

private:
    QString m_appFolder;
    QString m_folder;
};
