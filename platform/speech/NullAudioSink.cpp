/*
 * Sleeps as long as real playback would take, keeping a running end time for everything written.
 */
#include "platform/speech/NullAudioSink.h"

#include <thread>

NullAudioSink::NullAudioSink(int sampleRate)
    : m_sampleRate(sampleRate > 0 ? sampleRate : 1)
    , m_playedUntil(Clock::now())
{
}

bool NullAudioSink::write(const int16_t*, int count)
{
    const Clock::time_point now = Clock::now();
    // After an idle gap the timeline restarts at now, so audio written after a pause still takes
    // its full length.
    if (m_playedUntil < now)
        m_playedUntil = now;
    // Example: 4410 samples at 22050 Hz move the end time on by 0.2 s.
    m_playedUntil += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(count) / m_sampleRate));
    std::this_thread::sleep_until(m_playedUntil);
    return true;
}

void NullAudioSink::drain()
{
    std::this_thread::sleep_until(m_playedUntil);
}

void NullAudioSink::flush()
{
    m_playedUntil = Clock::now();
}
