#pragma once

#include <QDir>
#include <QString>

// A file or folder name as the program's messages show it.
inline QString ShownFileName(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}
