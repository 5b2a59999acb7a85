#pragma once

#include "platform/speech/WavWriter.h"

#include <QString>

#include <cstdint>
#include <mutex>

// The open WAV file behind a SpFileStream, shared with the voices that render
// into it, so that it stays valid while a voice still holds it.
class WavStreamTarget {
public:
    bool open(const QString& path, int sampleRate, int channels, QString* error);
    bool isOpen() const;
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Interleaved frames; dropped once the stream is closed. A write error is
    // kept and reported by close().
    void write(const int16_t* samples, qint64 frames);
    // Writes nothing but frames of silence.
    void writeSilence(qint64 frames);
    bool close(QString* error);

private:
    mutable std::mutex m_mutex;
    WavWriter m_writer;
    int m_sampleRate = 0;
    int m_channels = 0;
    QString m_error;
};
