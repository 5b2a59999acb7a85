#pragma once

#include "platform/speech/ISynthesizer.h"
#include "platform/speech/SynthesisJob.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The one thread that owns the synthesiser (espeak-ng is global and not
// reentrant). Every voice submits its texts here; requests are synthesised
// one at a time in the order they arrive, whichever voice sent them.
class SpeechEngine {
public:
    explicit SpeechEngine(std::unique_ptr<ISynthesizer> synthesizer);
    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // The engine over espeak-ng that every voice uses unless given another.
    // It lives while someone holds it (the program's data module holds it from
    // its creation to its destruction, so the engine's thread ends before the
    // application object goes, never in static destruction); the next call
    // after that starts a new one.
    static std::shared_ptr<SpeechEngine> shared();

    // Samples per second of every job; waits for the synthesiser to start.
    int sampleRate();
    // Empty when the synthesiser started; otherwise why it did not.
    QString initialisationError();

    std::shared_ptr<SynthesisJob> submit(SynthesisRequest request);

private:
    void run();
    void waitStarted();

    std::unique_ptr<ISynthesizer> m_synthesizer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<SynthesisJob>> m_queue;
    bool m_started = false;
    bool m_stopping = false;
    bool m_initialised = false;
    QString m_initialisationError;
    int m_sampleRate = 0;
    std::thread m_thread;
};
