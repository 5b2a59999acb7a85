#pragma once

#include "platform/speech/IAudioSink.h"

#include <QString>

#include <memory>

struct pa_simple;

// Plays through a PulseAudio server (PipeWire serves the same protocol) with
// a short buffer, so that pausing and stopping take effect within about a
// tenth of a second.
class PulseAudioSink : public IAudioSink {
public:
    // Null when no server answers; error then tells why, in the program's words
    // followed by the sound server's own (English) text.
    static std::unique_ptr<PulseAudioSink> open(int sampleRate, QString* error = nullptr);
    ~PulseAudioSink() override;

    bool write(const int16_t* samples, int count) override;
    void drain() override;
    void flush() override;

private:
    explicit PulseAudioSink(pa_simple* stream);
    pa_simple* m_stream;
};
