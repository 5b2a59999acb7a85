#include "listening/uAudioJob.h"
#include "listening/uAudioScripts.h"
#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/WavReader.h"
#include "platform/speech/VoiceCatalogue.h"
#include "tests/platform/audio/Mp3Frames.h"
#include "tests/support/FileBytes.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Real speech into the WAV, real LAME into the MP3, and mpg123 to read it back.
TEST(AudioJobEspeak, ARenderedDictationBecomesA128kbpsMp3OfTheSameLength)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tmp.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("out.mp3"));
    const QString back = dir.filePath(QStringLiteral("back.wav"));
    const TSpeechScript script = QuickChi2EngFileScript(
        {QStringLiteral("apple 苹果"), QStringLiteral("banana"), QStringLiteral("Could you tell me the way to the railway station?"),
            QStringLiteral("She has been learning English for three years.")},
        0, 0, 2, 1);
    RenderScriptToWav(script, VoiceCatalogue::builtIn(), wav);

    WavReader rendered;
    ASSERT_TRUE(rendered.open(wav));
    EXPECT_EQ(rendered.sampleRate(), 8000);
    EXPECT_EQ(rendered.channels(), 2);
    // Opening pause 1 s, two lines with 0.5 s before and 1 s after each, and speech.
    EXPECT_GT(rendered.frames(), 8000 * 4);

    QString error;
    ASSERT_TRUE(EncodeWavToMp3(wav, mp3, &error)) << error.toStdString();
    qsizetype rest = -1;
    for (const Mp3Frame& f : mp3Frames(fileBytes(mp3), &rest)) {
        EXPECT_EQ(f.layer, 3);
        EXPECT_EQ(f.kbps, 128);
    }
    EXPECT_EQ(rest, 0);

    // Encoded in parts on several threads, real speech joins as one encoder's.
    const QString single = dir.filePath(QStringLiteral("single.mp3"));
    ASSERT_TRUE(EncodeWavToMp3(wav, single, &error, 1));
    ASSERT_TRUE(EncodeWavToMp3(wav, mp3, &error, 8));
    EXPECT_TRUE(fileBytes(single) == fileBytes(mp3));

    QProcess mpg123;
    mpg123.start(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), back, mp3});
    ASSERT_TRUE(mpg123.waitForFinished(30000));
    WavReader decoded;
    ASSERT_TRUE(decoded.open(back));
    EXPECT_NEAR(double(decoded.frames()) / decoded.sampleRate(), double(rendered.frames()) / 8000, 576.0 / decoded.sampleRate());
}
