#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// Text for one engine voice.
struct SpeechSegment {
    QString voice; // engine voice name, e.g. "en-us+f3"
    QString text;

    bool operator==(const SpeechSegment& other) const = default;
};

// One queued text with the settings it was queued with.
struct SynthesisRequest {
    QList<SpeechSegment> segments; // spoken one after another
    int rate = 0; // -10 .. 10
    int volume = 100; // 0 .. 100
};

// A speech synthesiser. Every call comes from the one engine thread.
class ISynthesizer {
public:
    // Receives mono 16-bit samples at sampleRate(); returns false to stop.
    using SampleSink = std::function<bool(const int16_t* samples, int count)>;

    virtual ~ISynthesizer() = default;
    // Called once before anything else; returns false and sets *error on failure.
    virtual bool initialise(QString* error) = 0;
    virtual int sampleRate() const = 0;
    // Returns false and sets *error when the request cannot be synthesised;
    // stopping through the sink is not a failure.
    virtual bool synthesize(const SynthesisRequest& request, const SampleSink& sink, QString* error) = 0;
};
