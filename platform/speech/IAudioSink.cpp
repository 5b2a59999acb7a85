/*
 * Tries PulseAudio first and falls back to a sink that only keeps the time.
 */
#include "platform/speech/IAudioSink.h"

#include "platform/speech/NullAudioSink.h"
#include "platform/speech/PulseAudioSink.h"

std::unique_ptr<IAudioSink> openDefaultAudioSink(int sampleRate)
{
    if (auto pulse = PulseAudioSink::open(sampleRate))
        return pulse;
    return std::make_unique<NullAudioSink>(sampleRate);
}
