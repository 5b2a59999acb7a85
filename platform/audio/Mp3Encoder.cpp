#include "platform/audio/Mp3Encoder.h"

#include "platform/audio/Mp3InfoTag.h"
#include "platform/audio/WavReader.h"
#include "platform/error/FileProblem.h"

#include <QSaveFile>
#include <QThread>

#include <lame/lame.h>

#include <mutex>
#include <thread>

Mp3Encoder::~Mp3Encoder()
{
    if (m_lame)
        lame_close(m_lame);
}

bool Mp3Encoder::fail(const QString& error)
{
    m_error = error;
    if (m_lame) {
        lame_close(m_lame);
        m_lame = nullptr;
    }
    return false;
}

bool Mp3Encoder::open(int sampleRate, int channels, bool infoTag)
{
    // LAME fills tables shared by all its encoders when the first one starts,
    // without a lock: let one encoder start alone before any run side by side.
    static std::once_flag tables;
    std::call_once(tables, [] {
        lame_global_flags* first = lame_init();
        lame_set_in_samplerate(first, 8000);
        lame_set_out_samplerate(first, OutputSampleRate);
        lame_set_brate(first, BitRate);
        lame_init_params(first);
        lame_close(first);
    });
    m_lame = lame_init();
    if (!m_lame)
        return fail(QStringLiteral("cannot start the MP3 encoder"));
    m_channels = channels;
    m_infoTag = infoTag;
    lame_set_num_channels(m_lame, channels);
    lame_set_in_samplerate(m_lame, sampleRate);
    lame_set_out_samplerate(m_lame, qMax(sampleRate, OutputSampleRate));
    lame_set_mode(m_lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(m_lame, vbr_off);
    lame_set_brate(m_lame, BitRate);
    lame_set_disable_reservoir(m_lame, 1);
    lame_set_strict_ISO(m_lame, 0);
    lame_set_bWriteVbrTag(m_lame, infoTag ? 1 : 0);
    if (lame_init_params(m_lame) < 0)
        return fail(QStringLiteral("the MP3 encoder refused its settings"));
    if (lame_get_brate(m_lame) != BitRate)
        return fail(QStringLiteral("the MP3 encoder cannot keep %1 kbit/s").arg(BitRate));
    m_outputRate = lame_get_out_samplerate(m_lame);
    m_frameSamples = lame_get_framesize(m_lame);
    m_delay = lame_get_encoder_delay(m_lame);
    return true;
}

bool Mp3Encoder::append(int size)
{
    if (size < 0)
        return fail(QStringLiteral("MP3 encoding failed (%1)").arg(size));
    m_bytes.append(reinterpret_cast<const char*>(m_buffer.data()), size);
    return true;
}

bool Mp3Encoder::encode(const int16_t* samples, int frames)
{
    if (!m_lame)
        return false;
    // Worst case given by LAME: 1.25 x samples + 7200 bytes, at the output rate.
    const qint64 outFrames = qint64(frames) * m_outputRate / lame_get_in_samplerate(m_lame) + 1;
    m_buffer.resize(std::size_t(outFrames) * 5 / 4 + 7200);
    const int size = m_channels == 1
        ? lame_encode_buffer(m_lame, samples, samples, frames, m_buffer.data(), int(m_buffer.size()))
        : lame_encode_buffer_interleaved(m_lame, const_cast<short*>(samples), frames, m_buffer.data(), int(m_buffer.size()));
    return append(size);
}

bool Mp3Encoder::finish()
{
    if (!m_lame)
        return false;
    m_buffer.resize(7200);
    if (!append(lame_encode_flush(m_lame, m_buffer.data(), int(m_buffer.size()))))
        return false;
    if (m_infoTag) {
        // The frame LAME reserved at the start now gets its real content.
        m_buffer.resize(2880);
        const std::size_t size = lame_get_lametag_frame(m_lame, m_buffer.data(), m_buffer.size());
        if (size == 0 || size > m_buffer.size() || qsizetype(size) > m_bytes.size())
            return fail(QStringLiteral("the MP3 encoder gave no Info frame"));
        m_bytes.replace(qsizetype(0), qsizetype(size), reinterpret_cast<const char*>(m_buffer.data()), qsizetype(size));
    }
    lame_close(m_lame);
    m_lame = nullptr;
    return true;
}

namespace {

// A part shorter than this is not worth a thread of its own.
constexpr int MinPartFrames = 256;
// Frames encoded before a part's start and dropped, so that the resampler, the
// filter bank and the psychoacoustic model have settled into the state one
// encoder would have there (2.3 s; half of that was not always enough for
// speech). Were they not quite settled, the frames would still be valid.
constexpr int LeadInFrames = 64;
// Frames encoded after a part's end, so that its last frames see what follows.
constexpr int TailFrames = 8;

struct Part {
    QByteArray frames;
    int frameCount = 0;
    QByteArray tag; // the first part only
    QString error;
};

// Whole frames of an encoder's output, from frame `first` on, at most `count`
// of them (all when count < 0).
bool takeFrames(const QByteArray& bytes, int first, int count, Part& part)
{
    qsizetype at = 0;
    for (int index = 0; at < bytes.size() && (count < 0 || index < first + count); ++index) {
        const int size = Mp3FrameSize(bytes.constData() + at, bytes.size() - at);
        if (size <= 0 || at + size > bytes.size())
            return false;
        if (index >= first) {
            part.frames.append(bytes.constData() + at, size);
            ++part.frameCount;
        }
        at += size;
    }
    return count < 0 || part.frameCount == count;
}

} // namespace

bool EncodeWavToMp3(const QString& wavFile, const QString& mp3File, QString* error, int threads)
{
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    WavReader wav;
    if (!wav.open(wavFile))
        return failed(wav.errorString());
    const int channels = wav.channels();
    const int inRate = wav.sampleRate();
    std::vector<int16_t> pcm(std::size_t(wav.frames()) * channels);
    const qint64 inFrames = wav.frames() > 0 ? wav.readFrames(pcm.data(), wav.frames()) : 0;
    if (inFrames < 0)
        return failed(wav.errorString());

    // Input samples per MP3 frame; parts start on frame boundaries.
    const int outRate = qMax(inRate, Mp3Encoder::OutputSampleRate);
    const int frameSamples = outRate >= 32000 ? 1152 : 576;
    // Parts need frames of one size (no padding slots, which carry state from
    // frame to frame) that start on whole input samples.
    const bool whole = qint64(frameSamples) * inRate % outRate == 0
        && qint64(frameSamples / 8) * Mp3Encoder::BitRate * 1000 % outRate == 0;
    const qint64 inPerFrame = qint64(frameSamples) * inRate / outRate;
    const qint64 totalFrames = whole ? (inFrames + inPerFrame - 1) / inPerFrame : 0;
    int parts = threads > 0 ? threads : QThread::idealThreadCount();
    parts = whole ? int(qBound<qint64>(qint64(1), qMin<qint64>(parts, totalFrames / MinPartFrames), qint64(64))) : 1;

    std::vector<Part> results(static_cast<std::size_t>(parts));
    const auto encodePart = [&](int k) {
        Part& part = results[std::size_t(k)];
        const qint64 firstFrame = totalFrames * k / parts;
        const qint64 endFrame = totalFrames * (k + 1) / parts;
        const bool last = k == parts - 1;
        const qint64 leadIn = k == 0 ? 0 : qMin<qint64>(LeadInFrames, firstFrame);
        const qint64 from = parts == 1 ? 0 : (firstFrame - leadIn) * inPerFrame;
        const qint64 to = last ? inFrames : qMin(inFrames, (endFrame + TailFrames) * inPerFrame);
        Mp3Encoder encoder;
        if (!encoder.open(inRate, channels, k == 0)) {
            part.error = encoder.errorString();
            return;
        }
        constexpr qint64 Chunk = 16384;
        for (qint64 at = from; at < to; at += Chunk) {
            if (!encoder.encode(pcm.data() + at * channels, int(qMin(Chunk, to - at)))) {
                part.error = encoder.errorString();
                return;
            }
        }
        if (!encoder.finish()) {
            part.error = encoder.errorString();
            return;
        }
        const int skip = int(leadIn) + (k == 0 ? 1 : 0); // the lead-in, or the tag frame
        if (k == 0)
            part.tag = encoder.bytes().left(Mp3FrameSize(encoder.bytes().constData(), encoder.bytes().size()));
        if (!takeFrames(encoder.bytes(), skip, last ? -1 : int(endFrame - firstFrame), part))
            part.error = QStringLiteral("the MP3 encoder gave too few frames");
    };
    std::vector<std::thread> workers;
    for (int k = 1; k < parts; ++k)
        workers.emplace_back(encodePart, k);
    encodePart(0);
    for (std::thread& worker : workers)
        worker.join();

    QByteArray audio;
    int frameCount = 0;
    for (const Part& part : results) {
        if (!part.error.isEmpty())
            return failed(part.error);
        audio += part.frames;
        frameCount += part.frameCount;
    }
    QByteArray tag = results[0].tag;
    if (parts > 1) {
        Mp3Encoder probe; // only for the encoder delay of these settings
        probe.open(inRate, channels, false);
        const qint64 outSamples = inFrames * outRate / inRate;
        const qint64 padding = qint64(frameCount) * frameSamples - probe.delay() - outSamples;
        // The tag's header carries the stereo coding of the last frame, as LAME's own does.
        qsizetype lastFrame = 0;
        for (qsizetype at = 0; at < audio.size(); at += Mp3FrameSize(audio.constData() + at, audio.size() - at))
            lastFrame = at;
        if (!audio.isEmpty())
            tag[3] = char((tag[3] & ~0x30) | (audio[lastFrame + 3] & 0x30));
        if (padding < 0 || padding > 4095 || !PatchInfoTag(tag, audio, frameCount, int(padding)))
            return failed(QStringLiteral("the MP3 parts do not join"));
    }

    QSaveFile file(mp3File);
    if (!file.open(QIODevice::WriteOnly) || file.write(tag) != tag.size() || file.write(audio) != audio.size() || !file.commit())
        return failed(QStringLiteral("MP3 文件") + FileWriteProblem(mp3File) + QStringLiteral("。"));
    return true;
}
