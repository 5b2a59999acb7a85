#pragma once

#include "platform/speech/IAudioSink.h"

#include <chrono>

// Plays nothing but takes as long as playing would, so that speaking, pausing
// and stopping behave the same on a machine without a sound server.
class NullAudioSink : public IAudioSink {
public:
    explicit NullAudioSink(int sampleRate);

    bool write(const int16_t* samples, int count) override;
    void drain() override;
    void flush() override;

private:
    using Clock = std::chrono::steady_clock;
    int m_sampleRate;
    Clock::time_point m_playedUntil; // when the samples written so far end
};
