#include "IAudioSink.h"

#include "NullAudioSink.h"
#include "PulseAudioSink.h"

std::unique_ptr<IAudioSink> openDefaultAudioSink(int sampleRate)
{
    if (auto pulse = PulseAudioSink::open(sampleRate))
        return pulse;
    return std::make_unique<NullAudioSink>(sampleRate);
}
