#pragma once

#include "platform/speech/IAudioSink.h"
#include "platform/speech/SpObjectToken.h"
#include "platform/speech/SpeechFlags.h"

#include <QString>

#include <memory>
#include <thread>

class SpFileStream;
class SpeechEngine;

// A speaking voice. Speak queues texts, which are spoken in order on the
// voice's own player thread: to the live audio output, or into a WAV file
// stream. Every queued text keeps the voice, rate, volume and output that were
// set when it was queued. All voices share one engine thread for synthesis;
// pausing and purging act on this voice alone. Every method may be called
// from any thread.
class SpVoice {
public:
    // On the shared espeak-ng engine, live speech to the default audio output,
    // with the first voice of the built-in catalogue.
    SpVoice();
    SpVoice(std::shared_ptr<SpeechEngine> engine, AudioSinkFactory liveSink);
    // Drops whatever is still queued.
    ~SpVoice();
    SpVoice(const SpVoice&) = delete;
    SpVoice& operator=(const SpVoice&) = delete;

    void SetVoice(const SpObjectToken& token);
    SpObjectToken GetVoice() const;
    // -10 (slowest) .. 10. A value outside is refused (false) and the voice
    // keeps the rate it had, as the speech interface does.
    bool SetRate(int rate);
    int GetRate() const;
    // 0 .. 100; a value outside is refused in the same way.
    bool SetVolume(int volume);
    int GetVolume() const;

    // The voice renders in the format of the stream it is given and never
    // changes it, so this setting is only kept.
    void SetAllowAudioOutputFormatChangesOnNextSet(bool allow);
    bool GetAllowAudioOutputFormatChangesOnNextSet() const;
    // Texts queued from now on go into the stream, which must be open; null
    // returns them to the live output. Throws SpeechError for a closed stream.
    void SetAudioOutputStream(const SpFileStream* stream);

    // Queues text (see parseSpeechMarkup for the silence element). With
    // SVSFPurgeBeforeSpeak the voice first drops all its queued and current
    // speech; the pause state stays as it is. Without SVSFlagsAsync it returns
    // when the voice is done. *streamNumber gets a number counting the calls.
    bool Speak(const QString& text, unsigned flags = SVSFDefault, unsigned long* streamNumber = nullptr);

    // Holds the voice within about a tenth of a second, also between
    // texts; Resume goes on where it stopped. Queuing continues while paused.
    void Pause();
    void Resume();

    // Waits until everything queued has been spoken (or rendered);
    // milliseconds < 0 waits without limit. False when the time ran out.
    // Throws SpeechError once for texts the engine could not synthesise since
    // the last call (for instance a voice the engine does not have).
    bool WaitUntilDone(int milliseconds);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_player;
};
