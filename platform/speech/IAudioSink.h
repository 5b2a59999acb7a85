#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Where a voice's live speech goes: mono 16-bit samples at the rate the sink
// was made for, played in real time. A voice calls its sink from one thread.
class IAudioSink {
public:
    virtual ~IAudioSink() = default;
    // Blocks while the samples are being played (or while the device buffer is
    // full); returns false when the device is lost.
    virtual bool write(const int16_t* samples, int count) = 0;
    // Waits until everything written has been played.
    virtual void drain() = 0;
    // Drops what was written and not yet played.
    virtual void flush() = 0;
};

// Makes the live sink of a voice for the given sample rate.
using AudioSinkFactory = std::function<std::unique_ptr<IAudioSink>(int sampleRate)>;

// PulseAudio (or PipeWire's PulseAudio server) when a server answers,
// otherwise a sink that discards the samples in real time.
std::unique_ptr<IAudioSink> openDefaultAudioSink(int sampleRate);
