/*
 * Drives the note editor on a live display once for each skin index, 0 and 1, over a fixture that
 * seeds one note holding two words, a bank word, a phrase and a sentence. SetUp copies every skin
 * file into the fixture's app folder and then applies the one the parameter picks. TearDown clears
 * the style sheet and the shared globals, so the next instance starts bare. The one test walks the
 * three pages in turn: completion lists must leave the keyboard in the input, and the phrase list
 * must sit inside the window. Screenshots are written only when TOLVARN_SCREENSHOT_DIR is set.
 */
#include "tests/notes/NoteFixture.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "notes/uEditNote.h"
#include "notes/uSelNote.h"
#include "platform/completion/ComboWordCompleter.h"
#include "platform/completion/WordCompleter.h"
#include "platform/richtext/RichEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The editor on a real display in both skins: the lists that follow the
// typing keep the keyboard in the field, and the pages look right.
class EditNoteX11 : public NoteFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        // The words here starting with 'l' are look and lot; the phrase page later expects 'lot'
        // after Down and Return.
        BasicWordList = {QStringLiteral("apple"), QStringLiteral("apply"), QStringLiteral("look"), QStringLiteral("lot"),
            QStringLiteral("that"), QStringLiteral("the"), QStringLiteral("then")};
        addNote(QStringLiteral("N1"), QStringLiteral("第一单元"));
        addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."),
            QStringLiteral("apple"), 2);
        addWord(QStringLiteral("w2"), QStringLiteral("N1"), QStringLiteral("look"), QStringLiteral("看"), QStringLiteral("v."),
            QStringLiteral("look"), 1);
        addBankWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
        addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("look after"), QStringLiteral("照顾"),
            QStringLiteral("look"), QStringLiteral("after"), 1);
        addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("Please look after the apple tree."),
            QStringLiteral("请照顾好这棵苹果树。"), QStringLiteral("look after"), QStringLiteral("apple"), QString(), 1);
        dmMain->cbbItemNotePack->setItems({QStringLiteral("默认")});
        // AppPath is set from the fixture's folder before ApplySkin runs, and the skin files are
        // copied into that folder's custom/ subfolder.
        AppPath = appPath.path();
        for (const char* skin : SkinFiles)
            QFile::copy(sourceDir() + QStringLiteral("/resources/custom/") + QLatin1String(skin),
                appPath.file(QStringLiteral("custom/") + QLatin1String(skin)));
        // GetParam() indexes SkinFiles, so each of the two instances applies one skin; save names
        // index 0 'dark' and any other 'white'.
        ApplySkin(QString::fromLatin1(SkinFiles[GetParam()]));
    }
    void TearDown() override
    {
        // Clearing the application style sheet keeps one instance's skin out of the next test run
        // in the same process.
        qApp->setStyleSheet(QString());
        AppPath.clear();
        BasicWordList.clear();
        NoteFixture::TearDown();
    }
    void save(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("TOLVARN_SCREENSHOT_DIR");
        // Screenshots are opt-in: with the variable unset or empty, save returns before touching
        // the widget.
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        // Pending events are processed so that the grab shows the latest layout and popup state.
        QCoreApplication::processEvents();
        // Names follow skin and tag; for example, parameter 1 with name 'words' gives
        // editnote-white-words.png in the chosen folder.
        w->grab().save(QStringLiteral("%1/editnote-%2-%3.png").arg(dir, GetParam() == 0 ? QStringLiteral("dark") : QStringLiteral("white"), name));
    }
};

TEST_P(EditNoteX11, ListsKeepTheKeyboardInTheField)
{
    TfrmEditNote f;
    f.setWindowTitle(QStringLiteral("当前笔记：第一单元"));
    f.LoadData(QStringLiteral("N1"));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // No window manager: the window takes the keyboard itself.
    f.activateWindow();
    // Key clicks below reach the field only if the window is active, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    save(&f, QStringLiteral("words"));

    // The combo's list is up while the pupil goes on typing into the field.
    f.cbbWordOText->setFocus();
    QTest::keyClicks(f.cbbWordOText, QStringLiteral("ap"));
    // The short wait lets the completer react to the typed prefix before its popup is checked.
    QTest::qWait(50);
    EXPECT_TRUE(f.cbbWordOTextCompletion->isPopupVisible());
    // Keys go to whatever holds focus, so the combo reads 'appl' only if the popup left the
    // keyboard in the field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pl"));
    EXPECT_EQ(f.cbbWordOText->currentText(), QStringLiteral("appl"));
    save(f.cbbWordOTextCompletion->popup()->window(), QStringLiteral("combo-list"));
    QTest::keyClick(f.cbbWordOTextCompletion->popup(), Qt::Key_Escape);
    QTest::qWait(20);
    // Esc in the list: the window asks first, then the list closes.
    EXPECT_FALSE(f.cbbWordOTextCompletion->isPopupVisible());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确定要清除当前内容吗？"));
    // Clearing the recorded messages lets later checks count from zero.
    dialogs.messages.clear();

    f.pcMain->setCurrentIndex(1);
    f.rveInputPhrase->setFocus();
    QTest::qWait(20);
    QTest::keyClicks(f.rveInputPhrase, QStringLiteral("l"));
    QTest::qWait(20);
    ASSERT_TRUE(f.lstWords->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.rveInputPhrase);
    // The list's geometry must lie within the window's own rect, so no part of it falls outside
    // the window.
    EXPECT_TRUE(f.rect().contains(f.lstWords->geometry()));
    save(&f, QStringLiteral("phrase-list"));
    QTest::keyClick(f.rveInputPhrase, Qt::Key_Down);
    QTest::keyClick(f.rveInputPhrase, Qt::Key_Return);
    // The chosen entry replaces the typed 'l' rather than being appended to it.
    EXPECT_EQ(TfrmEditNote::GetText(f.rveInputPhrase), QStringLiteral("lot"));

    f.pcMain->setCurrentIndex(2);
    QTest::qWait(20);
    save(&f, QStringLiteral("sentences"));

    // The dialog opened by actBatchAdd is modal, so this check is scheduled before the trigger.
    // After 200 ms it finds the dialog as the active modal widget, saves it and rejects it, which
    // lets trigger() return.
    QTimer::singleShot(200, [this] {
        auto* dialog = qobject_cast<TfrmSelNote*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        save(dialog, QStringLiteral("selnote"));
        dialog->reject();
    });
    f.actBatchAdd->trigger();
    f.close();
}

// Runs the suite twice, with parameters 0 and 1.
INSTANTIATE_TEST_SUITE_P(Skins, EditNoteX11, ::testing::Values(0, 1));

} // namespace
