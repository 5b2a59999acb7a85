#pragma once

#include "tests/support/FileBytes.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Hostile and damaged archives for tests, written with libzip directly (not
// with the code under test), so that any stored name and attribute is possible.
struct FixtureEntry {
    QByteArray name;
    QByteArray data;
    // A Unix symbolic link whose target is data.
    bool symlink = false;
    bool stored = false; // else Deflate
    // Zero bytes after data, streamed into the archive (a bomb need not fit in memory).
    quint64 zeros = 0;
};

void writeFixtureZip(const QString& fileName, const QList<FixtureEntry>& entries);
// Changes the CRC recorded for the named entry, in its local header and in the
// central directory alike, so that only reading the data shows the damage.
void corruptFixtureCrc(const QString& fileName, const QByteArray& entryName);
// Renames an entry in place to a name of the same length (libzip refuses to
// write two entries of one name).
void renameFixtureEntry(const QString& fileName, const QByteArray& from, const QByteArray& to);

// Changes the uncompressed size recorded for the named entry, in both headers.
void setFixtureDeclaredSize(const QString& fileName, const QByteArray& entryName, quint32 size);

// An archive written byte by byte, each entry Deflate with an empty stream and
// a Zip64 record declaring the given uncompressed size (any 64-bit value);
// libzip opens it, only reading an entry shows the lie.
void writeDeclaredSizesZip(const QString& fileName, const QList<QPair<QByteArray, quint64>>& entries);

// What libzip reads back from an archive.
struct StoredEntry {
    QByteArray name;
    int method = -1;
    QByteArray data;
};
QList<StoredEntry> readFixtureZip(const QString& fileName);

