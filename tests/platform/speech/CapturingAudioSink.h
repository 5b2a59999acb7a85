#pragma once

#include "platform/speech/IAudioSink.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// A live sink that keeps every sample it is given. A test can hold it: writes
// then block, as a full sound card would, until it is released.
class CapturingAudioSink : public IAudioSink {
public:
    bool write(const int16_t* samples, int count) override;
    void drain() override;
    void flush() override;

    void hold();
    void release();
    // Waits until a write is blocked by hold(); false after timeoutMs.
    bool waitForBlockedWrite(int timeoutMs);

    std::vector<int16_t> samples() const;
    int flushes() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int16_t> m_samples;
    bool m_held = false;
    bool m_blocked = false;
    int m_flushes = 0;
};

// A factory that hands the voice a sink the test keeps looking at.
class SharedCapture {
public:
    SharedCapture();
    AudioSinkFactory factory() const;
    CapturingAudioSink& sink() const { return *m_sink; }

private:
    std::shared_ptr<CapturingAudioSink> m_sink;
};
