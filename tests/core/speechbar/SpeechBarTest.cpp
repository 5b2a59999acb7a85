/*
 * Tests TSpeechBar, whose pause/resume and stop actions each module page holds over one shared
 * voice. Module bundles a page, its action list and its bar. state() renders the pause action's
 * tag, caption and image number, so a test can compare that one string with Speaking or Paused.
 * speaks() queues text on SharedVoice and reports whether it finished within 300 ms; false means
 * the voice is held paused. The last two tests cover BindVoiceBox and BindRateBox, which fill a
 * box and write each choice back into an int setting.
 */
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeSharedVoice.h"
#include "core/uActionList.h"
#include "core/uSpeechBar.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A module page with its speech bar.
struct Module {
    // Members are built in declaration order, so the page must come before the action list that
    // takes it as parent, and the list before the bar.
    QWidget page;
    TActionList actions { QStringLiteral("actlstModule"), &page };
    TSpeechBar bar { &actions };

    void pauseResume() { bar.actSpeech_PauseResume->trigger(); }
    void stop() { bar.actSpeech_Stop->trigger(); }
    // Tag, caption and image of the pause action.
    QString state() const
    {
        const QAction* action = bar.actSpeech_PauseResume;
        return QStringLiteral("%1 %2 %3").arg(TActionList::tag(action)).arg(action->text()).arg(SpeechActionImage(action));
    }
};

// Tag 0 with image 34 is the state before any pause; tag 1 with image 6 is the paused state.
const QString Speaking = QStringLiteral("0 暂停 34");
const QString Paused = QStringLiteral("1 播放 6");

class SpeechBarTest : public ::testing::Test {
protected:
    FakeSharedVoice voice;

    // Whether the voice says text within a short while.
    static bool speaks(const QString& text)
    {
        SharedVoice->Speak(text, SVSFlagsAsync);
        return SharedVoice->WaitUntilDone(300);
    }
};

} // namespace

TEST_F(SpeechBarTest, StartsAsPauseAndStop)
{
    Module module;
    EXPECT_EQ(module.state(), Speaking);
    EXPECT_EQ(module.bar.actSpeech_Stop->text(), QStringLiteral("停止"));
    EXPECT_EQ(SpeechActionImage(module.bar.actSpeech_Stop), 33);
    // The bar registers its pause action in the list under the name actSpeech_PauseResume.
    EXPECT_EQ(module.actions.action(QStringLiteral("actSpeech_PauseResume")), module.bar.actSpeech_PauseResume);
}

TEST_F(SpeechBarTest, EachBarKeepsItsOwnStateOfTheOneSharedVoice)
{
    Module quick, essay;
    quick.pauseResume();
    EXPECT_EQ(quick.state(), Paused);
    // Once the first bar pauses, queued text no longer finishes.
    EXPECT_FALSE(speaks(QStringLiteral("ab")));

    // "暂停" in the other bar pauses again rather than resuming.
    essay.pauseResume();
    // The second bar's own state was still tag 0, so its trigger pauses again and the voice stays
    // paused.
    EXPECT_EQ(essay.state(), Paused);
    EXPECT_FALSE(SharedVoice->WaitUntilDone(300));

    // "播放" in either bar resumes the voice for everyone.
    quick.pauseResume();
    // Resuming from one bar changes only that bar's state; the other bar keeps showing Paused.
    EXPECT_EQ(quick.state(), Speaking);
    EXPECT_EQ(essay.state(), Paused);
    EXPECT_EQ(voice.heard(), QStringLiteral("v1:ab"));
}

TEST_F(SpeechBarTest, StopDropsTheQueueButLeavesAPausedVoicePaused)
{
    Module notes, quick;
    notes.pauseResume();
    SharedVoice->Speak(QStringLiteral("ab"), SVSFlagsAsync); // queued by another module
    quick.stop();
    const unsigned long first = quick.bar.mm;
    EXPECT_EQ(notes.state(), Paused);
    // Stop dropped the "ab" queued by another module, and the voice is still paused.
    EXPECT_FALSE(speaks(QStringLiteral("cd")));

    notes.pauseResume();
    EXPECT_EQ(notes.state(), Speaking);
    // Only "cd" is heard after resuming, which confirms that stop dropped "ab".
    EXPECT_EQ(voice.heard(), QStringLiteral("v1:cd"));
    quick.stop();
    EXPECT_GT(quick.bar.mm, first);
}

TEST_F(SpeechBarTest, AnUnknownTagDoesNothing)
{
    Module module;
    // Tag 5 is neither 0 nor 1, so triggering changes neither caption nor tag, and the voice keeps
    // speaking.
    TActionList::setTag(module.bar.actSpeech_PauseResume, 5);
    module.pauseResume();
    EXPECT_EQ(module.bar.actSpeech_PauseResume->text(), QStringLiteral("暂停"));
    EXPECT_EQ(TActionList::tag(module.bar.actSpeech_PauseResume), 5);
    EXPECT_TRUE(speaks(QStringLiteral("ab")));
}

TEST_F(SpeechBarTest, VoiceBoxShowsTheStoredVoiceOrStoresTheFirstAndWritesChoicesThrough)
{
    TdmMain dataModule;
    // BindVoiceBox fills the box from dmMain's voice list. The global is swapped for this data
    // module and restored at the end.
    dataModule.cbbItemVoices->setItems({ QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙") });
    TdmMain* const previous = dmMain;
    dmMain = &dataModule;
    const struct {
        int stored;
        int selected;
    } cases[] = { { 2, 2 }, { 0, 0 }, { -1, 0 }, { 3, 0 }, { 40, 0 } };
    for (const auto& c : cases) {
        QComboBox box;
        int setting = c.stored;
        BindVoiceBox(&box, &setting);
        EXPECT_EQ(box.count(), 3);
        EXPECT_EQ(box.currentIndex(), c.selected) << c.stored;
        EXPECT_EQ(setting, c.selected) << c.stored;
        // Choosing an item writes its index straight into the setting.
        box.setCurrentIndex(1);
        EXPECT_EQ(setting, 1);
    }
    dmMain = previous;
}

TEST_F(SpeechBarTest, RateBoxRunsFromMinusFiveToFiveAndWritesThrough)
{
    QSpinBox box;
    int setting = -2;
    // The box takes the range -5 to 5, starts at the stored -2, and writes each new value back.
    BindRateBox(&box, &setting);
    EXPECT_EQ(box.minimum(), -5);
    EXPECT_EQ(box.maximum(), 5);
    EXPECT_EQ(box.value(), -2);
    box.setValue(4);
    EXPECT_EQ(setting, 4);
}
