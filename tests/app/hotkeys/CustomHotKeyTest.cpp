/*
 * Checks the dialog that edits the capture key texts, its key field THotKeyEdit and the
 * TCustomHotKeyModel behind it. The dialog reads the stored texts from IniOptions into its five
 * fields in normalised form and writes them back only on an accepted OK; restore default and
 * cancel leave the options alone. OK refuses keys used for typing and a key given to two actions,
 * staying open with a warning, while empty fields turn their keys off. Run from its tile, the
 * dialog sits between switching the keys off and registering them again from whatever the options
 * then hold.
 */
#include "tests/app/hotkeys/HotKeyWindowFixture.h"

#include "core/uCustomHotKey.h"
#include "core/uHotKeyEdit.h"
#include "core/uIniOptions.h"
#include "app/uTileControl.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using HotKeyDialog = HotKeyWindowFixture;

// The rows of the dialog's field list, top to bottom: a label, or "-" for a separator.
QStringList rowsOf(const TfrmCustomHotKey& dialog)
{
    // A missing QFormLayout gives no rows, as the loop checks form first; a spanning row shows "-"
    // only when its widget is a QFrame, so any other spanning widget shows up as "?" and fails the
    // comparison.
    QStringList rows;
    auto* form = dialog.findChild<QFormLayout*>();
    for (int row = 0; form && row < form->rowCount(); ++row) {
        if (QLayoutItem* span = form->itemAt(row, QFormLayout::SpanningRole)) {
            rows.append(qobject_cast<QFrame*>(span->widget()) ? QStringLiteral("-") : QStringLiteral("?"));
            continue;
        }
        auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        QWidget* field = form->itemAt(row, QFormLayout::FieldRole)->widget();
        // Field rows compare by objectName, which ties each label to the member the tests use.
        rows.append(label->text() + QLatin1Char('=') + field->objectName());
    }
    return rows;
}

QStringList storedKeys()
{
    // Order TiMu, DaAn, Annex, Restore, CTiMu, the same as fieldTexts, so stored and shown keys
    // compare index by index; the defaults in this order are F2, F3, F5, F4, Ctrl+F2.
    return {IniOptions->HotKeyCapture_TiMu, IniOptions->HotKeyCapture_DaAn, IniOptions->HotKeyCapture_Annex,
        IniOptions->HotKeyCapture_Restore, IniOptions->HotKeyCapture_CTiMu};
}

QStringList fieldTexts(const TfrmCustomHotKey& dialog)
{
    return {dialog.hotKeyTiMu->text(), dialog.hkDaAn->text(), dialog.hkAnnex->text(), dialog.hotKeyRestore->text(),
        dialog.hkCTiMu->text()};
}

// Answers the hot-key dialog once it runs modally.
void whenDialogRuns(std::function<void(TfrmCustomHotKey&)> answer)
{
    // A zero timer fires once the event loop runs, which is inside the dialog's modal loop when
    // the caller then starts it, so answer has to be scheduled before the click that blocks; no
    // modal widget at that moment is recorded as a test failure.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<TfrmCustomHotKey*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the hot-key dialog is not running";
            return;
        }
        answer(*dialog);
    });
}

TEST_F(HotKeyDialog, FormShowsTheStoredKeysInItsFields)
{
    // Stored text is parsed regardless of case and shown in the stored form, so alt+shift+q reads
    // Shift+Alt+Q; NoSuchKey names no key and leaves its field empty.
    IniOptions->HotKeyCapture_DaAn = QStringLiteral("alt+shift+q");
    IniOptions->HotKeyCapture_Annex = QStringLiteral("NoSuchKey");
    TfrmCustomHotKey dialog(window.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("自定义快捷键"));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(dialog.size(), QSize(361, 301));
    EXPECT_EQ(dialog.font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(dialog.font().pixelSize(), 13);
    EXPECT_EQ(rowsOf(dialog), (QStringList{"截取题目=hotKeyTiMu", "截取到答案窗=hkDaAn", "截取到附加内容=hkAnnex", "-",
                                  "查看截取结果=hotKeyRestore", "-", "截取到当前题目=hkCTiMu"}));
    EXPECT_EQ(dialog.btnRestoreDefault->text(), QStringLiteral("恢复默认"));
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消"));
    // Each field shows the key its text names, in the stored form; a text
    // that names no key shows none.
    EXPECT_EQ(fieldTexts(dialog), (QStringList{"F2", "Shift+Alt+Q", "", "F4", "Ctrl+F2"}));

    // Centred on its owner.
    window->show();
    dialog.show();
    const QPoint offset = dialog.frameGeometry().center() - window->frameGeometry().center();
    // The centre offset may be up to 2 pixels, summed over x and y.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(HotKeyDialog, FieldTakesTheNextCombinationPressed)
{
    THotKeyEdit edit;
    // Six hotKeyChanged signals come out below: Shift+F6, Ctrl+Alt+R, A, B, the Backspace that
    // empties, and Ctrl+BkSp; the ignored presses emit none.
    QSignalSpy changes(&edit, &THotKeyEdit::hotKeyChanged);
    QTest::keyClick(&edit, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("Shift+F6"));
    EXPECT_EQ(edit.hotKey(), (HotKey{Qt::Key_F6, Qt::ShiftModifier}));
    // Modifiers alone and keys the stored form cannot name change nothing.
    QTest::keyClick(&edit, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_Eacute);
    EXPECT_EQ(edit.text(), QStringLiteral("Shift+F6"));
    QTest::keyClick(&edit, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("Ctrl+Alt+R"));
    // Typed text never gets into the field.
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    // Each letter is a key of its own: a is taken and then replaced by b, shown as B.
    EXPECT_EQ(edit.text(), QStringLiteral("B"));
    // Backspace alone empties it; with a modifier it is a key like any other.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_FALSE(edit.hotKey().isValid());
    QTest::keyClick(&edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("Ctrl+BkSp"));
    EXPECT_EQ(changes.count(), 6);
    // Every key of the stored form's vocabulary is taken, the pad's keys as
    // their own whether NumLock is on or off.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* shown;
    } keys[] = {
        {Qt::Key_Pause, {}, "Pause"},
        {Qt::Key_Semicolon, Qt::ControlModifier, "Ctrl+;"},
        {Qt::Key_BracketLeft, Qt::AltModifier, "Alt+["},
        {Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+Num 7"},
        {Qt::Key_Home, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+Num 7"},
        {Qt::Key_Minus, Qt::AltModifier | Qt::KeypadModifier, "Alt+Num -"},
        {Qt::Key_Period, Qt::ShiftModifier | Qt::KeypadModifier, "Shift+Num Del"},
    };
    for (const auto& k : keys) {
        // Cleared first, so each check reads only the key just clicked.
        edit.setHotKey({});
        QTest::keyClick(&edit, k.key, k.mods);
        EXPECT_EQ(edit.text(), QString::fromUtf8(k.shown));
    }
}

TEST_F(HotKeyDialog, EscInTheFieldClosesTheDialogAndIsNeverTaken)
{
    // Each modifier set gets a fresh dialog without an owner, since the plain Esc closes it.
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        TfrmCustomHotKey dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.hkDaAn->setFocus();
        const QString before = dialog.hkDaAn->text();
        // The DaAn field starts with a key, so unchanged text after Esc shows Esc was not taken.
        ASSERT_FALSE(before.isEmpty());
        QTest::keyClick(dialog.hkDaAn, Qt::Key_Escape, mods);
        EXPECT_EQ(dialog.hkDaAn->text(), before);
        // Only plain Esc is checked to close and reject; with Shift only the field is checked.
        if (mods == Qt::NoModifier) {
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
    }
}

TEST_F(HotKeyDialog, RestoreDefaultStoresNothingUntilOK)
{
    const QStringList custom{"Shift+F6", "F7", "F8", "F9", "Alt+F10"};
    IniOptions->HotKeyCapture_TiMu = custom[0];
    IniOptions->HotKeyCapture_DaAn = custom[1];
    IniOptions->HotKeyCapture_Annex = custom[2];
    IniOptions->HotKeyCapture_Restore = custom[3];
    IniOptions->HotKeyCapture_CTiMu = custom[4];
    {
        TfrmCustomHotKey dialog(window.get());
        // The fields show the defaults at once, but cancelling leaves all five custom texts
        // stored.
        dialog.btnRestoreDefault->click();
        EXPECT_EQ(fieldTexts(dialog), (QStringList{"F2", "F3", "F5", "F4", "Ctrl+F2"}));
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(storedKeys(), custom);
    }
    TfrmCustomHotKey dialog(window.get());
    dialog.btnRestoreDefault->click();
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(storedKeys(), (QStringList{"F2", "F3", "F5", "F4", "Ctrl+F2"}));
}

// The model is built from options and writes back only in Store; a lower-case text comes back as
// Ctrl+F2, an unparseable one as empty, and modifiers are reordered Shift, Ctrl, Alt.
TEST(CustomHotKeyModel, TextsInAndOut)
{
    TIniOptions options;
    options.HotKeyCapture_TiMu = QStringLiteral("ctrl+f2");
    options.HotKeyCapture_DaAn = QStringLiteral("Bogus");
    options.HotKeyCapture_Annex = QString();
    options.HotKeyCapture_CTiMu = QStringLiteral("Alt+Ctrl+Shift+Z");
    options.HotKeyCapture_Restore = QStringLiteral("F24");
    TCustomHotKeyModel model(options);
    model.Store(options);
    EXPECT_EQ(options.HotKeyCapture_TiMu, QStringLiteral("Ctrl+F2"));
    EXPECT_EQ(options.HotKeyCapture_DaAn, QString());
    EXPECT_EQ(options.HotKeyCapture_Annex, QString());
    EXPECT_EQ(options.HotKeyCapture_CTiMu, QStringLiteral("Shift+Ctrl+Alt+Z"));
    EXPECT_EQ(options.HotKeyCapture_Restore, QStringLiteral("F24"));
    // Nothing but Store writes.
    model.RestoreDefault();
    EXPECT_EQ(options.HotKeyCapture_TiMu, QStringLiteral("Ctrl+F2"));
    model.Store(options);
    EXPECT_EQ(options.HotKeyCapture_TiMu, QStringLiteral("F2"));
    EXPECT_EQ(options.HotKeyCapture_CTiMu, QStringLiteral("Ctrl+F2"));
    // The stored-only keys are none of the dialog's business.
    EXPECT_EQ(options.HotKeyCapture_CDaAn, QString());
}

TEST_F(HotKeyDialog, OKRefusesKeysThatWouldTakeTypingOrServeTwoActionsAndStaysOpenButTakesAnEmptyField)
{
    struct Case {
        const char* pressed; // into the first field, "" to empty it
        const char* message; // a part of the warning, or nullptr when accepted
    };
    // Letters, shifted letters and Space count as typing keys, and F3 clashes with the DaAn
    // field's default F3; modified letters and digits and a lone function key pass.
    const Case cases[] = {
        {"C", "打字用的按键"},
        {"Shift+C", "打字用的按键"},
        {"Space", "打字用的按键"},
        {"F3", "“截取题目”和“截取到答案窗”用了同一个快捷键“F3”"},
        {"", nullptr}, // an emptied field turns the key off
        {"Ctrl+C", nullptr},
        {"Alt+1", nullptr},
        {"F12", nullptr},
    };
    // IniOptions is reset each round, since accepted cases store their text and the refused ones
    // must leave F2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        IniOptions->HotKeyCapture_TiMu = QStringLiteral("F2");
        dialogs.messages.clear();
        TfrmCustomHotKey dialog(window.get());
        dialog.show();
        dialog.hotKeyTiMu->setHotKey(parseHotKey(QString::fromLatin1(c.pressed)));
        dialog.btnOK->click();
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.message))) << dialogs.messages[0].text.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            // A refused OK keeps the dialog open and stores nothing.
            EXPECT_EQ(IniOptions->HotKeyCapture_TiMu, QStringLiteral("F2"));
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // An accepted case stores the text as written here, the empty one included.
            EXPECT_EQ(IniOptions->HotKeyCapture_TiMu, QString::fromLatin1(c.pressed));
        }
    }
}

TEST_F(HotKeyDialog, TileRunsTheDialogWithTheKeysOffAndRegistersTheNewKeysAfterOK)
{
    log.clear();
    bool tilesHidden = false;
    bool keysOff = false;
    whenDialogRuns([&](TfrmCustomHotKey& dialog) {
        tilesHidden = window->tileCtrlMain->isHidden();
        keysOff = desktop->keys.isEmpty();
        log.append(QStringLiteral("dialog"));
        dialog.hotKeyTiMu->setFocus();
        QTest::keyClick(dialog.hotKeyTiMu, Qt::Key_F6, Qt::ShiftModifier);
        dialog.btnOK->click();
    });
    // The click blocks in the dialog's modal loop; the scheduled answer runs inside it and records
    // what it sees there.
    window->tileItemHotKey->click();
    EXPECT_TRUE(tilesHidden);
    EXPECT_TRUE(keysOff);
    EXPECT_FALSE(window->tileCtrlMain->isHidden());
    EXPECT_EQ(IniOptions->HotKeyCapture_TiMu, QStringLiteral("Shift+F6"));
    const QStringList newKeys{"Shift+F6", "F3", "F5", "Ctrl+F2", "F4"};
    // The dialog runs between the off alert and the registration of the new keys, which already
    // include Shift+F6.
    EXPECT_EQ(log, QStringList(unregisterLines() << KeysOffAlert << "dialog") + registerLines(newKeys) << KeysOnAlert);
}

TEST_F(HotKeyDialog, FieldsEmptiedByThePupilTurnTheirKeysOffAndOnlyTheOthersAreRegistered)
{
    log.clear();
    whenDialogRuns([&](TfrmCustomHotKey& dialog) {
        for (THotKeyEdit* field : {dialog.hkDaAn, dialog.hotKeyRestore}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        dialog.btnOK->click();
    });
    window->tileItemHotKey->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(storedKeys(), (QStringList{"F2", "", "F5", "", "Ctrl+F2"}));
    // Only the three keys with text reach the desktop.
    EXPECT_EQ(desktop->keys.values(), (QStringList{"F2", "F5", "Ctrl+F2"}));

    // Emptied twice over, two fields are no clash; the next dialog shows them empty.
    TfrmCustomHotKey dialog(window.get());
    EXPECT_EQ(fieldTexts(dialog), (QStringList{"F2", "", "F5", "", "Ctrl+F2"}));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(HotKeyDialog, CancelledDialogRegistersTheKeysAsTheyWere)
{
    log.clear();
    whenDialogRuns([&](TfrmCustomHotKey& dialog) {
        dialog.btnRestoreDefault->click();
        QTest::keyClick(dialog.hkDaAn, Qt::Key_F11);
        dialog.btnCancel->click();
    });
    // Set after scheduling but before the click, since the answer runs only inside the dialog; the
    // dialog and the registration afterwards both read F7.
    IniOptions->HotKeyCapture_DaAn = QStringLiteral("F7");
    window->tileItemHotKey->click();
    EXPECT_EQ(IniOptions->HotKeyCapture_DaAn, QStringLiteral("F7"));
    // The cancelled restore and F11 leave no trace: the keys come back as stored, F7 included.
    EXPECT_EQ(log, QStringList(unregisterLines() << KeysOffAlert) + registerLines({"F2", "F7", "F5", "Ctrl+F2", "F4"})
            << KeysOnAlert);
    EXPECT_FALSE(window->tileCtrlMain->isHidden());
}

} // namespace
