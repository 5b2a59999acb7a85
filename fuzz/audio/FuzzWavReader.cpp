// libFuzzer target: any bytes as a WAV file, read to the end as the MP3
// writer reads it.
#include "platform/audio/WavReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    WavReader reader;
    if (!reader.open(&buffer))
        return 0;
    std::vector<int16_t> samples(std::size_t(512) * reader.channels());
    qint64 total = 0;
    for (qint64 got; (got = reader.readFrames(samples.data(), 512)) > 0;)
        total += got;
    if (total > reader.frames())
        __builtin_trap();
    return 0;
}
