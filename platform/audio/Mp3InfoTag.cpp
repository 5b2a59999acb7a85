/*
 * Rewrites a LAME Info frame once the audio behind it has been joined from several encoders.
 * Mp3FrameSize walks the frames, writeSeekTable rebuilds the seek table, and Mp3TagCrc is a
 * table-driven reflected CRC-16. PatchInfoTag finds the tag by its marker and writes counts, seek
 * table and padding at fixed offsets. It then writes the two CRCs, the tag's own last.
 */
#include "platform/audio/Mp3InfoTag.h"

#include <QtEndian>

#include <array>
#include <cmath>

namespace {

// Each entry is the CRC of one byte value, shifted right eight times and folded with 0xA001, the
// reflected form of 0x8005.
constexpr std::array<quint16, 256> crcTable()
{
    std::array<quint16, 256> table {};
    for (int i = 0; i < 256; ++i) {
        quint16 value = quint16(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? quint16((value >> 1) ^ 0xA001) : quint16(value >> 1);
        table[std::size_t(i)] = value;
    }
    return table;
}

constexpr std::array<quint16, 256> CrcTable = crcTable();

// The seek table as LAME fills it for frames of one bit rate: the running sum
// of bit rates is sampled into 400 slots, halved whenever they are full.
void writeSeekTable(int frameCount, uchar* table)
{
    constexpr int Size = 400;
    std::array<int, Size> bag {};
    int sum = 0, seen = 0, want = 1, pos = 0;
    // Each frame adds 128 to sum, and every want-th frame stores sum in the next slot. When all
    // 400 slots are full, the odd ones are kept, want doubles and pos halves, so the slots stay
    // evenly spaced.
    for (int frame = 0; frame < frameCount; ++frame) {
        sum += 128;
        if (++seen < want)
            continue;
        if (pos < Size) {
            bag[std::size_t(pos++)] = sum;
            seen = 0;
        }
        if (pos == Size) {
            for (int i = 1; i < Size; i += 2)
                bag[std::size_t(i / 2)] = bag[std::size_t(i)];
            want *= 2;
            pos /= 2;
        }
    }
    table[0] = 0;
    // Entry i is the running sum i percent of the way through the stored slots, as a share of the
    // total scaled to 256 and capped at 255. With 3 frames the bag is 128, 256, 384; for i = 50
    // the index is floor(1.5) = 1, giving 256 x 256 / 384 = 170.
    for (int i = 1; i < 100; ++i) {
        if (pos <= 0) {
            table[i] = 0;
            continue;
        }
        const float j = float(i) / 100.0f;
        const int index = qMin(int(std::floor(j * float(pos))), pos - 1);
        table[i] = uchar(qMin(255, int(256.0 * float(bag[std::size_t(index)]) / float(sum))));
    }
}

} // namespace

quint16 Mp3TagCrc(const char* data, qsizetype size, quint16 crc)
{
    for (qsizetype i = 0; i < size; ++i)
        crc = quint16((crc >> 8) ^ CrcTable[(crc ^ uchar(data[i])) & 0xFF]);
    return crc;
}

int Mp3FrameSize(const char* data, qsizetype available)
{
    if (available < 4)
        return 0;
    const auto* h = reinterpret_cast<const uchar*>(data);
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1)
        return 0; // not a layer III frame
    static const int rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int mpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int mpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    const int version = (h[1] >> 3) & 3;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || rateIndex == 3)
        return 0;
    const int kbps = (version == 3 ? mpeg1 : mpeg2)[h[2] >> 4];
    const int rate = rates[version][rateIndex];
    if (kbps == 0)
        return 0;
    // MPEG 1 frames take 144 bytes per kbit/s over the rate and the others 72, plus one byte when
    // the padding bit is set. At 128 kbit/s and 16000 Hz that is 72 x 128000 / 16000 = 576 bytes.
    return (version == 3 ? 144 : 72) * kbps * 1000 / rate + ((h[2] >> 1) & 1);
}

bool PatchInfoTag(QByteArray& tag, const QByteArray& audioFrames, int frameCount, int padding)
{
    const qsizetype info = tag.indexOf("Info");
    // "Info", flags, frames, bytes, 100 seek entries, quality, then LAME's 36 bytes.
    const qsizetype lame = info + 120;
    if (info < 4 || info > 40 || lame + 36 > tag.size() || tag.mid(lame, 4) != "LAME"
        || qFromBigEndian<quint32>(tag.constData() + info + 4) != 0x0F)
        return false;
    char* t = tag.data();
    const quint32 totalBytes = quint32(tag.size() + audioFrames.size());
    qToBigEndian<quint32>(quint32(frameCount), t + info + 8);
    qToBigEndian<quint32>(totalBytes, t + info + 12);
    writeSeekTable(frameCount, reinterpret_cast<uchar*>(t + info + 16));
    uchar* delayPadding = reinterpret_cast<uchar*>(t + lame + 21);
    // Padding is a 12-bit value. Its top four bits go in the low nibble of the second byte,
    // keeping that byte's high nibble, and its low eight bits fill the third byte.
    delayPadding[1] = uchar((delayPadding[1] & 0xF0) | ((padding >> 8) & 0x0F));
    delayPadding[2] = uchar(padding & 0xFF);
    qToBigEndian<quint32>(totalBytes, t + lame + 28);
    qToBigEndian<quint16>(Mp3TagCrc(audioFrames.constData(), audioFrames.size()), t + lame + 32);
    // The tag's CRC covers every byte before its own field, so it must be computed after all other
    // writes.
    qToBigEndian<quint16>(Mp3TagCrc(t, lame + 34), t + lame + 34);
    return true;
}
