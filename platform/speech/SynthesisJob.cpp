/*
 * Passes sample chunks from the engine thread to the reading voice through a queue guarded by one
 * mutex and one condition variable. push() copies each chunk into the queue and wakes the reader.
 * finish() records the outcome and wakes it. cancel() drops the queued chunks and wakes it. read()
 * sleeps until one of these has happened.
 */
#include "platform/speech/SynthesisJob.h"

SynthesisJob::SynthesisJob(SynthesisRequest request)
    : m_request(std::move(request))
{
}

bool SynthesisJob::read(std::vector<int16_t>& chunk)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_chunks.empty() || m_finished || m_cancelled.load(); });
    // After finish() the chunks still queued are handed out, and only an empty queue ends reading.
    // A cancel ends reading at once, even with chunks left.
    if (m_cancelled.load() || m_chunks.empty())
        return false;
    chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    return true;
}

void SynthesisJob::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_chunks.clear();
    }
    m_changed.notify_all();
}

bool SynthesisJob::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

QString SynthesisJob::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool SynthesisJob::push(const int16_t* samples, int count)
{
    if (m_cancelled.load())
        return false;
    if (count > 0) {
        std::lock_guard lock(m_mutex);
        m_chunks.emplace_back(samples, samples + count);
    }
    m_changed.notify_all();
    return !m_cancelled.load();
}

void SynthesisJob::finish(bool ok, const QString& error)
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_failed = !ok;
        m_error = error;
    }
    m_changed.notify_all();
}
