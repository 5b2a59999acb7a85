/*
 * Stores each write in one vector under a mutex and lets a test stall writes. hold() sets a flag;
 * write() then marks itself blocked, wakes waiters on the shared condition variable and waits
 * until release() clears the flag. A test calls hold(), starts playback, waits in
 * waitForBlockedWrite(), inspects, then releases. SharedCapture gives out forwarding sinks over
 * one shared CapturingAudioSink, so the voice may destroy its sink while the test still reads
 * samples() and flushes().
 */
#include "tests/platform/speech/CapturingAudioSink.h"

#include <chrono>

bool CapturingAudioSink::write(const int16_t* samples, int count)
{
    std::unique_lock lock(m_mutex);
    // Copies the flag rather than setting true, so an unheld write never satisfies
    // waitForBlockedWrite().
    m_blocked = m_held;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_held; });
    m_blocked = false;
    m_samples.insert(m_samples.end(), samples, samples + count);
    return true;
}

void CapturingAudioSink::drain()
{
}

void CapturingAudioSink::flush()
{
    std::lock_guard lock(m_mutex);
    ++m_flushes;
}

void CapturingAudioSink::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void CapturingAudioSink::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_changed.notify_all();
}

bool CapturingAudioSink::waitForBlockedWrite(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_blocked; });
}

std::vector<int16_t> CapturingAudioSink::samples() const
{
    std::lock_guard lock(m_mutex);
    return m_samples;
}

int CapturingAudioSink::flushes() const
{
    std::lock_guard lock(m_mutex);
    return m_flushes;
}

namespace {

// Lets the voice own a sink object while the test keeps the real one.
class ForwardingSink : public IAudioSink {
public:
    explicit ForwardingSink(std::shared_ptr<CapturingAudioSink> sink)
        : m_sink(std::move(sink))
    {
    }
    bool write(const int16_t* samples, int count) override { return m_sink->write(samples, count); }
    void drain() override { m_sink->drain(); }
    void flush() override { m_sink->flush(); }

private:
    std::shared_ptr<CapturingAudioSink> m_sink;
};

} // namespace

SharedCapture::SharedCapture()
    : m_sink(std::make_shared<CapturingAudioSink>())
{
}

AudioSinkFactory SharedCapture::factory() const
{
    auto sink = m_sink;
    // Each sink made here shares ownership, so the captured samples outlive the voice's sinks.
    return [sink](int) { return std::make_unique<ForwardingSink>(sink); };
}
