/*
 * Checks when a capture action refuses to run and what a run leaves behind, through the fixture's
 * window, its fake dialogs and its step log. The refusal rules are checked twice: once through the
 * triggered actions, where a refusal is a single warning alert, and once through CaptureRefusal
 * directly. The other tests hold CaptureState at 1 while the capture window runs and back at 0
 * after a cancel or an exception. They also show that hot keys pressed during that window each get
 * the busy refusal.
 */
#include "tests/app/hotkeys/HotKeyWindowFixture.h"

#include "app/uCaptureAction.h"
#include "core/uConst.h"
#include "core/uDMMain.h"

#include <QAction>

namespace {

const QString Busy = QStringLiteral("当前正处于截屏状态，请取消或完成采集动作才能继续！");
const QString TooMany = QStringLiteral("请将现有题目处理完毕后再继续采集！\n一次性采集过多，容易导致系统不稳定...");
const QString NoQuestion = QStringLiteral("请先创建或抓取题目！");

using CaptureAction = HotKeyWindowFixture;

// Gives count ids numbered from 1, e.g. pages(3) is {"1","2","3"}; a count of zero or less gives
// an empty list, which is how a case has no question open.
QStringList pages(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QString::number(i + 1));
    return ids;
}

TEST_F(CaptureAction, RefusalsInTheirOrder)
{
    struct Case {
        int state;
        int questions;
        int target;
        QString refusal; // empty: the capture runs
    };
    // Read in order, the cases show the checks' precedence: state 1 refuses before the question
    // count is looked at, a count of MaxCaptureItems or more refuses even target 0, and only
    // targets 1 to 3 need an open question.
    const Case cases[] = {
        {1, 0, 0, Busy},
        {1, 20, 2, Busy},
        {0, MaxCaptureItems, 0, TooMany},
        {0, MaxCaptureItems + 1, 3, TooMany},
        {0, 0, 1, NoQuestion},
        {0, 0, 2, NoQuestion},
        {0, 0, 3, NoQuestion},
        {0, 0, 0, {}},
        {0, MaxCaptureItems - 1, 1, {}},
        {0, 1, 3, {}},
    };
    // Indexed by Case::target, in the order that makes the index the number a run logs as bmp:N.
    QAction* const byTarget[] = {window->actCapture_TiMu, window->actCapture_CTiMu, window->actCapture_DaAn,
        window->actCapture_Annex};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", " << c.questions << " questions, target " << c.target);
        // Each case starts from a normal window and empty logs, since an accepted case before it
        // minimises the window.
        window->showNormal();
        log.clear();
        dialogs.alerts.clear();
        CaptureState = c.state;
        input.open = pages(c.questions);

        byTarget[c.target]->trigger();

        if (c.refusal.isEmpty()) {
            EXPECT_EQ(captureSteps(), (QStringList{"pause:300", "screen", QStringLiteral("bmp:%1").arg(c.target)}));
            EXPECT_TRUE(window->isMinimized());
            EXPECT_EQ(CaptureState, 0);
            continue;
        }
        // A refusal is exactly one warning alert, with picture -1.
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts[0].caption, QStringLiteral("警告"));
        EXPECT_EQ(dialogs.alerts[0].text, c.refusal);
        EXPECT_EQ(dialogs.alerts[0].picture, -1);
        // Nothing else happened: no wait, no capture window, the window as it was.
        EXPECT_EQ(captureSteps().size(), 1);
        EXPECT_FALSE(window->isMinimized());
        // A refusal leaves CaptureState as it found it, so a state-1 case still reads 1.
        EXPECT_EQ(CaptureState, c.state);
    }
}

TEST(CaptureRefusalRules, Table)
{
    struct Case {
        int state, questions, target;
        TCaptureRefusal refusal;
    };
    const Case cases[] = {
        {1, 0, 1, TCaptureRefusal::Capturing},
        {1, 15, 0, TCaptureRefusal::Capturing},
        {0, 15, 1, TCaptureRefusal::TooManyQuestions},
        {0, 14, 0, TCaptureRefusal::None},
        {0, 0, 0, TCaptureRefusal::None},
        {0, 0, 1, TCaptureRefusal::NoQuestion},
        {0, 0, 3, TCaptureRefusal::NoQuestion},
        {0, 1, 2, TCaptureRefusal::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptureRefusal(c.state, c.questions, c.target), c.refusal)
            << c.state << " " << c.questions << " " << c.target;
    }
    // None maps to an empty text, the same convention Case::refusal uses for a capture that runs.
    EXPECT_TRUE(CaptureRefusalText(TCaptureRefusal::None).isEmpty());
}

TEST_F(CaptureAction, CaptureStateIsOneWhileTheWindowRunsAndZeroAfterwardsWhateverHappens)
{
    struct Case {
        const char* name;
        std::function<QImage()> screen;
        bool bmpThrows;
        QStringList steps;
        bool throws;
    };
    const Case cases[] = {
        {"cancelled", [] { return QImage(); }, false, {"pause:300", "screen"}, false},
        {"capture window fails", []() -> QImage { throw std::runtime_error("no screen"); }, false, {"pause:300", "screen"}, true},
        {"module fails", {}, true, {"pause:300", "screen", "bmp:0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        window->showNormal();
        screen = c.screen;
        if (c.bmpThrows) {
            window->capture.CaptureBMP = [this](const QImage&, int target) {
                log.append(QStringLiteral("bmp:%1").arg(target));
                throw std::runtime_error("the picture cannot be added");
            };
        }
        // Reset so that the check below only passes if this case's capture recorded the state
        // again.
        stateDuringCapture = -1;
        if (c.throws)
            EXPECT_THROW(window->actCapture_TiMuExecute(window->actCapture_TiMu), std::runtime_error);
        else
            window->actCapture_TiMuExecute(window->actCapture_TiMu);
        EXPECT_EQ(captureSteps(), c.steps);
        EXPECT_EQ(stateDuringCapture, 1);
        EXPECT_TRUE(minimisedDuringCapture);
        EXPECT_EQ(CaptureState, 0);
        // The window stays minimised; the next key captures again.
        EXPECT_TRUE(window->isMinimized());
        screen = {};
        log.clear();
        window->capture.CaptureBMP = [this](const QImage&, int target) { log.append(QStringLiteral("bmp:%1").arg(target)); };
        // A plain press afterwards proves CaptureState really went back to 0, since with 1 it
        // would get the busy alert instead of a capture; target 0 needs no open question, so none
        // is set.
        desktop->press(C_TiMu_ID);
        EXPECT_EQ(captureSteps(), (QStringList{"pause:300", "screen", "bmp:0"}));
    }
}

TEST_F(CaptureAction, SecondKeyWhileTheCaptureWindowIsOpenIsRefused)
{
    // Ctrl_TiMu_ID captures to target 1, which needs an open question; two are open, so only the
    // busy check can refuse the inner presses.
    input.open = pages(2);
    screen = [this] {
        // Hot-key presses reach the program during the modal capture window.
        desktop->press(C_TiMu_ID);
        desktop->press(C_DaAn_ID);
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        return picture;
    };
    log.clear();
    desktop->press(Ctrl_TiMu_ID);
    // An alert step logs as alert:caption:text:picture, so captureSteps counts alerts too.
    const QString busyAlert = QStringLiteral("alert:警告:") + Busy + QStringLiteral(":-1");
    EXPECT_EQ(captureSteps(), (QStringList{"pause:300", "screen", busyAlert, busyAlert, "bmp:1"}));
    EXPECT_EQ(CaptureState, 0);
}

} // namespace
