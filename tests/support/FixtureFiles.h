#pragma once

#include "tests/support/TempAppPath.h"

#include <QDir>
#include <QStringList>
#include <initializer_list>

// The files of fixture folders (a fuzz target's seeds and the crashers it
// found), in the folders' order, each by name.
inline QStringList FixtureFiles(std::initializer_list<const char*> folders)
{
    QStringList files;
    for (const char* folder : folders) {
        const QDir dir(fixturePath(QString::fromLatin1(folder)));
        for (const QString& name : dir.entryList(QDir::Files))
            files.append(dir.filePath(name));
    }
    return files;
}
