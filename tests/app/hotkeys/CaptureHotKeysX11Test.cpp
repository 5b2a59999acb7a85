#include "tests/app/hotkeys/HotKeyWindowFixture.h"
#include "tests/app/hotkeys/OtherXClient.h"

#include "core/uCustomHotKey.h"
#include "core/uDMMain.h"
#include "core/uHotKeyEdit.h"
#include "core/uIniOptions.h"
#include "app/uTileControl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <X11/keysym.h>

namespace {

constexpr int MarkerId = 99;

// The main window with its capture keys on the real X server, another
// program's window holding the keyboard focus, and a marker key (F12) held by
// a hot-key object of its own: once the marker has fired, everything the keys
// pressed before it did has happened.
class CaptureHotKeysX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(other.ok());
        AppPath = appPath.path();
        IniOptions->LoadFromFile(appPath.file(QStringLiteral("absent.ini")));
        CaptureState = 0;
        window = std::make_unique<TfrmTolvarnMain>();
        window->setQuestionInput(&input);
        window->capture.captureScreen = [this] {
            log.append(QStringLiteral("screen"));
            QImage picture(4, 3, QImage::Format_RGB32);
            picture.fill(Qt::green);
            return picture;
        };
        window->capture.CaptureBMP = [this](const QImage&, int target) { log.append(QStringLiteral("bmp:%1").arg(target)); };
        marker = GlobalHotKeys::create();
        ASSERT_TRUE(marker->registerKey(MarkerId, parseHotKey(QStringLiteral("F12"))));
        markers = std::make_unique<QSignalSpy>(marker.get(), &GlobalHotKeys::activated);
        ASSERT_TRUE(other.showFocusedWindow(0, 0, 300, 200));
    }

    void TearDown() override
    {
        other.releaseLocks();
        window.reset();
        marker.reset();
        AppPath.clear();
    }

    void install()
    {
        std::unique_ptr<GlobalHotKeys> desktop = GlobalHotKeys::create();
        ASSERT_TRUE(desktop->available());
        hotKeys = InstallCaptureHotKeys(*window, std::move(desktop));
    }

    // Presses the keys in turn, then the marker, and waits for the marker.
    bool press(const QStringList& keys)
    {
        const int before = int(markers->count());
        if (!xdotool(QStringList{"key"} + keys + QStringList{"F12"}))
            return false;
        return QTest::qWaitFor([&] { return markers->count() > before; }, 3000);
    }

    QStringList captures() const { return log.filter(QStringLiteral("bmp:")); }

    TempAppPath appPath;
    QStringList log;
    LoggingDialogs dialogs{log};
    OtherXClient other;
    FakeQuestionInput input;
    std::unique_ptr<TfrmTolvarnMain> window;
    TCaptureHotKeys* hotKeys = nullptr;
    std::unique_ptr<GlobalHotKeys> marker;
    std::unique_ptr<QSignalSpy> markers;
};

TEST_F(CaptureHotKeysX11, KeysReachTheProgramWhileAnotherHasTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(install());
    input.open = {QStringLiteral("q1")};
    ASSERT_TRUE(press({"F2", "ctrl+F2", "F3", "F5"}));
    EXPECT_EQ(captures(), (QStringList{"bmp:0", "bmp:1", "bmp:2", "bmp:3"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The captures left the window minimised; F4 brings it back with the
    // question input page open.
    EXPECT_TRUE(window->isMinimized());
    ASSERT_TRUE(press({"F4"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->openPage(), OpenPage::QuestionInput);
}

TEST_F(CaptureHotKeysX11, KeysFireWithNumLockAndCapsLockOn)
{
    ASSERT_NO_FATAL_FAILURE(install());
    input.open = {QStringLiteral("q1")};
    ASSERT_TRUE(xdotool({"key", "Num_Lock"}));
    ASSERT_EQ(other.modifierState(), OtherXClient::NumLockMask);
    ASSERT_TRUE(press({"F2", "ctrl+F2"}));
    EXPECT_EQ(captures(), (QStringList{"bmp:0", "bmp:1"}));
    ASSERT_TRUE(xdotool({"key", "Caps_Lock"}));
    ASSERT_EQ(other.modifierState(), OtherXClient::NumLockMask | XCB_MOD_MASK_LOCK);
    ASSERT_TRUE(press({"F3"}));
    EXPECT_EQ(captures(), (QStringList{"bmp:0", "bmp:1", "bmp:2"}));
}

TEST_F(CaptureHotKeysX11, NothingFiresWhileTheKeysAreOff)
{
    ASSERT_NO_FATAL_FAILURE(install());
    input.open = {QStringLiteral("q1")};
    window->SetCaptureHotKeysActive(0);
    ASSERT_TRUE(press({"F2", "ctrl+F2", "F3", "F5", "F4"}));
    EXPECT_TRUE(captures().isEmpty());
    EXPECT_FALSE(window->isVisible());
    // Released for real: another program can have them now.
    EXPECT_TRUE(other.grab(XK_F2, 0));
    other.ungrab(XK_F2, 0);

    window->SetCaptureHotKeysActive(1);
    ASSERT_TRUE(press({"F2"}));
    EXPECT_EQ(captures(), QStringList{"bmp:0"});
    EXPECT_EQ(log.filter(QStringLiteral("alert:")), (QStringList{KeysOffAlert, KeysOnAlert}));
}

TEST_F(CaptureHotKeysX11, KeyChangedInTheDialogToShiftF6FiresAfterOK)
{
    ASSERT_NO_FATAL_FAILURE(install());
    input.open = {QStringLiteral("q1")};
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmCustomHotKey*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTest::keyClick(dialog->hotKeyTiMu, Qt::Key_F6, Qt::ShiftModifier);
        answered = dialog->hotKeyTiMu->text() == QLatin1String("Shift+F6");
        dialog->btnOK->click();
    });
    window->tileItemHotKey->click();
    ASSERT_TRUE(answered);
    EXPECT_EQ(IniOptions->HotKeyCapture_TiMu, QStringLiteral("Shift+F6"));

    // The old key is free, the new one captures into a new question.
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(other.focus())}));
    ASSERT_TRUE(press({"F2", "F3", "shift+F6"}));
    EXPECT_EQ(captures(), (QStringList{"bmp:2", "bmp:0"}));
}

TEST_F(CaptureHotKeysX11, KeyTakenByAnotherProgramIsReportedAndTheOthersWork)
{
    ASSERT_TRUE(other.grab(XK_F3, 0));
    ASSERT_NO_FATAL_FAILURE(install());
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString report = dialogs.messages[0].text;
    EXPECT_TRUE(report.contains(QStringLiteral("截取到答案窗"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("F3"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("其他程序"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("截取题目"))) << report.toStdString();

    input.open = {QStringLiteral("q1")};
    ASSERT_TRUE(press({"F2", "F3", "F5", "ctrl+F2"}));
    EXPECT_EQ(captures(), (QStringList{"bmp:0", "bmp:3", "bmp:1"}));

    // Switching the keys off and on around a modal window does not say it again.
    window->SetCaptureHotKeysActive(0);
    window->SetCaptureHotKeysActive(1);
    EXPECT_EQ(dialogs.messages.size(), 1);
    // Once the other program lets go, the key works after the next switch on.
    other.ungrab(XK_F3, 0);
    window->SetCaptureHotKeysActive(1);
    ASSERT_TRUE(press({"F3"}));
    EXPECT_EQ(captures().last(), QStringLiteral("bmp:2"));
}

} // namespace
