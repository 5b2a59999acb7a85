#pragma once

// The readers under fuzz that open files by name, not bytes in memory.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Writes the fuzzer's input to the file; a file that cannot be written ends
// the run, since every input would then test nothing.
inline void WriteFuzzInput(const QString& fileName, const uint8_t* data, size_t size)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        abort();
}

// The input written to a file of that name in a folder of the run's own.
inline QString WriteFuzzInputFile(const QString& name, const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString fileName = folder.filePath(name);
    WriteFuzzInput(fileName, data, size);
    return fileName;
}
