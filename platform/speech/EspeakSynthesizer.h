#pragma once

#include "platform/speech/ISynthesizer.h"

#include <QString>

// The synthesiser over libespeak-ng, in synchronous mode: espeak_Synth hands
// its samples to a callback on the calling (engine) thread and returns when
// the text is done. Its own markup is off, so text is spoken as written.
//
// espeak-ng is one global engine: it is initialised once per process and
// never terminated (libespeak-ng 1.51 hangs when terminated a second time
// after being initialised again), and instances take turns through one lock.
class EspeakSynthesizer : public ISynthesizer {
public:
    bool initialise(QString* error) override;
    int sampleRate() const override { return m_sampleRate; }
    bool synthesize(const SynthesisRequest& request, const SampleSink& sink, QString* error) override;

private:
    int m_sampleRate = 0;
};
