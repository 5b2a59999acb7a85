/*
 * Wraps the EspeakSynthesizer and passes every call through to it, logging each request and the
 * number of samples its sink received. The Recording sits behind a shared_ptr, so a test can keep
 * reading it after the engine has taken ownership of the synthesiser.
 */
#pragma once

#include "platform/speech/EspeakSynthesizer.h"
#include "platform/speech/ISynthesizer.h"

#include <memory>
#include <mutex>
#include <vector>

// Wraps the real synthesiser and notes what each request gave: which engine
// voices it used and how many samples came out.
struct Recording {
    std::mutex mutex;
    std::vector<SynthesisRequest> requests;
    std::vector<std::size_t> sampleCounts;
};

class RecordingSynthesizer : public ISynthesizer {
public:
    explicit RecordingSynthesizer(std::shared_ptr<Recording> recording)
        : m_recording(std::move(recording))
    {
    }
    bool initialise(QString* error) override { return m_inner.initialise(error); }
    int sampleRate() const override { return m_inner.sampleRate(); }
    bool synthesize(const SynthesisRequest& request, const SampleSink& sink, QString* error) override
    {
        std::size_t count = 0;
        const bool ok = m_inner.synthesize(
            request, [&](const int16_t* s, int n) { count += std::size_t(n); return sink(s, n); }, error);
        // The lock is taken only after synthesis returns, so a failed request is logged too.
        // requests and sampleCounts therefore grow together, and each index in one matches the
        // same index in the other.
        std::lock_guard lock(m_recording->mutex);
        m_recording->requests.push_back(request);
        m_recording->sampleCounts.push_back(count);
        return ok;
    }

private:
    EspeakSynthesizer m_inner;
    std::shared_ptr<Recording> m_recording;
};
