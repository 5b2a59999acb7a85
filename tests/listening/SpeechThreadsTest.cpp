/*
 * Runs the quick-list, short-essay and note-dictation speech jobs against a FakeSharedVoice and
 * compares what was heard with an expected transcript. Each job is a self-deleting QThread created
 * with new. A QPointer to it turns null once the thread object is gone, and each test waits for
 * that before it reads the transcript. SetUp shrinks the options for repeats, pauses and voices so
 * the transcripts stay short, and TearDown puts the saved options back. An expected transcript is
 * a '|'-joined list of "vN:text" entries, fakeHeard entries and pause tokens from silence().
 */
#include "tests/support/FakeSharedVoice.h"
#include "core/uIniOptions.h"
#include "listening/uThd_Dictation.h"
#include "listening/uThd_QuickChi2Eng.h"
#include "listening/uThd_ShortEssay.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A pause written the way the expected transcripts write it: silence(1500) gives "1500ms".
QString silence(int ms)
{
    return QStringLiteral("%1ms").arg(ms);
}

// Joins transcript entries with '|', so {"v1:zz", "1000ms"} becomes "v1:zz|1000ms". The order of
// the entries is the order in which they must be heard.
QString joined(const QStringList& parts)
{
    return parts.join(QLatin1Char('|'));
}

class SpeechThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A whole copy of the global options, taken before any test changes them, so TearDown can
        // undo every field at once.
        m_saved = *IniOptions;
        // One repeat and small pause values keep each transcript to a few entries. The 2000 ms
        // pause after each dictated word matches DictateNoteWordSilence = 2.
        IniOptions->QuickChi2EngRepeat = 1;
        IniOptions->QuickChi2EngSilence = 1;
        IniOptions->DictateNoteWordRepeat = 1;
        IniOptions->DictateNoteWordSilence = 2;
        IniOptions->DictateNoteChiVoice = 1;
        IniOptions->DictateNoteEngVoice = 2;
    }
    void TearDown() override { *IniOptions = m_saved; }

    // The job ran, ended and deleted itself.
    static bool finishes(QPointer<QThread> thread) { return QTest::qWaitFor([&] { return thread.isNull(); }, 10000); }

    // Fixture-wide fake voice. Cases that need the transcript or log of a single job make their
    // own FakeSharedVoice instead.
    FakeSharedVoice voice;

private:
    TIniOptions m_saved;
};

} // namespace

TEST_F(SpeechThreadsTest, QuickListIsQueuedBehindEarlierSpeech)
{
    // Voice indexes count from zero over the installed voices, so a stored 2 speaks with "v3".
    IniOptions->QuickChi2EngVoice = 2;
    // Asynchronous speech is already queued when the job starts. The transcript shows it first, so
    // the job's speech follows it rather than cutting it off.
    SharedVoice->Speak(QStringLiteral("zz"), SVSFlagsAsync);
    // The second item is a blank line, and the expected transcript has no entry for it.
    const QPointer<QThread> job = new TThd_QuickChi2Eng(false, { QStringLiteral("ab"), QStringLiteral(" ") });
    ASSERT_TRUE(finishes(job));
    // The greeting's 1000 ms and the line's 500 ms are heard as one pause.
    EXPECT_EQ(voice.heard(),
        joined({ QStringLiteral("v1:zz"), fakeHeard(3, QStringLiteral("下面开始听写!")), silence(1500), QStringLiteral("v3:ab"),
            silence(1000), fakeHeard(3, QStringLiteral("听写结束!")) }));
}

TEST_F(SpeechThreadsTest, AStoredVoiceOutsideTheInstalledVoicesSpeaksWithTheFirst)
{
    // Each stored voice index is paired with the voice that every request must use. Stored 1 picks
    // "v2" and 0 picks the first voice, "v1". The values -1, 3 and 99 lie outside the installed
    // voices and fall back to "v1" as well.
    const struct {
        int stored;
        QString voice;
    } cases[] = { { 1, QStringLiteral("v2") }, { 0, QStringLiteral("v1") }, { -1, QStringLiteral("v1") }, { 3, QStringLiteral("v1") },
        { 99, QStringLiteral("v1") } };
    for (const auto& c : cases) {
        // A fresh fake for each case, so the log holds only the requests of this case's job.
        FakeSharedVoice shared;
        IniOptions->QuickChi2EngVoice = c.stored;
        const QPointer<QThread> job = new TThd_QuickChi2Eng(false, { QStringLiteral("ab") });
        ASSERT_TRUE(finishes(job));
        shared.heard();
        const auto log = shared.fake->log();
        // A one-item list gives three requests, and each one is checked on the voice of its first
        // segment.
        ASSERT_EQ(log.size(), std::size_t(3));
        for (const SynthesisRequest& request : log)
            EXPECT_EQ(request.segments.value(0).voice, c.voice) << "stored voice " << c.stored;
    }
}

TEST_F(SpeechThreadsTest, EssayIsReadAsOneTextWithItsRate)
{
    IniOptions->ShortEssayVoice = 1;
    IniOptions->ShortEssayRate = 3;
    // The essay's lines go out as one text with nothing between them, so "It is." and "Go." become
    // "It is.Go.". They are sent in a single request that carries ShortEssayRate, and
    // ShortEssayVoice 1 speaks with "v2".
    const QPointer<QThread> job = new TThd_ShortEssay(false, { QStringLiteral("It is."), QStringLiteral("Go.") });
    ASSERT_TRUE(finishes(job));
    EXPECT_EQ(voice.heard(), joined({ silence(1000), QStringLiteral("v2:It is.Go.") }));
    const auto log = voice.fake->log();
    ASSERT_EQ(log.size(), std::size_t(1));
    EXPECT_EQ(log[0].rate, 3);
}

TEST_F(SpeechThreadsTest, NoteLinesAreReadOnTheMainThreadAndDictatedWithTheVoiceOfTheOption)
{
    QString askedFor;
    bool onMainThread = false;
    // Line source handed to the job. It records the note id it is asked for and whether it runs on
    // the application's main thread, then returns two lines that each hold an '='.
    const TDictationLinesSource source = [&](const QString& noteId) {
        askedFor = noteId;
        onMainThread = QThread::currentThread() == qApp->thread();
        return QStringList { QStringLiteral("ab1=cd"), QStringLiteral("0001=000") };
    };
    // With 1 as the third argument, only the left side of each line is heard. "ab1" is heard as
    // "ab" with "v3", followed by a 2000 ms pause, and "0001=000" gives nothing.
    const QPointer<QThread> english = new TThd_Dictation(false, QStringLiteral("n7"), 1, source);
    ASSERT_TRUE(finishes(english));
    EXPECT_EQ(askedFor, QStringLiteral("n7"));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(voice.heard(), joined({ QStringLiteral("v3:ab"), silence(2000) }));

    FakeSharedVoice both;
    // With 0 as the third argument, both sides of each line are read 500 ms apart, between an
    // opening line and a closing line.
    const QPointer<QThread> job = new TThd_Dictation(false, QStringLiteral("n7"), 0, source);
    ASSERT_TRUE(finishes(job));
    EXPECT_EQ(both.heard(),
        joined({ fakeHeard(1, QStringLiteral("听写开始!")), silence(1000), QStringLiteral("v1:ab"), silence(500),
            QStringLiteral("v1:cd"), silence(2000), fakeHeard(1, QStringLiteral("听写结束!")) }));
}

TEST_F(SpeechThreadsTest, AFailingJobEndsQuietlyAndSpeaksNothing)
{
    // A note that cannot be read.
    const QPointer<QThread> note = new TThd_Dictation(false, QStringLiteral("1"), 0, [](const QString&) -> QStringList {
        // The source throws while the job calls it on the main thread. The job must still end and
        // delete itself.
        throw std::runtime_error("database is locked");
    });
    ASSERT_TRUE(finishes(note));

    // No voice installed: the error of the main thread's part ends the job.
    VoiceTokens = SpObjectTokens();
    const QPointer<QThread> quick = new TThd_QuickChi2Eng(false, { QStringLiteral("ab") });
    const QPointer<QThread> essay = new TThd_ShortEssay(false, { QStringLiteral("ab") });
    ASSERT_TRUE(finishes(quick));
    ASSERT_TRUE(finishes(essay));
    // Nothing was heard across all three jobs, including the note whose source failed.
    EXPECT_EQ(voice.heard(), QString());
}
