/*
 * Reads back a rendered 16-bit stereo WAV for speech tests. readWav keeps the first 44 bytes as
 * the header and splits the rest into interleaved little-endian left and right samples; seconds()
 * counts 8000 frames per second.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

// A rendered 8 kHz 16-bit stereo WAV file split into its header and channels.
struct Wav {
    QByteArray header;
    std::vector<int16_t> left, right;
    double seconds() const { return double(left.size()) / 8000.0; }
};

inline Wav readWav(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray data = file.readAll();
    Wav wav;
    wav.header = data.left(44);
    // Each frame is 4 bytes, so a trailing partial frame is dropped.
    for (qsizetype at = 44; at + 4 <= data.size(); at += 4) {
        wav.left.push_back(qFromLittleEndian<qint16>(data.constData() + at));
        wav.right.push_back(qFromLittleEndian<qint16>(data.constData() + at + 2));
    }
    return wav;
}
