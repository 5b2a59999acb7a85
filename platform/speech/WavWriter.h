#pragma once

#include <QFile>
#include <QString>

#include <cstdint>

// Writes a PCM WAV file: a 44-byte header, then the interleaved samples. The
// header's sizes are filled in by close(), which leaves a complete file.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();

    // Creates or replaces the file; false (with errorString()) on failure.
    bool open(const QString& path, int sampleRate, int channels, int bitsPerSample);
    bool isOpen() const { return m_file.isOpen(); }
    // frames x channels samples, interleaved.
    bool writeFrames(const int16_t* samples, qint64 frames);
    bool close();
    QString errorString() const { return m_error; }

    qint64 frames() const { return m_frames; }
    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }

private:
    QFile m_file;
    QString m_error;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_bitsPerSample = 16;
    qint64 m_frames = 0;
};
