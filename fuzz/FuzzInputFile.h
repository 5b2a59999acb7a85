#pragma once

// The archive readers under fuzz open files by name, not bytes in memory.

#include <QFile>
#include <QString>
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
