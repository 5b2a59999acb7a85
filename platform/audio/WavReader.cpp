/*
 * Parses a RIFF WAVE header chunk by chunk up to the data chunk, then hands out sample frames
 * converted from little-endian. open records the format and frame count and leaves the device at
 * the first sample, so readFrames must come after a successful open. Any failure clears the device
 * and counts, and readFrames then returns -1.
 */
#include "platform/audio/WavReader.h"

#include <QtEndian>

#include <cstring>

namespace {

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

} // namespace

bool WavReader::fail(const QString& error)
{
    m_error = error;
    m_device = nullptr;
    m_frames = m_framesLeft = 0;
    return false;
}

bool WavReader::open(const QString& path)
{
    // Closing first lets one reader be opened again on another file.
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(m_file.errorString());
    return open(&m_file);
}

bool WavReader::open(QIODevice* device)
{
    m_device = device;
    char riff[12];
    if (device->read(riff, 12) != 12 || memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4) != 0)
        return fail(QStringLiteral("not a WAV file"));

    bool haveFormat = false;
    for (;;) {
        char chunk[8];
        if (device->read(chunk, 8) != 8)
            return fail(QStringLiteral("WAV file without data"));
        const quint32 size = le32(chunk + 4);
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > 1024)
                return fail(QStringLiteral("bad WAV format chunk"));
            // A chunk of odd size is followed by a pad byte, read along with the chunk so the next
            // header lines up.
            const QByteArray format = device->read(size + (size & 1));
            if (format.size() < qsizetype(size))
                return fail(QStringLiteral("bad WAV format chunk"));
            const quint16 tag = le16(format.constData());
            m_channels = le16(format.constData() + 2);
            // The fields at offsets 0, 2, 4 and 14 are the format tag, channels, sample rate and
            // bits per sample. The rate is capped at 1,000,000 before the check below.
            m_sampleRate = int(qMin<quint32>(le32(format.constData() + 4), 1000000));
            const quint16 bits = le16(format.constData() + 14);
            if (tag != 1 || bits != 16 || m_channels < 1 || m_channels > 2 || m_sampleRate < 1000)
                return fail(QStringLiteral("WAV file is not 16-bit PCM mono or stereo"));
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return fail(QStringLiteral("WAV data before its format"));
            // On a seekable device the declared size is cut to what the file still holds, so a
            // cut-off file yields fewer frames. For example, 1000 bytes of stereo data make 250
            // frames, and a stray odd byte is dropped.
            const qint64 available = device->isSequential() ? qint64(size) : device->size() - device->pos();
            const qint64 bytes = qMin<qint64>(size, available);
            m_frames = m_framesLeft = bytes / (2 * m_channels);
            m_error.clear();
            return true;
        } else {
            // Skip any other chunk (LIST and the like); odd sizes are padded.
            const qint64 skip = qint64(size) + (size & 1);
            if (device->skip(skip) != skip)
                return fail(QStringLiteral("WAV file without data"));
        }
    }
}

qint64 WavReader::readFrames(int16_t* samples, qint64 maxFrames)
{
    if (!m_device)
        return -1;
    const qint64 want = qMin(maxFrames, m_framesLeft);
    if (want <= 0)
        return 0;
    const qint64 frameBytes = 2 * m_channels;
    const qint64 got = m_device->read(reinterpret_cast<char*>(samples), want * frameBytes);
    if (got < 0) {
        m_error = m_device->errorString();
        return -1;
    }
    const qint64 frames = got / frameBytes;
    // Only whole frames are converted and counted; the bytes of a partial trailing frame are read
    // but ignored.
    for (qint64 i = 0; i < frames * m_channels; ++i)
        samples[i] = qFromLittleEndian(samples[i]);
    // A short read is taken as the end of the data, so later calls return 0.
    m_framesLeft = frames < want ? 0 : m_framesLeft - frames;
    return frames;
}
