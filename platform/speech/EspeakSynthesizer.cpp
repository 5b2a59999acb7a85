/*
 * Drives the single espeak-ng engine through one shared Espeak state. synthesize points the state
 * at the caller's sink, and onSamples passes each block of samples on to that sink.
 */
#include "platform/speech/EspeakSynthesizer.h"

#include "platform/speech/SpeechRate.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>

namespace {

// The state of the one espeak-ng engine of the process.
struct Espeak {
    // Held for all of initialise and synthesize, so the callback always reads the sink and stop
    // flag of the request that holds the lock.
    std::mutex mutex;
    // Set even when starting fails, so the engine is started at most once per process; later calls
    // report the same error.
    bool tried = false;
    int sampleRate = 0;
    QString currentVoice;
    // The request in progress, for the callback.
    const ISynthesizer::SampleSink* sink = nullptr;
    bool stopped = false;
};

Espeak& espeak()
{
    static Espeak instance;
    return instance;
}

// Returning 1 tells espeak-ng to stop synthesising; a sink that returns false sets stopped, and
// each later block is then refused as well.
int onSamples(short* samples, int count, espeak_EVENT*)
{
    Espeak& e = espeak();
    if (!e.sink || e.stopped)
        return 1;
    if (samples && count > 0 && !(*e.sink)(reinterpret_cast<const int16_t*>(samples), count)) {
        e.stopped = true;
        return 1;
    }
    return 0;
}

} // namespace

bool EspeakSynthesizer::initialise(QString* error)
{
    Espeak& e = espeak();
    std::lock_guard lock(e.mutex);
    if (!e.tried) {
        e.tried = true;
        // Samples come in blocks of 200 ms: fewer hand-overs to the voices,
        // and still far less than a second of work between two checks for a purge.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate > 0) {
            e.sampleRate = rate;
            espeak_SetSynthCallback(&onSamples);
        }
    }
    if (e.sampleRate <= 0) {
        if (error)
            *error = QStringLiteral("无法启动语音引擎 espeak-ng（找不到 espeak-ng-data）");
        return false;
    }
    m_sampleRate = e.sampleRate;
    return true;
}

bool EspeakSynthesizer::synthesize(const SynthesisRequest& request, const SampleSink& sink, QString* error)
{
    Espeak& e = espeak();
    std::lock_guard lock(e.mutex);
    e.sink = &sink;
    e.stopped = false;
    // Clears the sink at every return, so the callback never reaches the caller's sink after
    // synthesize has returned.
    struct Reset {
        Espeak& e;
        ~Reset() { e.sink = nullptr; }
    } reset { e };

    for (const SpeechSegment& segment : request.segments) {
        // The voice is set only when it changes. A failure clears currentVoice, so the next
        // request sets its voice again.
        if (segment.voice != e.currentVoice) {
            if (espeak_SetVoiceByName(segment.voice.toUtf8().constData()) != EE_OK) {
                e.currentVoice.clear();
                if (error)
                    *error = QStringLiteral("语音引擎没有语音“%1”").arg(segment.voice);
                return false;
            }
            e.currentVoice = segment.voice;
        }
        espeak_SetParameter(espeakRATE, wordsPerMinute(request.rate), 0);
        espeak_SetParameter(espeakVOLUME, std::clamp(request.volume, 0, 100), 0);

        const QByteArray text = segment.text.toUtf8();
        // The size includes the terminating NUL.
        const espeak_ERROR result = espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
            espeakCHARS_UTF8, nullptr, nullptr);
        // A stop through the sink counts as success, whatever espeak_Synth returned.
        if (e.stopped)
            return true;
        if (result != EE_OK) {
            if (error)
                *error = QStringLiteral("语音引擎无法朗读“%1”").arg(segment.text.left(40));
            return false;
        }
    }
    return true;
}
