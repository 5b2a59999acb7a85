// libFuzzer target for the private clipboard format of vector objects (bytes
// from the clipboard are outside input).
#include "questionbank/uVectorObjects.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<TVectorObject> objects;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (DecodeVectorObjects(bytes, objects)) {
        // What decodes must encode and decode to the same objects.
        QList<TVectorObject> again;
        if (!DecodeVectorObjects(EncodeVectorObjects(objects), again) || again.size() != objects.size())
            __builtin_trap();
    }
    return 0;
}
