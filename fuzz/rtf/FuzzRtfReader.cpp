// libFuzzer entry for the RTF reader.
#include "platform/rtf/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const RtfReader::Result result = RtfReader::read(input);
    // Every decoded character must be a whole UTF-16 unit sequence the caller can use.
    volatile qsizetype length = result.text.toUtf8().size();
    (void)length;
    if (!result.ok())
        return 0;
    // The editor takes one paragraph format a line, and the runs are the text.
    if (result.paragraphs.size() != result.text.count(QLatin1Char('\n')) + 1)
        std::abort();
    QString joined;
    for (const RtfReader::Run& run : result.runs) {
        joined += run.text;
        if (run.format.fontFamily.size() > 256 || run.format.eastAsianFontFamily.size() > 256)
            std::abort();
    }
    if (joined != result.text)
        std::abort();
    for (const RtfReader::ParaFormat& p : result.paragraphs) {
        if (p.tabs.size() > RtfReader::MaxTabStops || std::abs(p.leftIndentTwips) > RtfReader::MaxTwips
            || std::abs(p.rightIndentTwips) > RtfReader::MaxTwips || std::abs(p.firstLineIndentTwips) > RtfReader::MaxTwips)
            std::abort();
    }
    return 0;
}
