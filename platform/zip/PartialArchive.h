#pragma once

#include <QString>

// Archives are written under "<name>.partial-XXXXXX" in the target's folder and
// renamed when complete; a kill leaves that file behind (and, where libzip wrote
// the archive, its own
// "<partial>.XXXXXX" beside it).

// A new, empty, owner-only (0600) partial file for archiveName, left open for
// writing in *fd (so that nothing can take its place before it is written);
// throws ZipError.
QString CreatePartialArchive(const QString& archiveName, int* fd);
// Whether a file name (without folder) has the shape of a leftover partial archive.
bool IsPartialArchiveName(const QString& fileName);
// Removes the leftover partial archives of folder (regular files of this user
// only); returns how many were removed.
int RemovePartialArchives(const QString& folder);
