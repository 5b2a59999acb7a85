#pragma once

#include <QString>

// Archives are written under "<name>.partial-XXXXXX" in the target's folder and
// renamed when complete; a kill leaves that file behind, for the writer's
// caller to list and remove (the name alone does not make a file ours).

// A new, empty, owner-only (0600) partial file for archiveName, left open for
// writing in *fd (so that nothing can take its place before it is written);
// throws ZipError.
QString CreatePartialArchive(const QString& archiveName, int* fd);
