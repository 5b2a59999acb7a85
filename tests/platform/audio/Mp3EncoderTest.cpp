/*
 * Tests MP3 encoding end to end. WAV input is built in memory, written to a temporary folder and
 * encoded with EncodeWavToMp3. The result is checked by walking its frame headers with mp3Frames
 * and by decoding it with an external mpg123 process. Further cases cover constant bit rate,
 * identical bytes however many threads encode parts, failures that leave no file, WavReader's
 * chunk handling, and Mp3FileWriter reporting back asynchronously. Each test gets a fresh
 * QTemporaryDir through Mp3Test.
 */
#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/Mp3FileWriter.h"
#include "platform/audio/WavReader.h"
#include "tests/platform/audio/Mp3Frames.h"
#include "tests/support/FileBytes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

// Builds a 44-byte PCM header for 16-bit samples. The RIFF size is 36 plus the data bytes, the fmt
// chunk holds 16 bytes with format 1, the byte rate is rate*channels*2 and the block align
// channels*2. At 8000 Hz stereo that gives 32000 bytes per second and 4 bytes per frame.
QByteArray wavHeader(int rate, int channels, qint64 dataBytes)
{
    QByteArray h;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); h.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); h.append(b, 2); };
    h += "RIFF";
    u32(quint32(36 + dataBytes));
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    h += "data";
    u32(quint32(dataBytes));
    return h;
}

// Speech-like stereo test signal at 8 kHz: a swept tone, different per channel.
QByteArray toneWav(qint64 frames)
{
    // Four bytes per frame: the left sample at offset 0, the right at 2.
    QByteArray pcm;
    pcm.resize(frames * 4);
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / 8000.0;
        // Left is a sweep whose frequency term grows with t, right a steady 700 Hz tone.
        // Amplitudes of 8000 and 6000 stay well inside int16.
        qToLittleEndian(qint16(8000 * qSin(2 * M_PI * (300 + 200 * t) * t)), pcm.data() + i * 4);
        qToLittleEndian(qint16(6000 * qSin(2 * M_PI * 700 * t)), pcm.data() + i * 4 + 2);
    }
    return wavHeader(8000, 2, pcm.size()) + pcm;
}

// Decodes with mpg123 (independent of LAME) and returns the decoded frames
// and their rate.
qint64 decodedFrames(const QString& mp3, const QString& wavOut, int* rate)
{
    QProcess p;
    p.start(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), wavOut, mp3});
    // Gives -1 if mpg123 cannot run, takes over 30 s, or exits non-zero.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    WavReader reader;
    if (!reader.open(wavOut))
        return -1;
    *rate = reader.sampleRate();
    return reader.frames();
}

class Mp3Test : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Mp3Test, EveryFrameIsLayerThreeAt128kbpsAndDecodesToTheInputLength)
{
    // 0 and 1 frames, less than one MP3 frame, and several seconds.
    for (const qint64 frames : {qint64(0), qint64(1), qint64(300), qint64(8000 * 7 + 123)}) {
        SCOPED_TRACE(frames);
        writeBytes(path("in.wav"), toneWav(frames));
        QString error;
        ASSERT_TRUE(EncodeWavToMp3(path("in.wav"), path("out.mp3"), &error)) << error.toStdString();

        // Starts at -1 so that a value never written fails the check.
        qsizetype rest = -1;
        const QList<Mp3Frame> mp3 = mp3Frames(fileBytes(path("out.mp3")), &rest);
        EXPECT_EQ(rest, 0) << "bytes that are not frames";
        // Even 0 input frames give the tag frame plus at least one audio frame.
        ASSERT_GE(mp3.size(), 2);
        EXPECT_TRUE(mp3.first().info);
        for (const Mp3Frame& f : mp3) {
            EXPECT_EQ(f.layer, 3);
            EXPECT_EQ(f.kbps, Mp3Encoder::BitRate);
            EXPECT_EQ(f.sampleRate, Mp3Encoder::OutputSampleRate);
        }

        int rate = 0;
        const qint64 decoded = decodedFrames(path("out.mp3"), path("back.wav"), &rate);
        ASSERT_GE(decoded, 0) << "mpg123 could not decode the file";
        ASSERT_EQ(rate, Mp3Encoder::OutputSampleRate);
        // In seconds, within one MP3 frame of 576 samples.
        EXPECT_NEAR(double(decoded) / rate, double(frames) / 8000.0, 576.0 / rate);
    }
}

TEST_F(Mp3Test, ConstantBitRateHoldsForSilenceAndLoudNoise)
{
    // The bit rate must not drop for silence (no VBR, no reservoir) nor rise for noise.
    QByteArray pcm(8000 * 4 * 2, '\0');
    quint32 seed = 1;
    // Each 2-byte sample of the second half takes the high 16 bits of a linear congruential step,
    // so both channels get full-scale noise.
    for (qsizetype i = pcm.size() / 2; i + 1 < pcm.size(); i += 2) {
        seed = seed * 1103515245u + 12345u;
        qToLittleEndian(qint16(seed >> 16), pcm.data() + i);
    }
    writeBytes(path("in.wav"), wavHeader(8000, 2, pcm.size()) + pcm);
    ASSERT_TRUE(EncodeWavToMp3(path("in.wav"), path("out.mp3"), nullptr));
    const QByteArray bytes = fileBytes(path("out.mp3"));
    qsizetype rest = -1;
    const QList<Mp3Frame> frames = mp3Frames(bytes, &rest);
    EXPECT_EQ(rest, 0);
    for (const Mp3Frame& f : frames)
        EXPECT_EQ(f.kbps, 128);
    // 2 s at 128 kbit/s, plus the tag frame and the encoder's delay and padding.
    EXPECT_NEAR(double(bytes.size()), 2 * 128000 / 8, 4 * 576);
}

TEST_F(Mp3Test, PartsEncodedOnSeveralThreadsJoinByteForByteAsOneEncoder)
{
    // Tone bursts, noise and silence, 40 s: long enough for several parts.
    QByteArray pcm(8000 * 40 * 4, '\0');
    quint32 seed = 7;
    for (qsizetype i = 0; i < pcm.size() / 4; ++i) {
        const double t = double(i) / 8000.0;
        seed = seed * 1103515245u + 12345u;
        // The phase cycles every 0.9 s through 0, 1 and 2: a 200 Hz tone, a 350 Hz tone, then
        // silence. seed >> 23 lies in 0..511, so subtracting 256 centres the noise. The right
        // channel is half the left.
        const int phase = int(t / 0.9) % 3;
        const qint16 v = phase == 2 ? 0 : qint16(5000 * qSin(2 * M_PI * (200 + 150 * phase) * t) + int(seed >> 23) - 256);
        qToLittleEndian(v, pcm.data() + i * 4);
        qToLittleEndian(qint16(v / 2), pcm.data() + i * 4 + 2);
    }
    writeBytes(path("in.wav"), wavHeader(8000, 2, pcm.size()) + pcm);
    // The single-thread encoding is the reference.
    ASSERT_TRUE(EncodeWavToMp3(path("in.wav"), path("one.mp3"), nullptr, 1));
    const QByteArray one = fileBytes(path("one.mp3"));
    for (const int threads : {2, 3, 16}) {
        SCOPED_TRACE(threads);
        ASSERT_TRUE(EncodeWavToMp3(path("in.wav"), path("parts.mp3"), nullptr, threads));
        // Each thread count must reproduce the reference bytes exactly.
        EXPECT_TRUE(fileBytes(path("parts.mp3")) == one);
    }
}

TEST_F(Mp3Test, BadInputFailsAndLeavesNoMp3)
{
    writeBytes(path("text.wav"), "RIFF....WAVEjunk");
    QByteArray eightBit = toneWav(100);
    // Offset 34 is the bits-per-sample field: 12 bytes of RIFF header, 8 of fmt chunk header, then
    // 14 into the fmt body.
    qToLittleEndian(quint16(8), eightBit.data() + 34); // 8 bits per sample
    writeBytes(path("eight.wav"), eightBit);

    struct Case {
        const char* name;
        QString wav;
        QString mp3;
    } cases[] = {
        {"missing WAV", path("none.wav"), path("a.mp3")},
        {"not a WAV", path("text.wav"), path("b.mp3")},
        {"8-bit WAV", path("eight.wav"), path("c.mp3")},
        {"missing MP3 folder", path("eight.wav"), path("no/such/d.mp3")},
    };
    writeBytes(path("good.wav"), toneWav(800));
    // The fourth case gets a valid WAV, so only the missing folder can make it fail.
    cases[3].wav = path("good.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(EncodeWavToMp3(c.wav, c.mp3, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(c.mp3));
    }
}

TEST_F(Mp3Test, ReaderSkipsForeignChunksAndStopsAtACutOffDataChunk)
{
    QByteArray wav = toneWav(100);
    // A LIST chunk of odd size (padded) between fmt and data.
    wav.insert(36, QByteArray("LIST\x03\x00\x00\x00" "abc\x00", 12));
    // 400 data bytes minus 41 leaves 359, which is 89 whole frames plus 3 stray bytes.
    wav.chop(41); // cut into the middle of a frame
    QBuffer buffer(&wav);
    buffer.open(QIODevice::ReadOnly);
    WavReader reader;
    ASSERT_TRUE(reader.open(&buffer)) << reader.errorString().toStdString();
    EXPECT_EQ(reader.sampleRate(), 8000);
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.frames(), 89);
    std::vector<int16_t> samples(400);
    EXPECT_EQ(reader.readFrames(samples.data(), 200), 89);
    // Once the data is used up, further reads return 0.
    EXPECT_EQ(reader.readFrames(samples.data(), 200), 0);
}

TEST_F(Mp3Test, WriterReportsOnItsOwnThreadAlsoAfterAFailure)
{
    Mp3FileWriter writer;
    writeBytes(path("in.wav"), toneWav(4000));
    QList<std::pair<bool, QThread*>> reports;
    QObject::connect(&writer, &Mp3FileWriter::Done, [&](bool ok, const QString&) {
        reports.append({ok, QThread::currentThread()});
    });

    for (const bool good : {true, false}) {
        SCOPED_TRACE(good);
        std::shared_future<Mp3Result> future;
        // Started from another thread, as the audio jobs do.
        std::thread starter([&] { future = writer.Start(good ? path("in.wav") : path("none.wav"), path("out.mp3")); });
        starter.join();
        // Events are pumped while waiting, so Done can be delivered to this thread.
        while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(future.get().ok, good);
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_EQ(reports.last().first, good);
        // Done must arrive on the test's own thread, after a failure as well as a success.
        EXPECT_EQ(reports.last().second, QThread::currentThread());
    }
    // Exactly one report per start.
    EXPECT_EQ(reports.size(), 2);
}

} // namespace
