/*
 * Opens a simple PulseAudio playback stream of mono 16-bit little-endian samples and maps each
 * sink call onto the blocking pa_simple call of the same kind.
 */
#include "platform/speech/PulseAudioSink.h"

#include <pulse/error.h>
#include <pulse/simple.h>

std::unique_ptr<PulseAudioSink> PulseAudioSink::open(int sampleRate, QString* error)
{
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = uint32_t(sampleRate);
    spec.channels = 1;

    const uint32_t bytesPerSecond = uint32_t(sampleRate) * 2;
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    // Target buffer of a tenth of a second: 22050 Hz gives 44100 bytes a second and a target of
    // 4410 bytes. Each other field is set to (uint32_t)-1, which leaves that value to the server.
    attr.tlength = bytesPerSecond / 10;
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);

    int code = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Tolvarn", PA_STREAM_PLAYBACK, nullptr, "speech", &spec, nullptr, &attr, &code);
    if (!stream) {
        if (error)
            *error = QStringLiteral("无法连接声音服务（PulseAudio）。\n%1").arg(QString::fromUtf8(pa_strerror(code)));
        return nullptr;
    }
    return std::unique_ptr<PulseAudioSink>(new PulseAudioSink(stream));
}

PulseAudioSink::PulseAudioSink(pa_simple* stream)
    : m_stream(stream)
{
}

PulseAudioSink::~PulseAudioSink()
{
    pa_simple_free(m_stream);
}

bool PulseAudioSink::write(const int16_t* samples, int count)
{
    // pa_simple_write gives a negative result on failure, which is reported here as false.
    return pa_simple_write(m_stream, samples, size_t(count) * sizeof(int16_t), nullptr) >= 0;
}

void PulseAudioSink::drain()
{
    pa_simple_drain(m_stream, nullptr);
}

void PulseAudioSink::flush()
{
    pa_simple_flush(m_stream, nullptr);
}
