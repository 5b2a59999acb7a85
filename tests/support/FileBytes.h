#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>
#include <sys/stat.h>

// The bytes of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a whole file; a fixture that cannot be written stops the test.
inline void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + fileName.toStdString());
}

// The permission bits of a file (0600, 0644, ...); -1 when it is not there.
inline int fileMode(const QString& fileName)
{
    struct stat st {};
    return ::stat(QFile::encodeName(fileName).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
