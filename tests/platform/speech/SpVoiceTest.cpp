/*
 * Drives SpVoice against a fake synthesiser and a capturing audio sink to check how its queue
 * behaves. The tests cover range checks on rate and volume, settings fixed at Speak time, Han runs
 * sent to the HanVoice, synchronous Speak, purge, pause and resume, and private voices writing WAV
 * files. Both the fake and the sink can be held and released. This lets a test fill the queue or
 * block playback at a known point before it acts. Expected strings list each synthesised piece as
 * voice:text and each silence as its length in ms, in the order heard.
 */
#include "tests/platform/speech/WavFile.h"
#include "tests/platform/speech/CapturingAudioSink.h"
#include "tests/platform/speech/FakeSynthesizer.h"
#include "platform/speech/SpFileStream.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechError.h"
#include "tests/support/TempAppPath.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The token's Name and Voice are both the engine voice. HanVoice is added only when one is given,
// which makes the voice bilingual.
SpObjectToken voice(const QString& engineVoice, const QString& hanVoice = QString())
{
    QMap<QString, QString> attributes { { QStringLiteral("Name"), engineVoice }, { QStringLiteral("Voice"), engineVoice } };
    if (!hanVoice.isEmpty())
        attributes.insert(QStringLiteral("HanVoice"), hanVoice);
    return SpObjectToken(attributes);
}

QString silence(int ms)
{
    return QStringLiteral("<SILENCE MSEC=\"%1\"/>").arg(ms);
}

class SpVoiceTest : public ::testing::Test {
protected:
    // fake is shared with the FakeSynthesizer that the engine owns, so the test can still hold it
    // and read its log. capture hands out a factory, so every voice built here opens sinks that
    // record into it.
    std::shared_ptr<FakeSynthesis> fake = std::make_shared<FakeSynthesis>();
    std::shared_ptr<SpeechEngine> engine = std::make_shared<SpeechEngine>(std::make_unique<FakeSynthesizer>(fake));
    SharedCapture capture;

    // Each call makes a new voice on the fixture's engine, with its audio going to the capture.
    std::unique_ptr<SpVoice> liveVoice() { return std::make_unique<SpVoice>(engine, capture.factory()); }

    // Polls until the capture holds at least count samples.
    bool waitForSamples(std::size_t count)
    {
        // Gives up after 500 polls of 5 ms, about 2.5 s in all.
        for (int i = 0; i < 500; ++i) {
            if (capture.sink().samples().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

} // namespace

TEST_F(SpVoiceTest, RateAndVolumeOutsideTheRangeAreRefusedAndTheOldValueStays)
{
    auto voice = liveVoice();
    // Setting the lower edges first lets each refused Set be seen to leave them unchanged.
    ASSERT_TRUE(voice->SetRate(-10));
    ASSERT_TRUE(voice->SetVolume(0));
    struct Case {
        int rate, volume;
    };
    // The cases lie below, just above and far above the accepted ranges -10..10 and 0..100.
    for (const Case c : {Case{-11, -1}, Case{11, 101}, Case{1000, 1000}}) {
        EXPECT_FALSE(voice->SetRate(c.rate));
        EXPECT_FALSE(voice->SetVolume(c.volume));
        EXPECT_EQ(voice->GetRate(), -10);
        EXPECT_EQ(voice->GetVolume(), 0);
    }
    EXPECT_TRUE(voice->SetRate(10));
    EXPECT_TRUE(voice->SetVolume(100));
    EXPECT_EQ(voice->GetRate(), 10);
    EXPECT_EQ(voice->GetVolume(), 100);
}

TEST_F(SpVoiceTest, SpeaksInQueueOrderWithExactSilencesAndTheSettingsOfQueueTime)
{
    auto shared = liveVoice();
    fake->hold(); // nothing is synthesised before everything is queued
    shared->SetVoice(voice(QStringLiteral("v1")));
    shared->Speak(QStringLiteral("ab"), SVSFlagsAsync);
    shared->Speak(silence(250), SVSFlagsAsync);
    shared->SetVoice(voice(QStringLiteral("v2")));
    shared->SetRate(-5);
    shared->SetVolume(50);
    shared->Speak(QStringLiteral("cd"), SVSFlagsAsync);
    shared->Speak(silence(125) + QStringLiteral("ef") + silence(1), SVSFlagsAsync);
    shared->SetVoice(voice(QStringLiteral("v3")));
    shared->SetRate(7);
    shared->SetVolume(100);
    // Voice, rate and volume are taken when Speak is called. The v3, rate 7 and volume 100 set
    // after the last Speak never appear, and the text between two silences keeps v2.
    fake->release();
    ASSERT_TRUE(shared->WaitUntilDone(5000));

    EXPECT_EQ(decodeFake(capture.sink().samples()), QStringLiteral("v1:ab|250ms|v2:cd|125ms|v2:ef|1ms"));
    const auto log = fake->log();
    ASSERT_EQ(log.size(), std::size_t(3));
    // Only the three text pieces reach the synthesiser; silences do not. The first piece carries
    // the defaults 0 and 100, and the later two carry -5 and 50.
    const int rates[] = { 0, -5, -5 };
    const int volumes[] = { 100, 50, 50 };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].rate, rates[i]);
        EXPECT_EQ(log[i].volume, volumes[i]);
    }
}

TEST_F(SpVoiceTest, BilingualVoiceSpeaksHanRunsWithItsHanVoice)
{
    auto shared = liveVoice();
    shared->SetVoice(voice(QStringLiteral("v1"), QStringLiteral("v2")));
    shared->Speak(QStringLiteral("apple苹果, pear"), SVSFlagsAsync);
    ASSERT_TRUE(shared->WaitUntilDone(5000));
    const auto log = fake->log();
    ASSERT_EQ(log.size(), std::size_t(1));
    // The comma and space after the Han text stay in the Han run. The English before and after it
    // goes to v1, all within one request.
    const QList<SpeechSegment> expected = { { QStringLiteral("v1"), QStringLiteral("apple") },
        { QStringLiteral("v2"), QStringLiteral("苹果, ") }, { QStringLiteral("v1"), QStringLiteral("pear") } };
    EXPECT_EQ(log[0].segments, expected);
}

TEST_F(SpVoiceTest, SpeakWithoutTheAsyncFlagReturnsWhenSpoken)
{
    auto shared = liveVoice();
    shared->SetVoice(voice(QStringLiteral("v1")));
    shared->Speak(QStringLiteral("abc"), SVSFDefault);
    // No wait is needed: Speak without SVSFlagsAsync has already played into the capture when it
    // returns.
    EXPECT_EQ(decodeFake(capture.sink().samples()), QStringLiteral("v1:abc"));
}

TEST_F(SpVoiceTest, PurgeDuringALongQueueLeavesNothingOfIt)
{
    auto shared = liveVoice();
    shared->SetVoice(voice(QStringLiteral("v1")));
    // Holding the sink blocks playback inside its first write, so the 40 queued pieces pile up
    // behind it.
    capture.sink().hold();
    for (int i = 0; i < 20; ++i) {
        shared->Speak(QStringLiteral("abcdefghij"), SVSFlagsAsync);
        shared->Speak(silence(100), SVSFlagsAsync);
    }
    ASSERT_TRUE(capture.sink().waitForBlockedWrite(5000));
    // A purge is issued as an empty text with SVSFPurgeBeforeSpeak. The voice change after it
    // applies only to the new "z".
    shared->Speak(QString(), SVSFPurgeBeforeSpeak);
    shared->SetVoice(voice(QStringLiteral("v2")));
    shared->Speak(QStringLiteral("z"), SVSFlagsAsync);
    capture.sink().release();
    ASSERT_TRUE(shared->WaitUntilDone(5000));

    // The one piece being played when the purge came, then only the new text.
    const QString heard = decodeFake(capture.sink().samples());
    EXPECT_TRUE(heard.startsWith(QLatin1String("v1:a"))) << heard.toStdString();
    EXPECT_TRUE(heard.endsWith(QLatin1String("|v2:z"))) << heard.toStdString();
    // A result shorter than a full first text plus the new one shows that the piece playing at the
    // purge was cut short.
    EXPECT_LT(heard.size(), QStringLiteral("v1:abcdefghij|v2:z").size()) << heard.toStdString();
    EXPECT_EQ(heard.count(QLatin1String("ms")), 0) << heard.toStdString();
    // The purge must flush the sink at least once, dropping audio already written to it.
    EXPECT_GE(capture.sink().flushes(), 1);
    // At most the few texts handed to the engine ahead were synthesised.
    EXPECT_LT(fake->log().size(), std::size_t(6));
}

TEST_F(SpVoiceTest, PauseThenStopThenSpeakWaitsForResume)
{
    auto shared = liveVoice();
    shared->SetVoice(voice(QStringLiteral("v1")));
    capture.sink().hold();
    shared->Speak(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), SVSFlagsAsync);
    shared->Speak(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), SVSFlagsAsync);
    ASSERT_TRUE(capture.sink().waitForBlockedWrite(5000));
    shared->Pause();
    capture.sink().release();
    // While paused, releasing the sink does not let the queue finish. heldAt is where playback
    // stopped.
    EXPECT_FALSE(shared->WaitUntilDone(100));
    const std::size_t heldAt = capture.sink().samples().size();

    shared->Speak(QString(), SVSFPurgeBeforeSpeak);
    shared->Speak(QStringLiteral("xy"), SVSFlagsAsync);
    EXPECT_FALSE(shared->WaitUntilDone(150)); // still paused: a purge does not resume
    EXPECT_EQ(capture.sink().samples().size(), heldAt);

    shared->Resume();
    ASSERT_TRUE(shared->WaitUntilDone(5000));
    const QString heard = decodeFake(capture.sink().samples());
    EXPECT_TRUE(heard.startsWith(QLatin1String("v1:a"))) << heard.toStdString();
    EXPECT_TRUE(heard.endsWith(QLatin1String("xy"))) << heard.toStdString();
    // After Resume only the samples of the two characters of "xy" are added. So the purge dropped
    // the rest of both alphabets, and nothing new played while paused.
    EXPECT_EQ(capture.sink().samples().size(), heldAt + 2 * FakeSynthesizer::SamplesPerChar);
}

TEST_F(SpVoiceTest, PausedVoiceResumesWhereItStopped)
{
    auto shared = liveVoice();
    shared->SetVoice(voice(QStringLiteral("v1")));
    capture.sink().hold();
    shared->Speak(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), SVSFlagsAsync);
    shared->Speak(silence(80) + QStringLiteral("end"), SVSFlagsAsync);
    ASSERT_TRUE(capture.sink().waitForBlockedWrite(5000));
    shared->Pause();
    capture.sink().release();
    EXPECT_FALSE(shared->WaitUntilDone(100));
    // Fewer samples than 26 letters' worth have arrived, so the pause came mid-text. The exact
    // final string shows nothing was lost or repeated on resume.
    EXPECT_LT(capture.sink().samples().size(), std::size_t(26 * FakeSynthesizer::SamplesPerChar));
    shared->Resume();
    ASSERT_TRUE(shared->WaitUntilDone(5000));
    EXPECT_EQ(decodeFake(capture.sink().samples()), QStringLiteral("v1:abcdefghijklmnopqrstuvwxyz|80ms|v1:end"));
}

TEST_F(SpVoiceTest, PrivateVoiceRenderingAFileIsUntouchedByPurgingTheSharedVoice)
{
    TempAppPath app;
    const QString path = app.file(QStringLiteral("tmp/tmp.wav"));
    auto shared = liveVoice();
    shared->SetVoice(voice(QStringLiteral("v1")));
    {
        // The private voice has its own queue. It writes to the file stream, whose format stays 8
        // kHz 16-bit stereo because format changes are turned off.
        SpVoice privateVoice(engine, capture.factory());
        SpFileStream stream;
        stream.Format().Type = SAFT8kHz16BitStereo;
        stream.Open(path, SSFMCreateForWrite, false);
        privateVoice.SetAllowAudioOutputFormatChangesOnNextSet(false);
        privateVoice.SetAudioOutputStream(&stream);
        privateVoice.SetVoice(voice(QStringLiteral("v2")));

        fake->hold();
        privateVoice.Speak(QStringLiteral("one"), SVSFlagsAsync);
        ASSERT_TRUE(fake->waitForRequests(1, 5000)); // the engine is busy with the file
        shared->Speak(QStringLiteral("progress"), SVSFlagsAsync);
        for (int i = 0; i < 5; ++i) {
            privateVoice.Speak(silence(500), SVSFlagsAsync);
            privateVoice.Speak(QStringLiteral("line%1").arg(i), SVSFlagsAsync);
        }
        // The purge comes while the private voice's ten pieces still wait behind the held fake.
        // Only the shared voice's "progress" may be dropped.
        shared->Speak(QString(), SVSFPurgeBeforeSpeak);
        fake->release();
        // -1 waits with no time limit. The stream is closed only after everything has been
        // written.
        ASSERT_TRUE(privateVoice.WaitUntilDone(-1));
        stream.Close();
    }
    ASSERT_TRUE(shared->WaitUntilDone(5000));
    // The shared voice's text was purged before it played, so the live capture stays empty.
    EXPECT_TRUE(capture.sink().samples().empty());

    const Wav wav = readWav(path);
    const QByteArray expectedHeader = QByteArray("RIFF") + QByteArray::fromHex("00000000") + "WAVEfmt "
        + QByteArray::fromHex("10000000" "0100" "0200" "401f0000" "007d0000" "0400" "1000") + "data";
    // A stereo 16-bit frame is 4 bytes, so the data size is the frame count times 4.
    const quint32 dataBytes = quint32(wav.left.size() * 4);
    ASSERT_EQ(wav.header.size(), 44);
    // Only bytes 8 to 39 are compared. This leaves out the two size fields, which depend on the
    // audio length and are checked against dataBytes below.
    EXPECT_EQ(wav.header.mid(8, 32), expectedHeader.mid(8, 32));
    // The RIFF size counts everything after its own 8 bytes: 44 - 8 = 36 header bytes plus the
    // data.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.header.constData() + 4), 36 + dataBytes);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.header.constData() + 40), dataBytes);
    // The mono speech is written to both channels, so left and right must match.
    EXPECT_EQ(wav.left, wav.right);
    EXPECT_EQ(decodeFake(wav.left), QStringLiteral("v2:one|500ms|v2:line0|500ms|v2:line1|500ms|v2:line2|500ms|v2:line3|500ms|v2:line4"));
}

TEST_F(SpVoiceTest, FileStreamAndEngineFailuresReachTheCaller)
{
    TempAppPath app;
    SpVoice privateVoice(engine, capture.factory());
    SpFileStream stream;
    stream.Format().Type = SAFT8kHz16BitStereo;
    EXPECT_THROW(privateVoice.SetAudioOutputStream(&stream), SpeechError); // not open
    EXPECT_THROW(stream.Open(app.file(QStringLiteral("missing/tmp.wav"))), SpeechError);

    SpFileStream otherFormat;
    // Type 6 is refused when Open is called, before any file is made.
    otherFormat.Format().Type = 6;
    EXPECT_THROW(otherFormat.Open(app.file(QStringLiteral("tmp/other.wav"))), SpeechError);

    stream.Open(app.file(QStringLiteral("tmp/tmp.wav")));
    privateVoice.SetAudioOutputStream(&stream);
    // The synthesiser does not know this engine voice, so the request fails on the worker. The
    // error then surfaces from WaitUntilDone rather than from Speak.
    privateVoice.SetVoice(voice(QStringLiteral("unknown")));
    privateVoice.Speak(QStringLiteral("a"), SVSFlagsAsync);
    EXPECT_THROW(privateVoice.WaitUntilDone(-1), SpeechError);
    EXPECT_TRUE(privateVoice.WaitUntilDone(-1)); // reported once
    stream.Close();
    // The failed text left no audio in the file, yet after Close the file still reads as a WAV.
    EXPECT_TRUE(readWav(app.file(QStringLiteral("tmp/tmp.wav"))).left.empty());
}
