#pragma once

#include "tests/support/FileBytes.h"
#include <QByteArray>
#include <QList>
#include <QString>

// Hostile and damaged archives for tests, written with libzip directly (not
// with the code under test), so that any stored name and attribute is possible.
struct FixtureEntry {
    QByteArray name;
    QByteArray data;
    // A Unix symbolic link whose target is data.
    bool symlink = false;
    bool stored = false; // else Deflate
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

// What libzip reads back from an archive.
struct StoredEntry {
    QByteArray name;
    int method = -1;
    QByteArray data;
};
QList<StoredEntry> readFixtureZip(const QString& fileName);

