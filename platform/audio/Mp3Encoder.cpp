#include "platform/audio/Mp3Encoder.h"

#include "platform/audio/WavReader.h"

#include <lame/lame.h>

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
    m_file.close();
    return false;
}

bool Mp3Encoder::open(const QString& fileName, int sampleRate, int channels)
{
    m_lame = lame_init();
    if (!m_lame)
        return fail(QStringLiteral("cannot start the MP3 encoder"));
    m_channels = channels;
    lame_set_num_channels(m_lame, channels);
    lame_set_in_samplerate(m_lame, sampleRate);
    lame_set_out_samplerate(m_lame, qMax(sampleRate, OutputSampleRate));
    lame_set_mode(m_lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(m_lame, vbr_off);
    lame_set_brate(m_lame, BitRate);
    lame_set_disable_reservoir(m_lame, 1);
    lame_set_strict_ISO(m_lame, 0);
    lame_set_bWriteVbrTag(m_lame, 1);
    if (lame_init_params(m_lame) < 0)
        return fail(QStringLiteral("the MP3 encoder refused its settings"));
    if (lame_get_brate(m_lame) != BitRate)
        return fail(QStringLiteral("the MP3 encoder cannot keep %1 kbit/s").arg(BitRate));

    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(m_file.errorString());
    return true;
}

bool Mp3Encoder::write(const unsigned char* bytes, int size)
{
    if (size < 0)
        return fail(QStringLiteral("MP3 encoding failed (%1)").arg(size));
    if (size > 0 && m_file.write(reinterpret_cast<const char*>(bytes), size) != size)
        return fail(m_file.errorString());
    return true;
}

bool Mp3Encoder::encode(const int16_t* samples, int frames)
{
    if (!m_lame)
        return false;
    // Worst case given by LAME: 1.25 x samples + 7200 bytes, at the output rate.
    const int outFrames = int(qint64(frames) * lame_get_out_samplerate(m_lame) / lame_get_in_samplerate(m_lame)) + 1;
    m_buffer.resize(std::size_t(outFrames) * 5 / 4 + 7200);
    const int size = m_channels == 1
        ? lame_encode_buffer(m_lame, samples, samples, frames, m_buffer.data(), int(m_buffer.size()))
        : lame_encode_buffer_interleaved(m_lame, const_cast<short*>(samples), frames, m_buffer.data(), int(m_buffer.size()));
    return write(m_buffer.data(), size);
}

bool Mp3Encoder::finish()
{
    if (!m_lame)
        return false;
    m_buffer.resize(7200);
    if (!write(m_buffer.data(), lame_encode_flush(m_lame, m_buffer.data(), int(m_buffer.size()))))
        return false;
    // The Info frame LAME reserved at the start now gets its real content.
    unsigned char tag[2880];
    const std::size_t tagSize = lame_get_lametag_frame(m_lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= sizeof tag && (!m_file.seek(0) || !write(tag, int(tagSize))))
        return false;
    lame_close(m_lame);
    m_lame = nullptr;
    if (!m_file.flush()) 
        return fail(m_file.errorString());
    m_file.close();
    return true;
}

bool EncodeWavToMp3(const QString& wavFile, const QString& mp3File, QString* error)
{
    WavReader wav;
    Mp3Encoder mp3;
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!wav.open(wavFile))
        return failed(wav.errorString());
    if (!mp3.open(mp3File, wav.sampleRate(), wav.channels()))
        return failed(mp3.errorString());

    constexpr int Chunk = 8192;
    std::vector<int16_t> samples(std::size_t(Chunk) * wav.channels());
    bool ok = true;
    QString reason;
    for (;;) {
        const qint64 got = wav.readFrames(samples.data(), Chunk);
        if (got < 0) {
            ok = false;
            reason = wav.errorString();
            break;
        }
        if (got == 0)
            break;
        if (!mp3.encode(samples.data(), int(got))) {
            ok = false;
            reason = mp3.errorString();
            break;
        }
    }
    if (ok && !mp3.finish()) {
        ok = false;
        reason = mp3.errorString();
    }
    if (!ok) {
        QFile::remove(mp3File);
        return failed(reason);
    }
    return true;
}
