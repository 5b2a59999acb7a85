#pragma once

#include <QFile>
#include <QString>

#include <cstdint>

// Reads a PCM WAV file of 16-bit samples, mono or stereo, as a speech engine
// or WavWriter leaves it: the header is checked chunk by chunk, so a file of
// any other kind, or a cut-off one, is refused rather than encoded as noise.
class WavReader {
public:
    // False (with errorString()) for a file that cannot be read or is not
    // 16-bit PCM with one or two channels.
    bool open(const QString& path);
    bool open(QIODevice* device);

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Whole frames the data chunk holds (as far as the file really has them).
    qint64 frames() const { return m_frames; }

    // Reads up to maxFrames interleaved frames; the number read, 0 at the end,
    // -1 on a read error.
    qint64 readFrames(int16_t* samples, qint64 maxFrames);
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& error);

    QFile m_file;
    QIODevice* m_device = nullptr;
    QString m_error;
    int m_sampleRate = 0;
    int m_channels = 0;
    qint64 m_frames = 0;
    qint64 m_framesLeft = 0;
};
