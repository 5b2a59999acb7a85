#pragma once

#include "platform/speech/ISynthesizer.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// One request on its way through the engine thread: the engine pushes sample
// chunks as they are made, the voice that queued it reads them, and either
// side may end it early.
class SynthesisJob {
public:
    explicit SynthesisJob(SynthesisRequest request);

    const SynthesisRequest& request() const { return m_request; }

    // Voice side: blocks until a chunk or the end is there; false at the end.
    bool read(std::vector<int16_t>& chunk);
    // Voice side: the engine stops making samples for this job.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }
    // After read() returned false: whether the engine failed, and why.
    bool failed() const;
    QString error() const;

    // Engine side: false once the job was cancelled.
    bool push(const int16_t* samples, int count);
    void finish(bool ok, const QString& error);

private:
    const SynthesisRequest m_request;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<int16_t>> m_chunks;
    bool m_finished = false;
    bool m_failed = false;
    QString m_error;
    std::atomic<bool> m_cancelled { false };
};
