#include "tests/platform/speech/PulseServer.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeSharedVoice.h"
#include "core/uLiveAudio.h"

#include "platform/speech/NullAudioSink.h"
#include "platform/speech/PulseAudioSink.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

// Kept in one test: the notice comes once per run of the program.
TEST(LiveAudio, WithoutASoundServerTheUserIsToldOnceAndSpeechStillPausesAndStops)
{
    FakeDialogs dialogs;
    const NoPulseServer nobody;
    auto fake = std::make_shared<FakeSynthesis>();
    SpVoice voice(std::make_shared<SpeechEngine>(std::make_unique<FakeSynthesizer>(fake)), &OpenLiveAudio);
    voice.SetVoice(SpObjectToken({ { QStringLiteral("Voice"), QStringLiteral("v1") } }));

    // Played in real time without sound: a second of silence takes a second.
    QElapsedTimer timer;
    timer.start();
    voice.Speak(QStringLiteral("<SILENCE MSEC=\"1000\"/>ab"), SVSFlagsAsync);
    ASSERT_TRUE(voice.WaitUntilDone(10000));
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 5000));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(NoSoundServerMessage));
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Warning);

    // Pause holds and purge drops, also without a server.
    voice.Pause();
    voice.Speak(QStringLiteral("<SILENCE MSEC=\"200\"/>"), SVSFlagsAsync);
    EXPECT_FALSE(voice.WaitUntilDone(400));
    voice.Speak(QString(), SVSFPurgeBeforeSpeak);
    voice.Resume();
    EXPECT_TRUE(voice.WaitUntilDone(2000));

    // Another voice finding no server says nothing more.
    EXPECT_NE(dynamic_cast<NullAudioSink*>(OpenLiveAudio(22050).get()), nullptr);
    QTest::qWait(100);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(LiveAudio, PlaysThroughARunningPulseAudioServerWithoutANotice)
{
    PulseServer server;
    if (!server.running())
        GTEST_SKIP() << "no PulseAudio server could be started (package pulseaudio) " << server.output().toStdString();
    FakeDialogs dialogs;
    EXPECT_NE(dynamic_cast<PulseAudioSink*>(OpenLiveAudio(22050).get()), nullptr);
    QTest::qWait(100);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
