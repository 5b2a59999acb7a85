#pragma once

#include "platform/speech/IAudioSink.h"

#include <memory>

// The live output of SharedVoice: the PulseAudio server (or PipeWire's) when
// one answers. Without one, speech goes on in real time without sound, so the
// speech bars still pause and stop it, and the program tells the user once per
// run, on the main thread, that nothing can be heard. Called from the voice's
// player thread.
std::unique_ptr<IAudioSink> OpenLiveAudio(int sampleRate);

// The text of that notice.
extern const char* const NoSoundServerMessage;
