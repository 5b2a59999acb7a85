/*
 * Checks how the capture hot keys are registered with a fake desktop and what they do, through the
 * fixture's window, its logs and its fake dialogs. SetCaptureHotKeysActive(0) releases all keys
 * and alerts, and 1 re-reads the key texts from IniOptions and registers them; each registered id
 * runs its own action. Keys that cannot be had are reported in one warning message, but only when
 * the set of failures is new. A key text that names no key is reported, an empty one is quietly
 * left off, and a desktop without global hot keys is announced once in an alert.
 */
#include "tests/app/hotkeys/HotKeyWindowFixture.h"

#include "platform/hotkeys/GlobalHotKeys.h"
#include "core/uDMMain.h"
#include "core/uFraModuleBase.h"
#include "core/uIniOptions.h"
#include "app/uTileControl.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Default key texts in the order the ids are registered: C_TiMu_ID, C_DaAn_ID, C_Annex_ID,
// Ctrl_TiMu_ID, Restore_Window.
const QStringList defaultKeys{"F2", "F3", "F5", "Ctrl+F2", "F4"};

using CaptureHotKeys = HotKeyWindowFixture;

TEST_F(CaptureHotKeys, FiveKeysRegisteredFromTheConfigurationWhenAttached)
{
    // The fixture attaches the keys before the test body, so the log still holds those
    // registrations.
    EXPECT_EQ(log, registerLines(defaultKeys));
    EXPECT_EQ(hotKeys->registeredIds(), (QList<int>{C_TiMu_ID, C_DaAn_ID, C_Annex_ID, Ctrl_TiMu_ID, Restore_Window}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(CaptureHotKeys, SwitchingOffAndOnTellsTheUserAndReadsTheKeysAgain)
{
    log.clear();
    window->SetCaptureHotKeysActive(0);
    EXPECT_EQ(log, unregisterLines() << KeysOffAlert);
    EXPECT_TRUE(desktop->keys.isEmpty());

    log.clear();
    // Switching on reads the texts again, so a change made while the keys were off takes effect:
    // Shift+F6 replaces F2 in first place.
    IniOptions->HotKeyCapture_TiMu = QStringLiteral("Shift+F6");
    window->SetCaptureHotKeysActive(1);
    EXPECT_EQ(log, registerLines({"Shift+F6", "F3", "F5", "Ctrl+F2", "F4"}) << KeysOnAlert);

    // Any other value does nothing.
    log.clear();
    window->SetCaptureHotKeysActive(2);
    window->SetCaptureHotKeysActive(-1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CaptureHotKeys, EachKeyRunsItsOwnAction)
{
    // One open question, so targets 1 to 3 are not refused for want of one.
    input.open = {QStringLiteral("q1")};
    log.clear();
    for (int id : {C_TiMu_ID, C_DaAn_ID, C_Annex_ID, Ctrl_TiMu_ID})
        desktop->press(id);
    // The bmp numbers are the actions' targets, not the press order: DaAn logs 2, Annex 3,
    // Ctrl_TiMu 1.
    EXPECT_EQ(captureSteps(), (QStringList{"pause:300", "screen", "bmp:0", "pause:300", "screen", "bmp:2", "pause:300",
                                  "screen", "bmp:3", "pause:300", "screen", "bmp:1"}));

    // The restore key, the window not minimised: maximised with the question input page open.
    log.clear();
    window->showNormal();
    desktop->press(Restore_Window);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->tileCtrlMain->activeDetail(), window->tileItemQuestionInput);
    // The restore key neither captures nor alerts.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CaptureHotKeys, RestoreKeyBringsAMinimisedWindowBack)
{
    window->show();
    desktop->press(C_TiMu_ID);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(minimisedDuringCapture);
    // A capture leaves the window minimised.
    EXPECT_TRUE(window->isMinimized());
    desktop->press(Restore_Window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->openPage(), OpenPage::QuestionInput);
}

TEST_F(CaptureHotKeys, SwitchedOffKeysDoNothing)
{
    window->SetCaptureHotKeysActive(0);
    log.clear();
    // Also a press the desktop had queued before the keys went off.
    emit desktop->activated(C_TiMu_ID);
    for (int id : {C_TiMu_ID, C_DaAn_ID, C_Annex_ID, Ctrl_TiMu_ID, Restore_Window})
        desktop->press(id);
    EXPECT_TRUE(log.isEmpty());
    // The restore key did nothing either: the window was never shown.
    EXPECT_FALSE(window->isVisible());
    window->SetCaptureHotKeysActive(1);
    log.clear();
    desktop->press(C_TiMu_ID);
    EXPECT_EQ(captureSteps(), (QStringList{"pause:300", "screen", "bmp:0"}));
}

TEST_F(CaptureHotKeys, KeyHeldByAnotherProgramIsReportedOnceAndTheOthersWork)
{
    // F3 is the C_DaAn_ID key; the fake desktop refuses it, and the report names that action and
    // the key while the other four ids register.
    desktop->heldElsewhere = {QStringLiteral("F3")};
    log.clear();
    window->SetCaptureHotKeysActive(0);
    window->SetCaptureHotKeysActive(1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString report = dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Warning);
    EXPECT_TRUE(report.contains(QStringLiteral("截取到答案窗"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("快捷键 F3 已被其他程序占用。"))) << report.toStdString();
    EXPECT_EQ(hotKeys->registeredIds(), (QList<int>{C_TiMu_ID, C_Annex_ID, Ctrl_TiMu_ID, Restore_Window}));

    input.open = {QStringLiteral("q1")};
    log.clear();
    desktop->press(C_Annex_ID);
    EXPECT_EQ(captureSteps(), (QStringList{"pause:300", "screen", "bmp:3"}));

    // Switching off and on around a modal window does not say it again ...
    window->SetCaptureHotKeysActive(0);
    window->SetCaptureHotKeysActive(1);
    EXPECT_EQ(dialogs.messages.size(), 1);
    // ... but another key that fails is news, and so is the same failure after
    // the keys had all worked once more.
    IniOptions->HotKeyCapture_DaAn = QStringLiteral("F9");
    desktop->heldElsewhere = {QStringLiteral("F9")};
    // Switching on while already on reads and registers again; the messages then count 2 for the
    // new F9 failure, stay at 2 for a run where everything registers, and reach 3 when F9 fails
    // once more.
    window->SetCaptureHotKeysActive(1);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("F9")));
    desktop->heldElsewhere.clear();
    window->SetCaptureHotKeysActive(1);
    EXPECT_EQ(dialogs.messages.size(), 2);
    desktop->heldElsewhere = {QStringLiteral("F9")};
    window->SetCaptureHotKeysActive(1);
    EXPECT_EQ(dialogs.messages.size(), 3);
}

TEST_F(CaptureHotKeys, TextsThatNameNoKey)
{
    // A text that is not a key is reported; an emptied field switches its key
    // off without a word.
    IniOptions->HotKeyCapture_TiMu = QStringLiteral("Hyper+Q");
    IniOptions->HotKeyCapture_Restore = QString();
    log.clear();
    window->SetCaptureHotKeysActive(1);
    // Only three ids remain: the unparseable text and the emptied restore field both leave their
    // key off, but only the former is in the message.
    EXPECT_EQ(hotKeys->registeredIds(), (QList<int>{C_DaAn_ID, C_Annex_ID, Ctrl_TiMu_ID}));
    EXPECT_FALSE(desktop->keys.contains(C_TiMu_ID));
    EXPECT_FALSE(desktop->keys.contains(Restore_Window));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("截取题目")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Hyper+Q")));
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("查看截取结果")));
}

TEST_F(CaptureHotKeys, ModalWindowOfAModuleSwitchesTheKeysOffAndOnAlsoAfterAnError)
{
    struct Module : TfraModuleBase {
        void InitModuleLayout() override { }
    };
    // A module with no layout of its own is enough to hand to TCaptureStateGuard, which switches
    // the keys off when built and on again when destroyed, here during unwinding.
    auto* module = new Module;
    window->attachModule(QStringLiteral("tileItemQuestionInput"), module);
    log.clear();
    try {
        TCaptureStateGuard keysOff(module);
        EXPECT_TRUE(desktop->keys.isEmpty());
        throw std::runtime_error("the picture editor failed");
    } catch (const std::runtime_error&) {
    }
    // Off with its alert, then the five defaults registered again with the on alert, though the
    // scope was left by an exception.
    EXPECT_EQ(log, QStringList(unregisterLines() << KeysOffAlert) + registerLines(defaultKeys) << KeysOnAlert);
    EXPECT_EQ(desktop->keys.size(), 5);
}

TEST_F(CaptureHotKeys, KeysThatChangedPlacesAreAllHadAgain)
{
    IniOptions->HotKeyCapture_TiMu = QStringLiteral("F3");
    IniOptions->HotKeyCapture_DaAn = QStringLiteral("F2");
    // Registered again without being switched off first.
    hotKeys->MyHotKeysRegister();
    EXPECT_EQ(hotKeys->registeredIds().size(), 5);
    EXPECT_EQ(desktop->keys.value(C_TiMu_ID), QStringLiteral("F3"));
    EXPECT_EQ(desktop->keys.value(C_DaAn_ID), QStringLiteral("F2"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The desktop of the offscreen platform has no global hot keys.
TEST(CaptureHotKeysWithoutDesktop, ProgramRunsAndSaysOnceThatThereAreNone)
{
    TempAppPath appPath;
    FakeDialogs dialogs;
    AppPath = appPath.path();
    IniOptions->LoadFromFile(appPath.file(QStringLiteral("absent.ini")));
    {
        TfrmTolvarnMain window;
        std::unique_ptr<GlobalHotKeys> desktop = GlobalHotKeys::create();
        ASSERT_FALSE(desktop->available());
        TCaptureHotKeys* keys = InstallCaptureHotKeys(window, std::move(desktop));
        // Said in an alert: a message box would hold up the start.
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(dialogs.alerts[0].text, GlobalHotKeys::unavailableMessage());
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(keys->registeredIds().isEmpty());
        // Around modal windows: neither the notice again nor alerts that would
        // claim the keys work.
        window.SetCaptureHotKeysActive(0);
        window.SetCaptureHotKeysActive(1);
        EXPECT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // The rest of the window works as ever.
        window.actCapture_RestoreExecute();
        EXPECT_EQ(window.openPage(), OpenPage::QuestionInput);
    }
    // Destroying the window and its keys adds no further alert.
    EXPECT_EQ(dialogs.alerts.size(), 1);
    // AppPath is global; clearing it keeps this test's temporary path from reaching later tests.
    AppPath.clear();
}

} // namespace
