// Feeds arbitrary bytes to the reader of IBus's bus file: the file lies in the
// user's home, where any program of the session may have written it.
#include "fuzz/FuzzInputFile.h"
#include "fuzz/shell/IBusAddressCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = WriteFuzzInputFile(QStringLiteral("bus"), data, size);
    if (!IBusAddressIsOneLineOfTheFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        __builtin_trap();
    return 0;
}
