#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class ZipExtractor;

// What becomes of an entry whose bare name is none of allowedNames.
enum class UnknownEntries { Refuse, PassOver };

// Restores files from an archive into folder, all of them or none. Every entry
// of the archive must be an ordinary, unencrypted file stored once under
// exactly one of allowedNames (bare names); anything else - a path, "..", a
// drive letter, a link, a folder, an unknown name - refuses the whole archive.
// With UnknownEntries::PassOver an ordinary file under another bare name is
// left in the archive, unread; other entries are refused as before.
// The entries of requiredNames must be there. Each entry is written to a
// temporary file in folder and checked, and only when all are whole are they
// moved over the files of the same name, in the order of allowedNames.
// An entry declared larger than its maxSizes limit, or entries that together
// exceed the free space of folder's disk, refuse the archive before anything
// is written; no entry is ever written beyond its declared size.
// beforeWrite, when given, runs after these checks and before anything is
// written; it may read the archive and refuses it by throwing.
// Returns the names restored. Throws ZipError and leaves folder as it was.
QStringList SafeExtract(const QString& archiveName, const QString& folder, const QStringList& allowedNames,
    const QStringList& requiredNames, const QHash<QString, qint64>& maxSizes = {},
    const std::function<void(ZipExtractor& archive)>& beforeWrite = {},
    UnknownEntries unknown = UnknownEntries::Refuse);
