#pragma once

#include <QByteArray>
#include <QList>

// One MPEG audio frame header as found in a file.
struct Mp3Frame {
    qsizetype offset = 0;
    int version = 0; // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    int layer = 0;
    int kbps = 0;
    int sampleRate = 0;
    int size = 0;
    bool info = false; // the LAME/Xing tag frame
};

// Walks the file frame by frame from its first byte. A byte run that is not a
// frame header ends the walk; *rest gets the number of bytes left after it.
inline QList<Mp3Frame> mp3Frames(const QByteArray& data, qsizetype* rest)
{
    static const int rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int mpeg1L3[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int mpeg2L3[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    QList<Mp3Frame> frames;
    qsizetype at = 0;
    while (at + 4 <= data.size()) {
        const auto* h = reinterpret_cast<const unsigned char*>(data.constData() + at);
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
            break;
        const int versionBits = (h[1] >> 3) & 3;
        const int layerBits = (h[1] >> 1) & 3;
        const int rateIndex = (h[2] >> 2) & 3;
        if (versionBits == 1 || layerBits == 0 || rateIndex == 3)
            break;
        Mp3Frame f;
        f.offset = at;
        f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
        f.layer = 4 - layerBits;
        f.sampleRate = rates[versionBits][rateIndex];
        f.kbps = (f.version == 1 ? mpeg1L3 : mpeg2L3)[h[2] >> 4];
        const int padding = (h[2] >> 1) & 1;
        f.size = (f.version == 1 ? 144 : 72) * f.kbps * 1000 / f.sampleRate + padding;
        const QByteArray body = data.mid(at, f.size);
        f.info = body.contains("Info") || body.contains("Xing");
        if (f.size <= 4)
            break;
        frames.append(f);
        at += f.size;
    }
    if (rest)
        *rest = data.size() - at;
    return frames;
}
