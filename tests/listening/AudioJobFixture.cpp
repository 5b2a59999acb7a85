/*
 * SetUp points the program globals at the fixture's temporary folder, data module and three fake
 * voices. It then overrides the audio job environment: private voices render through renderFake,
 * and mail is counted and can be given a trusted CA file before the saved real sender runs.
 * TearDown waits for running jobs before restoring that environment and clearing the globals.
 */
#include "tests/listening/AudioJobFixture.h"

#include "platform/speech/SpObjectTokens.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"

namespace {

SpObjectToken fakeVoice(const QString& name)
{
    return SpObjectToken({{QStringLiteral("Name"), name}, {QStringLiteral("Voice"), name}});
}

} // namespace

void AudioJobFixture::SetUp()
{
    AppPath = app.path();
    dmMain = &dm;
    VoiceTokens = SpObjectTokens({fakeVoice(QStringLiteral("v1")), fakeVoice(QStringLiteral("v2")), fakeVoice(QStringLiteral("v3"))});
    SharedVoice = new SpVoice(std::make_shared<SpeechEngine>(std::make_unique<FakeSynthesizer>(progressFake)), progressCapture.factory());
    // Saved before any override, so TearDown restores the original and realSend is the real
    // sender.
    savedEnv = AudioJobEnv();
    auto renderEngine = std::make_shared<SpeechEngine>(std::make_unique<FakeSynthesizer>(renderFake));
    // Every private voice shares one engine and capture factory, so renderFake's log gathers all
    // renders.
    AudioJobEnv().privateVoice = [renderEngine, factory = renderCapture.factory()] {
        return std::make_unique<SpVoice>(renderEngine, factory);
    };
    const auto realSend = savedEnv.sendMail;
    AudioJobEnv().sendMail = [this, realSend](SmtpAccount a, const QString& f, const QStringList& t, const QByteArray& m) {
        ++mailsSent;
        if (!trustedCaFile.isEmpty())
            a.caFile = trustedCaFile;
        return realSend(a, f, t, m);
    };
}

void AudioJobFixture::TearDown()
{
    // Waiting first keeps running jobs from seeing the restored environment or a deleted
    // SharedVoice.
    EXPECT_TRUE(WaitForAudioJobs(30000));
    AudioJobEnv() = savedEnv;
    delete SharedVoice;
    SharedVoice = nullptr;
    VoiceTokens = SpObjectTokens();
    dmMain = nullptr;
}

QStringList AudioJobFixture::progress()
{
    // Lets queued speech finish before the log is read.
    SharedVoice->WaitUntilDone(10000);
    QStringList texts;
    for (const SynthesisRequest& request : progressFake->log())
        for (const SpeechSegment& segment : request.segments)
            texts.append(segment.text);
    return texts;
}

TAudioJob AudioJobFixture::job(const QString& mp3Name, const QStringList& lines)
{
    TAudioJob j;
    j.script = TSpeechScript{1, 0, {SpeechPiece{SpeechPiece::Text, QStringLiteral("ab"), 0}}};
    j.folder = app.path();
    j.fileName = app.file(mp3Name);
    j.mailBody = lines;
    j.progressVoice = 0;
    return j;
}

void AudioJobFixture::runJob(TAudioJob j)
{
    StartAudioJob(std::move(j));
    ASSERT_TRUE(WaitForAudioJobs(30000));
}
