#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

struct lame_global_struct;

// Encodes PCM samples into an MP3 file with LAME at a constant 128 kbit/s,
// without the bit reservoir. LAME keeps the output at the input's rate and
// lowers the bit rate to fit (64 kbit/s at 8 kHz), so low input rates are
// resampled to OutputSampleRate, the lowest rate at which 128 kbit/s is a
// legal frame size. The first frame is LAME's Info tag, so decoders know the
// encoder delay and give back exactly the input's length.
class Mp3Encoder {
public:
    static constexpr int BitRate = 128;
    static constexpr int OutputSampleRate = 16000;

    Mp3Encoder() = default;
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    // Creates or replaces the file; false (with errorString()) on failure.
    bool open(const QString& fileName, int sampleRate, int channels);
    // frames x channels interleaved samples.
    bool encode(const int16_t* samples, int frames);
    // Flushes the encoder, writes the Info tag and closes the file.
    bool finish();
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& error);
    bool write(const unsigned char* bytes, int size);

    lame_global_struct* m_lame = nullptr;
    QFile m_file;
    int m_channels = 0;
    std::vector<unsigned char> m_buffer;
    QString m_error;
};

// Encodes a 16-bit PCM WAV file into an MP3 file. On failure the MP3 file is
// removed, so no half-written file is left for the user.
bool EncodeWavToMp3(const QString& wavFile, const QString& mp3File, QString* error);
