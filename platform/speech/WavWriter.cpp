/*
 * Writes the 44-byte RIFF/WAVE header with zero sizes on open, then appends the samples in
 * little-endian order. On close it seeks back and rewrites the header with the real data size.
 * m_frames counts the frames written successfully, and close() derives the sizes from it. The
 * destructor closes a file left open, so its header is still completed.
 */
#include "platform/speech/WavWriter.h"

#include <QtEndian>

namespace {

QByteArray header(int sampleRate, int channels, int bits, quint32 dataBytes)
{
    QByteArray h(44, '\0');
    char* p = h.data();
    auto put32 = [](char* at, quint32 v) { qToLittleEndian(v, at); };
    auto put16 = [](char* at, quint16 v) { qToLittleEndian(v, at); };
    // For 16-bit stereo blockAlign is 4, and at 44100 Hz the byte rate is 176400.
    const quint16 blockAlign = quint16(channels * bits / 8);
    memcpy(p, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus the data.
    put32(p + 4, 36 + dataBytes);
    memcpy(p + 8, "WAVE", 4);
    memcpy(p + 12, "fmt ", 4);
    put32(p + 16, 16);
    put16(p + 20, 1); // PCM
    put16(p + 22, quint16(channels));
    put32(p + 24, quint32(sampleRate));
    put32(p + 28, quint32(sampleRate) * blockAlign);
    put16(p + 32, blockAlign);
    put16(p + 34, quint16(bits));
    memcpy(p + 36, "data", 4);
    put32(p + 40, dataBytes);
    return h;
}

} // namespace

WavWriter::~WavWriter()
{
    if (m_file.isOpen())
        close();
}

bool WavWriter::open(const QString& path, int sampleRate, int channels, int bitsPerSample)
{
    if (m_file.isOpen())
        close();
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_bitsPerSample = bitsPerSample;
    m_frames = 0;
    m_error.clear();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = m_file.errorString();
        return false;
    }
    if (m_file.write(header(sampleRate, channels, bitsPerSample, 0)) != 44) {
        m_error = m_file.errorString();
        m_file.close();
        return false;
    }
    return true;
}

bool WavWriter::writeFrames(const int16_t* samples, qint64 frames)
{
    if (!m_file.isOpen() || frames <= 0)
        return m_file.isOpen();
    const qint64 bytes = frames * m_channels * qint64(sizeof(int16_t));
    // The RIFF sizes are 32-bit fields, so the file position plus the new bytes must stay within
    // 0xFFFFFFFF.
    if (quint64(m_file.pos()) + quint64(bytes) > 0xFFFFFFFFull) {
        m_error = QStringLiteral("WAV 文件超过 4 GB");
        return false;
    }
    qint64 written = 0;
    // On a little-endian host the samples already have the file's byte order and are written as
    // they are. Elsewhere each sample is swapped into a buffer first.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        written = m_file.write(reinterpret_cast<const char*>(samples), bytes);
    } else {
        QByteArray data(bytes, Qt::Uninitialized);
        qToLittleEndian<qint16>(samples, frames * m_channels, data.data());
        written = m_file.write(data);
    }
    if (written != bytes) {
        m_error = m_file.errorString();
        return false;
    }
    m_frames += frames;
    return true;
}

bool WavWriter::close()
{
    if (!m_file.isOpen())
        return m_error.isEmpty();
    const quint32 dataBytes = quint32(m_frames * m_channels * (m_bitsPerSample / 8));
    // An earlier write error still makes close() fail, although the header is rewritten for the
    // frames that were counted.
    bool ok = m_error.isEmpty();
    if (!m_file.seek(0) || m_file.write(header(m_sampleRate, m_channels, m_bitsPerSample, dataBytes)) != 44 || !m_file.flush()) {
        if (ok)
            m_error = m_file.errorString();
        ok = false;
    }
    m_file.close();
    return ok;
}
