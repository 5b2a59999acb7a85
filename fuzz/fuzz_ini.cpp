// Feeds arbitrary bytes to the configuration reader as a file, reads keys of
// every kind and writes the result back: a configuration restored from an
// archive or edited by hand is outside input.
#include "fuzz/FuzzInputFile.h"
#include "fuzz/IniRoundTrip.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!IniWrittenKeyReadsBack(WriteFuzzInputFile(QStringLiteral("fuzz.ini"), data, size)))
        __builtin_trap();
    return 0;
}
