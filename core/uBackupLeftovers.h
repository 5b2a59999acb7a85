#pragma once

#include <QString>

// A backup killed while it writes leaves its partial archive in the folder the
// pupil chose. The folders of backups under way are listed in appFolder's
// "tmp/backup.pending", so that the next start knows where to look.

// Lists folder as holding a backup under way (best effort: without the list the
// next backup into that folder still clears it).
void BackupStarted(const QString& appFolder, const QString& folder);
// Takes folder off the list again.
void BackupEnded(const QString& appFolder, const QString& folder);
// At start-up: removes the partial archives in every listed folder and in
// appFolder's "tmp", then the list.
void RemoveBackupLeftovers(const QString& appFolder);
