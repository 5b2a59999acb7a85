/*
 * Puts one mutex around a WavWriter so that voices on several threads can write 16-bit samples
 * into the same file. The first write error is kept, and later writes are dropped, so that close()
 * can report it.
 */
#include "platform/speech/WavStreamTarget.h"

#include <algorithm>
#include <vector>

bool WavStreamTarget::open(const QString& path, int sampleRate, int channels, QString* error)
{
    std::lock_guard lock(m_mutex);
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_error.clear();
    if (!m_writer.open(path, sampleRate, channels, 16)) {
        if (error)
            *error = m_writer.errorString();
        return false;
    }
    return true;
}

bool WavStreamTarget::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_writer.isOpen();
}

void WavStreamTarget::write(const int16_t* samples, qint64 frames)
{
    std::lock_guard lock(m_mutex);
    if (!m_writer.isOpen() || !m_error.isEmpty())
        return;
    if (!m_writer.writeFrames(samples, frames))
        m_error = m_writer.errorString();
}

void WavStreamTarget::writeSilence(qint64 frames)
{
    static const std::vector<int16_t> zeros(8192, 0);
    // 8192 zero samples make 4096 frames a call in stereo and 8192 in mono. A channel count of 0
    // counts as 1.
    const qint64 perChunk = qint64(zeros.size()) / std::max(m_channels, 1);
    while (frames > 0) {
        const qint64 n = std::min(frames, perChunk);
        write(zeros.data(), n);
        frames -= n;
    }
}

bool WavStreamTarget::close(QString* error)
{
    std::lock_guard lock(m_mutex);
    const bool wasOpen = m_writer.isOpen();
    const bool ok = m_writer.close() && m_error.isEmpty();
    if (!ok && error)
        *error = m_error.isEmpty() ? m_writer.errorString() : m_error;
    // Closing a target that was never opened counts as success.
    return ok || !wasOpen;
}
