#pragma once

#include "tests/support/FakeDialogs.h"
#include "tests/app/hotkeys/FakeGlobalHotKeys.h"
#include "tests/app/LauncherFixture.h"
#include "tests/support/TempAppPath.h"
#include "app/uCaptureHotKeys.h"
#include "app/uTolvarnMain.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

// Dialogs that note alerts, messages and pauses in the test's one log.
class LoggingDialogs : public FakeDialogs {
public:
    explicit LoggingDialogs(QStringList& log) : m_log(log) { }
    int messageBox(const QString& title, const QString& text, Icon icon, bool yesNo) override;
    void alert(const QString& caption, const QString& text, int picture) override;
    void pause(int milliseconds) override;

private:
    QStringList& m_log;
};

// The main window over a fake desktop's global hot keys, with a question
// input module whose page count the test sets, and a capture window that
// answers with `screen` (a small picture unless a test says otherwise).
// Every step lands in `log`: "register 1 F2", "alert:提示:截取快捷键失效！:11",
// "screen", "bmp:2", ...
class HotKeyWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The capture log lines only.
    QStringList captureSteps() const;

    TempAppPath appPath;
    QStringList log;
    LoggingDialogs dialogs{log};
    std::unique_ptr<TfrmTolvarnMain> window;
    FakeGlobalHotKeys* desktop = nullptr;
    TCaptureHotKeys* hotKeys = nullptr;
    FakeQuestionInput input;
    std::function<QImage()> screen;
    // CaptureState and whether the window was minimised when the capture window ran.
    int stateDuringCapture = -1;
    bool minimisedDuringCapture = false;
};

inline const QString KeysOffAlert = QStringLiteral("alert:提示:截取快捷键失效！:11");
inline const QString KeysOnAlert = QStringLiteral("alert:提示:截取快捷键恢复！:11");
QStringList registerLines(const QStringList& texts);
QStringList unregisterLines();
