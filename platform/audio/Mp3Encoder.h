#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct lame_global_struct;

// Encodes PCM samples into MP3 frames with LAME at a constant 128 kbit/s,
// without the bit reservoir. LAME keeps the output at the input's rate and
// lowers the bit rate to fit (64 kbit/s at 8 kHz), so low input rates are
// resampled to OutputSampleRate, the lowest rate at which 128 kbit/s is a
// legal frame size. With the Info tag the first frame tells decoders the
// encoder delay, so they give back exactly the input's length.
class Mp3Encoder {
public:
    static constexpr int BitRate = 128;
    static constexpr int OutputSampleRate = 16000;

    Mp3Encoder() = default;
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    // False (with errorString()) when LAME refuses the settings.
    bool open(int sampleRate, int channels, bool infoTag);
    // frames x channels interleaved samples.
    bool encode(const int16_t* samples, int frames);
    // Flushes the encoder; with the Info tag its frame now leads bytes().
    bool finish();
    const QByteArray& bytes() const { return m_bytes; }
    QString errorString() const { return m_error; }

    int outputRate() const { return m_outputRate; }
    int frameSamples() const { return m_frameSamples; }
    int delay() const { return m_delay; }

private:
    bool fail(const QString& error);
    bool append(int size);

    lame_global_struct* m_lame = nullptr;
    int m_channels = 0;
    int m_outputRate = 0;
    int m_frameSamples = 0;
    int m_delay = 0;
    bool m_infoTag = false;
    std::vector<unsigned char> m_buffer;
    QByteArray m_bytes;
    QString m_error;
};

// Encodes a 16-bit PCM WAV file into an MP3 file, in parts on up to threads
// threads (0: one per core) for long files. Each part is encoded from a little
// before its start, and the frames of that lead-in are dropped, so the parts
// join as one encoder's frames would. The file is written whole at the end:
// on failure no MP3 file is left.
bool EncodeWavToMp3(const QString& wavFile, const QString& mp3File, QString* error, int threads = 0);
