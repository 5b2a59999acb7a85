#pragma once

#include "platform/speech/ISynthesizer.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// What a test sees of its fake synthesiser, which the engine owns.
struct FakeSynthesis {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    std::vector<SynthesisRequest> requests; // in the order the engine ran them

    void hold();
    void release();
    std::vector<SynthesisRequest> log();
    bool waitForRequests(std::size_t count, int timeoutMs);
};

// A synthesiser at 8000 Hz that speaks each character as SamplesPerChar
// samples of the value 1000 x d + character code, d being the last digit of
// the engine voice name ("v1" .. "v9"), so a recording tells which text was
// spoken with which voice. Voices not named like that fail.
class FakeSynthesizer : public ISynthesizer {
public:
    static constexpr int Rate = 8000;
    static constexpr int SamplesPerChar = 40;

    explicit FakeSynthesizer(std::shared_ptr<FakeSynthesis> control);

    bool initialise(QString* error) override;
    int sampleRate() const override { return Rate; }
    bool synthesize(const SynthesisRequest& request, const SampleSink& sink, QString* error) override;

private:
    std::shared_ptr<FakeSynthesis> m_control;
};

// Reads a recording back: "v1:ab|250ms|v2:cd" (text by voice, and pauses of
// exact zeros in milliseconds at 8000 Hz). Anything else shows as "?".
QString decodeFake(const std::vector<int16_t>& samples);
