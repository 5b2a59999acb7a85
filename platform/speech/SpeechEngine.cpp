/*
 * One worker thread initialises the synthesiser, publishes its sample rate and then takes
 * submitted jobs one at a time in arrival order, streaming each job's samples into it. Callers
 * block in sampleRate and initialisationError until that start-up is done. shared hands every
 * caller the same engine while one is alive, through a static weak pointer.
 */
#include "platform/speech/SpeechEngine.h"

#include "platform/speech/EspeakSynthesizer.h"

SpeechEngine::SpeechEngine(std::unique_ptr<ISynthesizer> synthesizer)
    : m_synthesizer(std::move(synthesizer))
{
    m_thread = std::thread([this] { run(); });
}

SpeechEngine::~SpeechEngine()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Cancelled jobs left in the queue are failed by run after its loop ends.
        for (const auto& job : m_queue)
            job->cancel();
    }
    m_changed.notify_all();
    m_thread.join();
}

std::shared_ptr<SpeechEngine> SpeechEngine::shared()
{
    static std::mutex mutex;
    // A weak pointer lets the engine end with its last holder; the mutex makes concurrent first
    // calls share one new engine.
    static std::weak_ptr<SpeechEngine> current;
    std::lock_guard lock(mutex);
    std::shared_ptr<SpeechEngine> engine = current.lock();
    if (!engine) {
        engine = std::make_shared<SpeechEngine>(std::make_unique<EspeakSynthesizer>());
        current = engine;
    }
    return engine;
}

void SpeechEngine::waitStarted()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

int SpeechEngine::sampleRate()
{
    waitStarted();
    return m_sampleRate;
}

QString SpeechEngine::initialisationError()
{
    waitStarted();
    return m_initialisationError;
}

std::shared_ptr<SynthesisJob> SpeechEngine::submit(SynthesisRequest request)
{
    auto job = std::make_shared<SynthesisJob>(std::move(request));
    {
        std::lock_guard lock(m_mutex);
        // After shutdown has begun a job fails at once, so its reader does not wait for a thread
        // that will not serve it.
        if (m_stopping) {
            job->finish(false, QStringLiteral("语音引擎已关闭"));
            return job;
        }
        m_queue.push_back(job);
    }
    m_changed.notify_all();
    return job;
}

void SpeechEngine::run()
{
    QString error;
    const bool ok = m_synthesizer->initialise(&error);
    {
        std::lock_guard lock(m_mutex);
        m_initialised = ok;
        m_initialisationError = ok ? QString() : error;
        // The voices need a rate even when nothing can be synthesised.
        m_sampleRate = ok ? m_synthesizer->sampleRate() : 22050;
        m_started = true;
    }
    m_changed.notify_all();

    for (;;) {
        std::shared_ptr<SynthesisJob> job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                break;
            job = m_queue.front();
            m_queue.pop_front();
        }
        // A job cancelled while waiting is finished as successful without synthesis.
        if (job->cancelled()) {
            job->finish(true, QString());
            continue;
        }
        // When start-up failed, each job fails with the start-up error, which reaches the voice's
        // WaitUntilDone through the job's error.
        if (!m_initialised) {
            job->finish(false, m_initialisationError);
            continue;
        }
        QString failure;
        const bool done = m_synthesizer->synthesize(
            job->request(), [&job](const int16_t* samples, int count) { return job->push(samples, count); }, &failure);
        job->finish(done, failure);
    }

    std::lock_guard lock(m_mutex);
    // Jobs still queued at shutdown fail, so nothing is left waiting on them.
    for (const auto& job : m_queue)
        job->finish(false, QStringLiteral("语音引擎已关闭"));
    m_queue.clear();
    // The synthesiser is released on the thread that owns it.
    m_synthesizer.reset();
}
