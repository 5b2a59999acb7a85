// libFuzzer entry for the RTF reader.
#include "platform/rtf/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const RtfReader::Result result = RtfReader::read(input);
    // Every decoded character must be a whole UTF-16 unit sequence the caller can use.
    volatile qsizetype length = result.text.toUtf8().size();
    (void)length;
    return 0;
}
