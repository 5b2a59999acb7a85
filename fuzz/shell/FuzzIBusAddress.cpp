// Feeds arbitrary bytes to the reader of IBus's bus file: the file lies in the
// user's home, where any program of the session may have written it.
#include "fuzz/FuzzInputFile.h"
#include "fuzz/shell/IBusAddressCheck.h"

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
    const QString file = folder->filePath(QStringLiteral("bus"));
    WriteFuzzInput(file, data, size);
    if (!IBusAddressIsOneLineOfTheFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        __builtin_trap();
    return 0;
}
