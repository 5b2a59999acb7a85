/*
 * Drives the word-bank windows as a user would: the basic-word editor, the add-word dialog and the
 * small dictionary. SetUp seeds the data, and each test checks both what the widgets show and what
 * lands in tb_word. The editor's search opens dmMain's shared qryBasicWords dataset, and the tests
 * expect every way of closing the editor to close it again. Keyboard tests show and activate real
 * windows and wait for activation before sending keys. Confirmations and messages go through the
 * fixture's dialogs recorder, whose queued answers decide what each prompt returns.
 */
#include "tests/notes/NoteFixture.h"
#include "tests/support/EditKeyCases.h"
#include "tests/support/FakeSharedVoice.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "notes/uAddWord.h"
#include "notes/uDictionary.h"
#include "notes/uEditBasicWords.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTableView>
#include <QTextBlock>
#include <functional>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Paragraph texts; a speaker reads "[spk]".
QStringList paragraphs(const RichEditor& rve)
{
    QStringList out;
    for (QTextBlock b = rve.document()->begin(); b.isValid(); b = b.next())
        out.append(b.text().replace(QChar::ObjectReplacementCharacter, QStringLiteral("[spk]")));
    return out;
}

// Returns the first item with the given tag whose text or name equals the given text. Checking
// both fields lets one helper find word links and speaker items alike.
std::optional<RtItem> itemWith(const RichEditor& rve, const QString& tag, const QString& text)
{
    for (const RtItem& item : rve.items()) {
        if (item.tag == tag && (item.text == text || item.name == text))
            return item;
    }
    return std::nullopt;
}

class WordBankWindows : public NoteFixture {
protected:
    // Four bank words, one containing a literal %. apple is in both notes with the same
    // translation and once with another. apart exists only in notes, which the dictionary's jump
    // test relies on.
    void SetUp() override
    {
        NoteFixture::SetUp();
        addBankWord("apple", "苹果", "n", "fruit");
        addBankWord("Apply", "申请", "v", "");
        addBankWord("banana", "香蕉", "n", "fruit");
        addBankWord("100%", "百分之百", "", "");
        addNote("N1", "一");
        addNote("N2", "二");
        addWord("w1", "N1", "apple", "苹果", "n", "fruit");
        addWord("w2", "N2", "apple", "苹果", "n", "fruit");
        addWord("w3", "N2", "apple", "苹果树", "n", "fruit");
        addWord("w4", "N2", "apart", "分开", "adv", "");
        exec("insert into tb_past (oText, p1Text, p2Text) values ('snap','snapped','snapped'),('go','went','gone')");
    }
};

TEST_F(WordBankWindows, EditorSearchesEditsAndDeletes)
{
    TfrmEditBasicWords editor;
    Dataset* words = dmMain->qryBasicWords;
    // The shared dataset stays closed until the first search.
    EXPECT_FALSE(words->isOpen());
    EXPECT_EQ(editor.windowTitle(), "编辑原始词库");

    // "%" is a wildcard: every row.
    editor.btnEdtSearch->setText("%");
    editor.actSearch->trigger();
    ASSERT_EQ(words->recordCount(), 4);

    editor.btnEdtSearch->setText("ap");
    editor.actSearch->trigger();
    // "ap" gives apple and Apply; banana and 100% do not contain it.
    ASSERT_EQ(words->recordCount(), 2);
    const int en = editor.columnOf("oText");
    const int zh = editor.columnOf("tText");
    EXPECT_FALSE(editor.tbViewWord->isColumnHidden(en));
    // The id and glText columns are loaded but hidden.
    EXPECT_TRUE(editor.tbViewWord->isColumnHidden(editor.columnOf("id")));
    EXPECT_TRUE(editor.tbViewWord->isColumnHidden(editor.columnOf("glText")));
    QAbstractItemModel* model = editor.tbViewWord->model();
    EXPECT_EQ(model->headerData(en, Qt::Horizontal).toString(), "英文");
    // Vertical headers are 1-based, so row 1 is labelled "2".
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "2");
    // The delete column is not editable.
    EXPECT_FALSE(model->flags(model->index(0, editor.columnOf(TfrmEditBasicWords::DeleteColumn))) & Qt::ItemIsEditable);

    // An edit in the grid reaches the table; the hidden link stays.
    ASSERT_TRUE(model->setData(model->index(0, zh), "苹果（水果）"));
    // Joining the two columns with '|' checks the new translation and the untouched glText in one
    // row.
    EXPECT_EQ(column("select tText || '|' || glText from tb_word where oText='apple'"), QStringList{"苹果（水果）|fruit"});

    // The first confirmation is answered No and the second Yes. Row 1 holds Apply, so only the
    // second call removes it.
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes};
    editor.actDeleteExecute(1);
    EXPECT_EQ(count("select count(*) from tb_word where oText='Apply'"), 1);
    editor.actDeleteExecute(1);
    EXPECT_EQ(count("select count(*) from tb_word where oText='Apply'"), 0);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "是否确认要删除当前记录?");

    // Rejecting the dialog also closes the shared dataset.
    editor.done(QDialog::Rejected);
    EXPECT_FALSE(words->isOpen());
}

TEST_F(WordBankWindows, AddWordDialogAddsOneWordAfterAnother)
{
    // A copy of the completion list, used to check that adding words leaves it unchanged.
    const QStringList completion = BasicWordList;
    TfrmAddWord dialog(nullptr, QString());
    EXPECT_EQ(dialog.windowTitle(), "向基础词库中添加单词");
    EXPECT_EQ(dialog.txtEdtoText->text(), "");
    EXPECT_EQ(dialog.txtEdttText->text(), "");
    // The part-of-speech field starts as "n".
    EXPECT_EQ(dialog.txtEdtCiXing->text(), "n");

    // The spaces around "cherry" are trimmed on save. The typed "n." is stored as typed.
    dialog.txtEdtoText->setText("  cherry ");
    dialog.txtEdttText->setText("樱桃");
    dialog.txtEdtCiXing->setText("n.");
    dialog.btnOKClick();
    dialog.txtEdtoText->setText("cherry");
    dialog.txtEdttText->setText("樱桃");
    // The same word added again gives a second row, with a second success message.
    dialog.btnOKClick();
    EXPECT_EQ(column("select oText || '|' || tText || '|' || ciXing from tb_word where oText='cherry'"),
        (QStringList{"cherry|樱桃|n.", "cherry|樱桃|n."}));
    // After each add the word and translation fields are cleared for the next word, while the part
    // of speech is kept.
    EXPECT_EQ(dialog.txtEdtoText->text(), "");
    EXPECT_EQ(dialog.txtEdttText->text(), "");
    EXPECT_EQ(dialog.txtEdtCiXing->text(), "n.");
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, "添加成功！");
    EXPECT_EQ(BasicWordList, completion);

    // A failed insert reports no success and keeps the texts.
    exec("drop table tb_word");
    dialog.txtEdtoText->setText("plum");
    // With tb_word dropped, the insert throws out of btnOKClick. No message is added and the typed
    // word remains.
    EXPECT_ANY_THROW(dialog.btnOKClick());
    EXPECT_EQ(dialog.txtEdtoText->text(), "plum");
    EXPECT_EQ(dialogs.messages.size(), 2);

    // A given word is shown as passed, spaces included, while OText() returns it trimmed.
    TfrmAddWord given(nullptr, " ran ");
    EXPECT_EQ(given.txtEdtoText->text(), " ran ");
    EXPECT_EQ(given.OText(), "ran");
}

TEST_F(WordBankWindows, DictionaryListsThreeSectionsAndFollowsJumps)
{
    // The fake voice records what the speaker items ask to be read.
    FakeSharedVoice voice;
    TfrmDictionary dictionary;
    EXPECT_EQ(dictionary.windowTitle(), "小字典");

    dictionary.btnEdtFind->setText("  ");
    dictionary.actFindExecute();
    // A blank search leaves one empty paragraph and no headings.
    EXPECT_THAT(paragraphs(*dictionary.rvResult), ElementsAre(""));

    dictionary.btnEdtFind->setText(" ap ");
    dictionary.actFindExecute();
    // The input is trimmed. Each section is a heading and then numbered lines separated by four
    // spaces. Bank and note-word lines end in a speaker, past-form lines do not. apart appears
    // only under note words, and the two notes' identical apple entries show once.
    EXPECT_THAT(paragraphs(*dictionary.rvResult),
        ElementsAre("词库内容：", "1.  Apply    v    申请    [spk]", "2.  apple    n    苹果    [spk]",
            "笔记中单词内容：", "1.  apart    adv    分开    [spk]", "2.  apple    n    苹果    [spk]",
            "3.  apple    n    苹果树    [spk]", "过去式、过去分词：", "1.  snap    snapped    snapped    "));
    const RtTextStyle normal = dictionary.rvResult->rtDocument()->styles().textStyle(0);
    // Style 0 is the normal text style, set to 12 points.
    EXPECT_EQ(normal.look.fontPointSize(), 12);

    // A note word shows the bank entry with its link marked.
    const auto noteApple = itemWith(*dictionary.rvResult, TfrmDictionary::OtherTag, "apple");
    ASSERT_TRUE(noteApple);
    EXPECT_EQ(noteApple->styleNo, 5);
    dictionary.rvResultJump(*noteApple);
    const QStringList detail = paragraphs(*dictionary.rveAttach);
    ASSERT_FALSE(detail.isEmpty());
    EXPECT_THAT(detail[0].toStdString(), HasSubstr("apple    n    苹果"));
    EXPECT_TRUE(dictionary.rveAttach->isReadOnly());

    // A word the bank lacks leaves the detail as it was.
    const auto apart = itemWith(*dictionary.rvResult, TfrmDictionary::OtherTag, "apart");
    ASSERT_TRUE(apart);
    dictionary.rvResultJump(*apart);
    // apart has no bank entry, so the jump changes nothing and shows no message.
    EXPECT_EQ(paragraphs(*dictionary.rveAttach), detail);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const auto speaker = itemWith(*dictionary.rvResult, TfrmDictionary::SpeakerTag, "Apply");
    ASSERT_TRUE(speaker);
    // A speaker item hands its word to the voice.
    dictionary.rvResultJump(*speaker);
    EXPECT_THAT(voice.heard().toStdString(), HasSubstr("Apply"));

    // No match at all: only the heading; a new search empties the detail.
    dictionary.btnEdtFind->setText("zz");
    dictionary.actFindExecute();
    // With no rows, the bank heading still appears, but the note-word and past-form headings are
    // left out.
    EXPECT_THAT(paragraphs(*dictionary.rvResult), ElementsAre("词库内容："));
    EXPECT_THAT(paragraphs(*dictionary.rveAttach), ElementsAre(""));
}


TEST_F(WordBankWindows, F2EditsACellOnlyWhenNoCaptureKeyTakesIt)
{
    TfrmEditBasicWords editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.btnEdtSearch->setText("%");
    editor.actSearch->trigger();
    QTableView* grid = editor.tbViewWord;
    // The shared helper presses F2 on row 0's translation cell, both while the search field can
    // take the key and while it cannot. Afterwards exactly one row still has that translation, so
    // the data is unchanged.
    ExpectF2EditsOnlyWhileNoCaptureKeyTakesIt(grid, editor.btnEdtSearch, grid->model()->index(0, editor.columnOf("tText")));
    EXPECT_EQ(count("select count(*) from tb_word where tText='苹果'"), 1);
}

TEST_F(WordBankWindows, TabReachesTheSearchButtonsAndSpaceSearches)
{
    TfrmEditBasicWords editor;
    TfrmDictionary dictionary;
    const struct {
        QDialog* window;
        QLineEdit* field;
        // Each window shows a finished search differently: the editor by opening the dataset, the
        // dictionary by writing its first heading.
        std::function<bool()> searched;
    } cases[] = {
        {&editor, editor.btnEdtSearch, [] { return dmMain->qryBasicWords->isOpen(); }},
        {&dictionary, dictionary.btnEdtFind,
            [&dictionary] { return paragraphs(*dictionary.rvResult).contains("词库内容："); }},
    };
    for (const auto& c : cases) {
        c.window->show();
        QApplication::setActiveWindow(c.window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        // Tab from the search field must land on the find tool button inside that field (its
        // parent is the field). Space on that button runs the search, which nothing had done
        // before.
        c.field->setFocus(Qt::TabFocusReason);
        c.field->setText("ap");
        QTest::keyClick(c.field, Qt::Key_Tab);
        auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
        ASSERT_TRUE(button) << c.window->windowTitle().toStdString();
        EXPECT_EQ(button->toolTip(), "查找");
        EXPECT_EQ(button->parentWidget(), c.field);
        EXPECT_FALSE(c.searched());
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_TRUE(c.searched()) << c.window->windowTitle().toStdString();
        // Hidden so the next window can become active.
        c.window->hide();
    }
}


TEST_F(WordBankWindows, EnterMovesOnWhileACellIsEditedAndTheAddDialogCentresOnTheMainWindow)
{
    QWidget main;
    main.setGeometry(300, 200, 1000, 700);
    main.show();
    TfrmEditBasicWords editor(&main);
    editor.show();
    editor.move(0, 0);
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.btnEdtSearch->setText("ap");
    editor.actSearch->trigger();
    ASSERT_EQ(dmMain->qryBasicWords->recordCount(), 2);
    QTableView* grid = editor.tbViewWord;
    QAbstractItemModel* model = grid->model();
    grid->setFocus();
    // ciXing is the row's last visible column. Ctrl+A selects the cell's old text so the typed
    // "adj" replaces it.
    grid->setCurrentIndex(model->index(0, editor.columnOf("ciXing")));
    grid->edit(grid->currentIndex());
    QWidget* cellEditor = QApplication::focusWidget();
    ASSERT_NE(cellEditor, grid);
    QTest::keyClick(cellEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cellEditor, "adj");
    QTest::keyClick(cellEditor, Qt::Key_Return);
    // Lets the committed edit reach the database before it is read back.
    QApplication::processEvents();
    const QString first = model->index(0, editor.columnOf("oText")).data().toString();
    EXPECT_EQ(column("select ciXing from tb_word where oText=?", {first}), QStringList{"adj"});
    // From the row's last shown cell to the next row's first, not editing.
    EXPECT_EQ(grid->currentIndex(), model->index(1, editor.columnOf("oText")));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // Enter on the grid outside editing moves right one column, from oText to tText.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model->index(1, editor.columnOf("tText")));

    // The editor sits at 0,0, yet the add dialog must centre on the editor's parent window. Its
    // frame centre must fall within 2 pixels (Manhattan distance) of main's.
    TfrmAddWord dialog(&editor, QString());
    dialog.show();
    QApplication::processEvents();
    const QPoint offset = dialog.frameGeometry().center() - main.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// However the window closes, a cell still being edited is posted first: the
// close box (a close event) and Esc from inside the cell editor.
TEST_F(WordBankWindows, ClosingWithACellBeingEditedKeepsItsText)
{
    const struct {
        const char* name;
        std::function<void(TfrmEditBasicWords&, QWidget* cellEditor)> close;
    } cases[] = {
        {"close box", [](TfrmEditBasicWords& editor, QWidget*) {
             // A close event like the one the window's close box sends.
             QCloseEvent event;
             QApplication::sendEvent(&editor, &event);
         }},
        {"Esc in the cell", [](TfrmEditBasicWords&, QWidget* cellEditor) { QTest::keyClick(cellEditor, Qt::Key_Escape); }},
    };
    // Numbers the passes so each types a different text.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmEditBasicWords editor;
        editor.show();
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.btnEdtSearch->setText("apple");
        editor.actSearch->trigger();
        ASSERT_EQ(dmMain->qryBasicWords->recordCount(), 1);
        QTableView* grid = editor.tbViewWord;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, editor.columnOf("tText")));
        const QString typed = QStringLiteral("red fruit %1").arg(++n);
        // Typing into the focused cell opens its editor with the first letter.
        QTest::keyClick(grid, Qt::Key_R);
        QWidget* cellEditor = QApplication::focusWidget();
        ASSERT_NE(cellEditor, grid);
        // The R key already typed the first letter, so the rest follows.
        QTest::keyClicks(cellEditor, typed.mid(1));
        // The database still holds the earlier value, 苹果 on the first pass and the first pass's
        // text on the second, so any new text must come from the close.
        ASSERT_EQ(column("select tText from tb_word where oText='apple'"), QStringList{n == 1 ? "苹果" : "red fruit 1"});
        c.close(editor, cellEditor);
        QApplication::processEvents();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(column("select tText from tb_word where oText='apple'"), QStringList{typed});
        // Closing also closes the shared dataset.
        EXPECT_FALSE(dmMain->qryBasicWords->isOpen());
    }
}

// Esc in a context menu only closes the menu: the window stays, with the
// text the pupil was working on.
TEST_F(WordBankWindows, EscInAContextMenuClosesOnlyTheMenu)
{
    TfrmEditBasicWords editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.btnEdtSearch->setFocus();
    editor.btnEdtSearch->setText(QStringLiteral("app"));
    // Opens the search field's context menu and returns the popup.
    QWidget* menu = openContextMenu(editor.btnEdtSearch);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    // No popup remains after Esc.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.btnEdtSearch->text(), QStringLiteral("app"));
    // Esc itself still closes the window.
    QTest::keyClick(editor.btnEdtSearch, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
}

} // namespace
