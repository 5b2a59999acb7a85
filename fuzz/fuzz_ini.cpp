// Feeds arbitrary bytes to the configuration reader as a file, reads keys of
// every kind and writes the result back: a configuration restored from an
// archive or edited by hand is outside input.
#include "fuzz/FuzzInputFile.h"
#include "fuzz/IniRoundTrip.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
QTemporaryDir* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = folder->filePath(QStringLiteral("fuzz.ini"));
    WriteFuzzInput(file, data, size);
    if (!IniWrittenKeyReadsBack(file))
        __builtin_trap();
    return 0;
}
