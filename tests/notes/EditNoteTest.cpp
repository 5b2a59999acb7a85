/*
 * Drives the note editor TfrmEditNote, opened on note N1, through its word, phrase and sentence
 * pages with simulated keys, clicks and accessibility queries. It then checks the stored rows with
 * SQL and the state of the shown widgets. Storing runs through Ctrl+Enter or the add actions and
 * reads the entry fields of the current page. The grids' current row and their ticks choose what
 * the edit, delete, level and copy actions work on. Completion draws on BasicWordList, both in the
 * link combos and in a list under the caret of the rich inputs. Messages go to the fixture's
 * dialogs object, which records each one and answers from messageAnswers in order. Modal dialogs
 * are driven by zero timers armed before the action that opens them.
 */
#include "tests/notes/NoteFixture.h"
#include "tests/support/EditKeyCases.h"
#include "tests/support/FakeSharedVoice.h"

#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "core/uTickColumnModel.h"
#include "notes/uEditNote.h"
#include "notes/uInputLanguage.h"
#include "notes/uNoteExchange.h"
#include "notes/uSelNote.h"
#include "platform/completion/ComboWordCompleter.h"
#include "platform/completion/WordCompleter.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

// Builds on NoteFixture, whose dmMain, dialogs and exec, count and column helpers these cases use
// throughout.
class EditNote : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        // The completion word list. "ap" matches apple and apply, "th" matches that, the and then,
        // and "m" matches only map. Several cases rely on exactly these matches.
        BasicWordList = {QStringLiteral("apple"), QStringLiteral("apply"), QStringLiteral("map"), QStringLiteral("that"),
            QStringLiteral("the"), QStringLiteral("then")};
        addNote(QStringLiteral("N1"), QStringLiteral("第一单元"));
        addNote(QStringLiteral("N2"), QStringLiteral("第二单元"));
        // Both notes are put in one pack, which is also the current pack, so the select-note
        // dialog lists them.
        exec(QStringLiteral("update tb_note set pack='默认'"));
        dmMain->cbbItemNotePack->setItems({QStringLiteral("默认"), QStringLiteral("其他")});
        IniOptions->NoteCurPack = QStringLiteral("默认");
        // Files the window writes, such as its layout at close, land in the temporary folder.
        AppPath = appPath.path();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the globals and the data module it uses still
        // exist.
        form.reset();
        BasicWordList.clear();
        AppPath.clear();
        NoteFixture::TearDown();
    }
    TfrmEditNote& open()
    {
        // Replaces any earlier window, which is destroyed at this point. The returned reference
        // stays valid only as long as form holds this window.
        form = std::make_unique<TfrmEditNote>();
        form->LoadData(QStringLiteral("N1"));
        form->resize(1100, 760);
        form->show();
        // The window must be active because focus and keys are checked against QApplication's
        // focus widget.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    static void type(QWidget* w, const QString& text)
    {
        // TabFocusReason makes the field react as if it were entered by Tab before the keys are
        // typed into it.
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w, text);
    }
    // Moves the focus on as Tab does, so the field is left.
    static void leave(QWidget* to) { to->setFocus(Qt::TabFocusReason); }
    static void ctrlEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); }
    static QStringList items(QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out.append(combo->itemText(i));
        return out;
    }
    // Making a cell of the row current moves the grid's current record, which the edit and delete
    // actions and the detail view follow.
    void selectRow(TGridView* grid, int row)
    {
        grid->view()->setCurrentIndex(grid->view()->model()->index(row, grid->columnOfField(QStringLiteral("tText"))));
    }

    std::unique_ptr<TfrmEditNote> form;
};

TEST_F(EditNote, WordEntryPrefillStoreAndCtrlEnterPerPage)
{
    addBankWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QString());
    TfrmEditNote& f = open();
    // Leaving 单词 with a bank word fills its link, translation and part of speech.
    type(f.cbbWordOText, QStringLiteral("apple"));
    leave(f.cbbWordGLText);
    EXPECT_EQ(f.cbbWordGLText->currentText(), QStringLiteral("apple"));
    EXPECT_EQ(f.txtEdtWordTText->text(), QStringLiteral("苹果"));
    EXPECT_EQ(f.txtEdtWordCiXing->text(), QStringLiteral("n."));
    // A word missing from the bank links to itself and empties the rest.
    f.cbbWordOText->setEditText(QStringLiteral("pear"));
    f.cbbWordOText->setFocus(Qt::TabFocusReason);
    leave(f.cbbWordGLText);
    EXPECT_EQ(f.cbbWordGLText->currentText(), QStringLiteral("pear"));
    EXPECT_TRUE(f.txtEdtWordTText->text().isEmpty());

    // Incomplete: a warning, nothing written, the texts stay.
    ctrlEnter(f.cbbWordGLText);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请将单词信息补充完整！"));
    EXPECT_EQ(f.InputWord(), QStringLiteral("pear"));
    f.txtEdtWordTText->setText(QStringLiteral("梨"));
    type(f.txtEdtWordCiXing, QStringLiteral("n."));
    ctrlEnter(f.txtEdtWordCiXing);
    // Stored with level 1. The new word also joins BasicWordList, so completion offers it from now
    // on.
    EXPECT_EQ(column(QStringLiteral("select oText||tText||level from tb_noteWord where noteId='N1'")), QStringList{QStringLiteral("pear梨1")});
    EXPECT_TRUE(BasicWordList.contains(QStringLiteral("pear")));
    // After a store the entry fields are emptied and focus returns to the word field, ready for
    // the next word.
    EXPECT_TRUE(f.InputWord().isEmpty());
    EXPECT_TRUE(f.cbbWordGLText->currentText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f.cbbWordOText);
    EXPECT_EQ(dmMain->qryNoteWord->recordCount(), 1);
    EXPECT_TRUE(f.changed());

    // On 录入短语 Ctrl+Enter stores the phrase, never the word.
    f.pcMain->setCurrentIndex(1);
    f.cbbWordOText->setEditText(QStringLiteral("plum"));
    f.txtEdtWordTText->setText(QStringLiteral("李"));
    f.txtEdtWordCiXing->setText(QStringLiteral("n."));
    f.cbbWordGLText->setEditText(QStringLiteral("plum"));
    // A trailing space is typed, and the stored phrase is "a lot" without it.
    type(f.rveInputPhrase, QStringLiteral("a lot "));
    f.txtEdtPhraseTText->setText(QStringLiteral("许多"));
    f.cbbPhraseGLText->setEditText(QStringLiteral("lot"));
    ctrlEnter(f.txtEdtPhraseTText);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord")), 1);
    EXPECT_EQ(column(QStringLiteral("select oText||'|'||glText||'|'||level from tb_notePhrase")), QStringList{QStringLiteral("a lot|lot|1")});
    // "-1" means no stored row is loaded for editing, and curid returns to it after every store.
    EXPECT_EQ(f.curid, QStringLiteral("-1"));
    EXPECT_TRUE(f.InputPhrase().isEmpty());
}

TEST_F(EditNote, ComboCompletion)
{
    TfrmEditNote& f = open();
    struct Case {
        const char* typed;
        QStringList offered;
    } const cases[] = {
        {"ap", {QStringLiteral("apple"), QStringLiteral("apply")}},
        {"AP", {QStringLiteral("apple"), QStringLiteral("apply")}},
        {"xyz", {}},
    };
    // The same cases run on the word combo on page 0 and on the phrase link combo on page 1.
    // Matching ignores case, so "AP" offers the lowercase words, and no match leaves the list
    // empty.
    for (QComboBox* combo : {f.cbbWordOText, f.cbbPhraseGLText}) {
        f.pcMain->setCurrentIndex(combo == f.cbbWordOText ? 0 : 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            combo->setEditText(QString());
            type(combo, QString::fromLatin1(c.typed));
            EXPECT_EQ(items(combo), c.offered);
            // The typing stays in the field, caret at its end.
            EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.typed));
            EXPECT_EQ(combo->lineEdit()->cursorPosition(), int(qstrlen(c.typed)));
            EXPECT_EQ(QApplication::focusWidget(), combo);
        }
    }
    // Emptying keeps the old items; Down and Enter take a word from the list.
    f.cbbPhraseGLText->setEditText(QString());
    type(f.cbbPhraseGLText, QStringLiteral("th"));
    ComboWordCompleter* completion = f.cbbPhraseGLTextCompletion;
    // Three matches for "th": that, the and then.
    EXPECT_EQ(items(f.cbbPhraseGLText).size(), 3);
    EXPECT_TRUE(completion->isPopupVisible());
    // The popup starts with no row chosen, so the first Down reaches "that" and the second reaches
    // "the".
    QTest::keyClick(completion->popup(), Qt::Key_Down);
    QTest::keyClick(completion->popup(), Qt::Key_Down);
    QTest::keyClick(completion->popup(), Qt::Key_Return);
    EXPECT_EQ(f.cbbPhraseGLText->currentText(), QStringLiteral("the"));
    // The chosen word closes the list for good.
    QApplication::processEvents();
    EXPECT_FALSE(completion->isPopupVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.cbbPhraseGLText);
    f.cbbPhraseGLText->setEditText(QString());
    EXPECT_FALSE(completion->isPopupVisible());
    // The items now follow the chosen word, so "the" matches the and then.
    EXPECT_EQ(items(f.cbbPhraseGLText), (QStringList{QStringLiteral("the"), QStringLiteral("then")}));
    // Entering a combo by Tab selects nothing.
    f.cbbPhraseGLText->setEditText(QStringLiteral("kept"));
    f.txtEdtPhraseTText->setFocus();
    f.cbbPhraseGLText->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(f.cbbPhraseGLText->lineEdit()->hasSelectedText());
    // The caret sits at 4, the end of "kept", with nothing selected.
    EXPECT_EQ(f.cbbPhraseGLText->lineEdit()->cursorPosition(), 4);
    // Texts set while a row is loaded are not completed.
    SetTextQuietly(f.cbbPhraseGLText1Completion, QStringLiteral("ap"));
    // A quiet set adds no completion items.
    EXPECT_EQ(f.cbbPhraseGLText1->count(), 0);
}

TEST_F(EditNote, OneLineInputsPassTabOnAndARightClickTakesTheClickedWord)
{
    TfrmEditNote& f = open();
    const struct {
        int page;
        RichEditor* input;
        QWidget* next;
    } cases[] = {
        {1, f.rveInputPhrase, f.cbbPhraseGLText},
        {2, f.rveInputSentence, f.txtEdtSentenceTText},
    };
    // Tab leaves a one-line rich input for the next field instead of being typed into it, and the
    // text stays as typed.
    for (const auto& c : cases) {
        f.pcMain->setCurrentIndex(c.page);
        type(c.input, QStringLiteral("catch a cold"));
        QTest::keyClick(c.input, Qt::Key_Tab);
        EXPECT_EQ(TfrmEditNote::GetText(c.input), QStringLiteral("catch a cold"));
        EXPECT_EQ(QApplication::focusWidget(), c.next) << c.input->objectName().toStdString();
    }

    // The caret stands at the end; a right click on "catch" and the menu's
    // 添加到考点2 take "catch".
    RichEditor* in = f.rveInputSentence;
    in->setFocus();
    in->moveCursor(QTextCursor::End);
    QTextCursor onWord(in->document());
    // Position 2 lies inside "catch", while the caret stays at the end on "cold". The menu action
    // must take the clicked word, not the word at the caret.
    onWord.setPosition(2);
    const QPoint at = in->cursorRect(onWord).center();
    QMenu* menu = in->findChild<QMenu*>(QStringLiteral("pmInputSentence"));
    ASSERT_TRUE(menu);
    // The press, then the menu request that the window system sends with it.
    QTest::mousePress(in->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, in->viewport()->mapToGlobal(at));
    QApplication::sendEvent(in->viewport(), &request);
    QTest::mouseRelease(in->viewport(), Qt::RightButton, {}, at);
    // The menu is waited for, because it need not be shown by the time the events return.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(f.actPopup_S_AddGLText2).center());
    EXPECT_EQ(f.txtEdtSentenceGLText2->text(), QStringLiteral("catch"));
    // Only the second link field is filled.
    EXPECT_TRUE(f.txtEdtSentenceGLText1->text().isEmpty());
}

TEST_F(EditNote, RichTextCompletionKeys)
{
    TfrmEditNote& f = open();
    f.pcMain->setCurrentIndex(1);
    RichEditor* in = f.rveInputPhrase;
    in->setFocus();
    struct Step {
        const char* name;
        std::function<void()> keys;
        QString text;
        bool listShown;
        TSInputState state;
    };
    // Builds a step that clicks each listed key on the input, in order.
    const auto keys = [in](std::initializer_list<Qt::Key> list) {
        return [in, list] {
            for (Qt::Key k : list)
                QTest::keyClick(in, k);
        };
    };
    const auto typed = [in](const char* text) { return [in, text] { QTest::keyClicks(in, QString::fromLatin1(text)); }; };
    // In the caret list the first match starts chosen, so one Down and Enter take "the". Typed
    // case is kept, so "Th" plus the rest of "that" gives "That". After " m2" the old list stays
    // shown; adding "a" refills it for "m2a", which matches nothing. The list hides but insSelect
    // holds until Enter.
    const Step steps[] = {
        {"first letter opens the list", typed("t"), QStringLiteral("t"), true, insSelect},
        {"Down then Enter takes the second match", keys({Qt::Key_Down, Qt::Key_Return}), QStringLiteral("the"), false, insNormal},
        {"space ends the word", keys({Qt::Key_Space}), QStringLiteral("the "), false, insNormal},
        {"Th gives That", [&] { QTest::keyClicks(in, QStringLiteral("Th")); QTest::keyClick(in, Qt::Key_Return); },
            QStringLiteral("the That"), false, insNormal},
        {"a digit inside a word neither refills nor hides", [&] {
             QTest::keyClicks(in, QStringLiteral(" m"));
             QTest::keyClick(in, Qt::Key_2);
         }, QStringLiteral("the That m2"), true, insSelect},
        {"the next letter refills with the digit: nothing matches", typed("a"), QStringLiteral("the That m2a"), false, insSelect},
        {"Enter with an empty list only hides it", keys({Qt::Key_Return}), QStringLiteral("the That m2a"), false, insNormal},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.keys();
        EXPECT_EQ(TfrmEditNote::GetText(in), s.text);
        EXPECT_EQ(f.lstWords->isVisible(), s.listShown);
        EXPECT_EQ(f.mystateP(), s.state);
        EXPECT_EQ(QApplication::focusWidget(), in);
    }
    // Under the caret, in the window.
    QTest::keyClicks(in, QStringLiteral(" a"));
    ASSERT_TRUE(f.lstWords->isVisible());
    EXPECT_EQ(f.lstWords->parentWidget(), &f);
    // The list is a child of the window, not of the input, and sits below the input's top edge.
    EXPECT_GT(f.lstWords->y(), in->mapTo(&f, QPoint(0, 0)).y());
    // A page change hides it.
    f.pcMain->setCurrentIndex(2);
    EXPECT_FALSE(f.lstWords->isVisible());
    EXPECT_EQ(f.mystateP(), insNormal);
}

TEST_F(EditNote, PhraseAndSentenceLoadedForEditing)
{
    // p1 has level 3. x1 belongs to N2, the other note, and s1 links only "give".
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("look after"), QStringLiteral("照顾"), QStringLiteral("look"), QStringLiteral("after"), 3);
    addPhrase(QStringLiteral("x1"), QStringLiteral("N2"), QStringLiteral("give up"), QStringLiteral("放弃"), QStringLiteral("give"), QString());
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("I give up."), QStringLiteral("我放弃。"), QStringLiteral("give"), QString(), QString());
    TfrmEditNote& f = open();
    f.pcMain->setCurrentIndex(1);
    selectRow(f.tbViewPhrase, 0);
    // Editing loads the row: curid takes its id and focus goes to the link combo.
    f.actPhraseEdit->trigger();
    EXPECT_EQ(f.curid, QStringLiteral("p1"));
    EXPECT_EQ(f.InputPhrase(), QStringLiteral("look after"));
    EXPECT_EQ(f.cbbPhraseGLText1->currentText(), QStringLiteral("after"));
    EXPECT_EQ(QApplication::focusWidget(), f.cbbPhraseGLText);
    f.txtEdtPhraseTText->setText(QStringLiteral("照看"));
    // Adding while a row is loaded updates that row and keeps its id and level 3, rather than
    // storing a new row.
    f.actPhraseAdd->trigger();
    EXPECT_EQ(column(QStringLiteral("select id||tText||level from tb_notePhrase where noteId='N1'")), QStringList{QStringLiteral("p1照看3")});
    EXPECT_EQ(f.curid, QStringLiteral("-1"));

    // Leaving 短语 with a phrase of another note fills 关联1 and 翻译.
    type(f.rveInputPhrase, QStringLiteral("give up"));
    leave(f.cbbPhraseGLText);
    EXPECT_EQ(f.cbbPhraseGLText->currentText(), QStringLiteral("give"));
    EXPECT_EQ(f.txtEdtPhraseTText->text(), QStringLiteral("放弃"));

    // The popup actions take the word at the caret.
    f.rveInputPhrase->moveCursor(QTextCursor::End);
    f.actPopup_P_AddGLText1->trigger();
    EXPECT_EQ(f.cbbPhraseGLText1->currentText(), QStringLiteral("up"));

    f.pcMain->setCurrentIndex(2);
    selectRow(f.tbViewSentence, 0);
    f.actSentenceEdit->trigger();
    EXPECT_EQ(f.cursid, QStringLiteral("s1"));
    EXPECT_EQ(f.txtEdtSentenceGLText1->text(), QStringLiteral("give"));
    EXPECT_EQ(QApplication::focusWidget(), f.txtEdtSentenceTText);
    // With all three links empty the sentence is refused, and s1 stays loaded.
    f.txtEdtSentenceGLText1->clear();
    f.actSentenceAdd->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("请将句子信息补充完整！"));
    EXPECT_EQ(f.cursid, QStringLiteral("s1"));
    f.rveInputSentence->moveCursor(QTextCursor::Start);
    f.actPopup_S_AddGLText3->trigger();
    EXPECT_EQ(f.txtEdtSentenceGLText3->text(), QStringLiteral("I"));
    // Ctrl+Enter from inside the sentence input stores; Return alone adds no line.
    f.rveInputSentence->setFocus();
    QTest::keyClick(f.rveInputSentence, Qt::Key_Return);
    QTest::keyClick(f.rveInputSentence, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(f.rveInputSentence->document()->blockCount(), 1);
    ctrlEnter(f.rveInputSentence);
    // The loaded row s1 is updated in place, with glText1 empty and glText3 set to "I".
    EXPECT_EQ(column(QStringLiteral("select id||'|'||glText1||'|'||glText3 from tb_noteSentence")), QStringList{QStringLiteral("s1||I")});
    EXPECT_EQ(f.cursid, QStringLiteral("-1"));
}

TEST_F(EditNote, EscAsksAndClearsOnlyPhraseOrSentence)
{
    TfrmEditNote& f = open();
    f.cbbWordOText->setEditText(QStringLiteral("kept"));
    f.cbbWordOText->setFocus();
    // Esc goes to the combo's line edit, where typed keys land. On the word page it asks, but the
    // word stays and the window stays open.
    QTest::keyClick(f.cbbWordOText->lineEdit(), Qt::Key_Escape);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确定要清除当前内容吗？"));
    EXPECT_EQ(f.InputWord(), QStringLiteral("kept"));
    EXPECT_TRUE(f.isVisible());

    f.pcMain->setCurrentIndex(1);
    type(f.rveInputPhrase, QStringLiteral("a lot"));
    f.txtEdtPhraseTText->setText(QStringLiteral("许多"));
    // Answers are used in order, one per question. No keeps the phrase, and Yes then clears both
    // the input and the translation.
    dialogs.messageAnswers = {DialogService::mrNo};
    QTest::keyClick(f.rveInputPhrase, Qt::Key_Escape);
    EXPECT_EQ(f.InputPhrase(), QStringLiteral("a lot"));
    dialogs.messageAnswers = {DialogService::mrYes};
    QTest::keyClick(f.rveInputPhrase, Qt::Key_Escape);
    EXPECT_TRUE(f.InputPhrase().isEmpty());
    EXPECT_TRUE(f.txtEdtPhraseTText->text().isEmpty());
    // Three questions in all: one on the word page and two on the phrase page.
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(EditNote, LevelsDeleteAndDetailView)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("fruit"), 1);
    addWord(QStringLiteral("w2"), QStringLiteral("N1"), QStringLiteral("pear"), QStringLiteral("梨"), QStringLiteral("n."), QStringLiteral("fruit"), 2);
    addBankWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("fruit"));
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("fruit salad"), QStringLiteral("水果沙拉"), QStringLiteral("fruit"), QString(), 1);
    TfrmEditNote& f = open();
    selectRow(f.tbViewWord, 0);
    // Making row 0 current shows its detail, and the phrase "fruit salad", linked through "fruit",
    // appears in it.
    EXPECT_TRUE(f.rveWord->toPlainText().contains(QStringLiteral("fruit salad")));
    EXPECT_TRUE(f.rveWord->isReadOnly());
    bool highlighted = false;
    // Some item of the detail must be the link "fruit" drawn in text style 3.
    for (const RtItem& item : f.rveWord->items())
        highlighted |= item.styleNo == 3 && item.text.compare(QStringLiteral("fruit"), Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(highlighted);

    // Nothing ticked: nothing changes.
    f.actBatchDecreaseLvl->trigger();
    EXPECT_EQ(column(QStringLiteral("select level from tb_noteWord order by rowid")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Ticks, not the current row, choose what the batch actions change. The phrase is ticked as
    // well.
    f.tbViewWord->tickModel()->setTicked(0, true);
    f.tbViewPhrase->tickModel()->setTicked(0, true);
    f.actBatchDecreaseLvl->trigger();
    // Level 1 goes down to 0 while the unticked second word stays at 2. Two increases then take 0
    // to 2, and the grid shows the new value.
    EXPECT_EQ(column(QStringLiteral("select level from tb_noteWord order by rowid")), (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
    f.actBatchIncreaseLvl->trigger();
    f.actBatchIncreaseLvl->trigger();
    EXPECT_EQ(column(QStringLiteral("select level from tb_noteWord order by rowid")), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(column(QStringLiteral("select level from tb_notePhrase")), QStringList{QStringLiteral("2")});
    const QModelIndex shown = f.grdWord->model()->index(0, f.tbViewWord->columnOfField(QStringLiteral("level")));
    EXPECT_EQ(shown.data().toInt(), 2);

    // Delete asks; No keeps the row. The focused row goes, also when a
    // store has moved the query to the row it appended meanwhile.
    selectRow(f.tbViewWord, 1);
    f.cbbWordOText->setEditText(QStringLiteral("plum"));
    f.cbbWordGLText->setEditText(QStringLiteral("plum"));
    f.txtEdtWordTText->setText(QStringLiteral("李子"));
    f.txtEdtWordCiXing->setText(QStringLiteral("n."));
    f.actWordAdd->trigger();
    // The store moved the query to the row it appended, recNo 2, while row 1 (pear) is still the
    // grid's current row.
    ASSERT_EQ(dmMain->qryNoteWord->recNo(), 2);
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes};
    // Answered No first, so nothing is deleted. Yes then removes pear, the focused row, and not
    // plum, where the query stood.
    f.actWordDel->trigger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord")), 3);
    f.actWordDel->trigger();
    EXPECT_EQ(column(QStringLiteral("select oText from tb_noteWord order by rowid")), (QStringList{QStringLiteral("apple"), QStringLiteral("plum")}));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("确定要删除当前记录吗？"));
}

TEST_F(EditNote, F2EditsACellOnlyWhenNoCaptureKeyTakesIt)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"), 3);
    TfrmEditNote& f = open();
    auto* grid = static_cast<QTableView*>(f.tbViewWord->view());
    ExpectF2EditsOnlyWhileNoCaptureKeyTakesIt(grid, f.txtEdtWordTText,
        grid->model()->index(0, f.tbViewWord->columnOfField(QStringLiteral("level"))));
}

// Keys typed into a level cell, as the pupil edits it in place.
void typeIntoCell(QTableView* grid, const QModelIndex& cell, const QString& keys)
{
    // The grid gets the focus before its current cell is set, so the keys below reach the view.
    grid->setFocus(Qt::OtherFocusReason);
    grid->setCurrentIndex(cell);
    // Empty and digit-first entries go through F2 and a cleared editor, so "" commits an empty
    // editor and "12" replaces the old number. Letter-first entries open the editor by typing.
    if (keys.isEmpty() || keys.front().isDigit()) {
        // F2 opens the editor on what the cell holds; the text is replaced.
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    // Typing on a cell starts its editor with the first key.
    for (const QChar c : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    // Return commits whichever editor holds the focus, and processEvents lets the commit reach the
    // model before saving.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(EditNote, LevelCellsStoreOnlyWholeNumbersSoTheNoteStillExports)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"), 3);
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("pick up"), QStringLiteral("捡起"), QStringLiteral("pick"), QString(), 4);
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("I am here."), QStringLiteral("我在这里。"), QStringLiteral("here"), QString(), QString(), 5);
    IniOptions->HotKeyCapture_TiMu = QStringLiteral("F9"); // leaves F2 to edit with
    TfrmEditNote& f = open();
    // Each case types into row 0's level cell, saves, and reads the stored type and value. Empty
    // or non-numeric input keeps the whole number already there (3, 4, then 12). "12" replaces 5,
    // and the type stays integer throughout.
    const struct {
        int page;
        TGridView* grid;
        const char* table;
        const char* keys;
        const char* stored;
    } cases[] = {
        {0, f.tbViewWord, "tb_noteWord", "", "integer 3"},
        {0, f.tbViewWord, "tb_noteWord", "abc", "integer 3"},
        {1, f.tbViewPhrase, "tb_notePhrase", "x", "integer 4"},
        {1, f.tbViewPhrase, "tb_notePhrase", "", "integer 4"},
        {2, f.tbViewSentence, "tb_noteSentence", "12", "integer 12"},
        {2, f.tbViewSentence, "tb_noteSentence", "", "integer 12"},
    };
    for (const auto& c : cases) {
        f.pcMain->setCurrentIndex(c.page);
        auto* grid = static_cast<QTableView*>(c.grid->view());
        typeIntoCell(grid, grid->model()->index(0, c.grid->columnOfField(QStringLiteral("level"))), QString::fromLatin1(c.keys));
        // Save All posts the cell edit before the table is read.
        f.actSaveAll->trigger();
        EXPECT_EQ(column(QStringLiteral("select typeof(level)||' '||level from %1").arg(QLatin1String(c.table))),
            QStringList{QString::fromLatin1(c.stored)})
            << c.table << " after \"" << c.keys << '"';
    }
    // The note still writes its working files after these edits, and the files are cleared again
    // afterwards.
    EXPECT_NO_THROW(WriteNoteWorkingFiles(dmMain->conMain, {QStringLiteral("N1")}));
    ClearNoteWorkingFiles();
}

TEST_F(EditNote, DetailViewsShowTheCurrentRowOnOpeningAndAfterEachAddition)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("pick up"), QStringLiteral("捡起"), QStringLiteral("pick"), QString());
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("I am here."), QStringLiteral("我在这里。"), QStringLiteral("here"), QString(), QString());
    addBankWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
    {
        TfrmEditNote& f = open();
        // On opening, each page's detail shows its first row. No warning comes, since "apple" is
        // in the bank.
        EXPECT_TRUE(f.rveWord->toPlainText().contains(QStringLiteral("apple")));
        EXPECT_TRUE(f.rvePhrase->toPlainText().contains(QStringLiteral("pick up")));
        EXPECT_TRUE(f.rveSentence->toPlainText().contains(QStringLiteral("I am here.")));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }

    // In a note without rows, the first addition focuses the stored row and
    // shows its detail.
    form.reset();
    for (const char* table : {"tb_noteWord", "tb_notePhrase", "tb_noteSentence"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    TfrmEditNote& f = open();
    EXPECT_TRUE(f.rveWord->toPlainText().trimmed().isEmpty());
    type(f.cbbWordOText, QStringLiteral("pear"));
    f.cbbWordGLText->setEditText(QStringLiteral("fruit"));
    f.txtEdtWordTText->setText(QStringLiteral("梨"));
    f.txtEdtWordCiXing->setText(QStringLiteral("n."));
    // Ctrl+Enter from the part-of-speech field stores the word and shows the new row's detail. The
    // phrase and sentence pages follow the same pattern.
    ctrlEnter(f.txtEdtWordCiXing);
    EXPECT_TRUE(f.rveWord->toPlainText().contains(QStringLiteral("pear")));
    f.pcMain->setCurrentIndex(1);
    type(f.rveInputPhrase, QStringLiteral("give up"));
    type(f.cbbPhraseGLText, QStringLiteral("give"));
    f.txtEdtPhraseTText->setText(QStringLiteral("放弃"));
    ctrlEnter(f.txtEdtPhraseTText);
    EXPECT_TRUE(f.rvePhrase->toPlainText().contains(QStringLiteral("give up")));
    f.pcMain->setCurrentIndex(2);
    type(f.rveInputSentence, QStringLiteral("We won."));
    f.txtEdtSentenceTText->setText(QStringLiteral("我们赢了。"));
    type(f.txtEdtSentenceGLText1, QStringLiteral("won"));
    ctrlEnter(f.txtEdtSentenceGLText1);
    EXPECT_TRUE(f.rveSentence->toPlainText().contains(QStringLiteral("We won.")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(EditNote, ScreenReadersSeeOnlyTheShownColumns)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("fruit"), 2);
    TfrmEditNote& f = open();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.grdWord);
    ASSERT_TRUE(grid);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_TRUE(table);
    // The shown columns in order, from the tick column first to the buttons column last. The
    // hidden id is not among them.
    const QStringList captions{QStringLiteral("全选"), QStringLiteral("单词"), QStringLiteral("翻译"), QStringLiteral("词性"),
        QStringLiteral("关联"), QStringLiteral("层级"), QStringLiteral("*")};
    ASSERT_EQ(table->columnCount(), captions.size());
    ASSERT_EQ(table->rowCount(), 1);
    // The children are one header per column followed by one cell per column of the single row.
    ASSERT_EQ(grid->childCount(), 2 * captions.size());
    QStringList headers;
    QStringList cells;
    for (int i = 0; i < grid->childCount(); ++i) {
        QAccessibleInterface* child = grid->child(i);
        ASSERT_TRUE(child);
        EXPECT_EQ(grid->indexOfChild(child), i);
        (child->role() == QAccessible::ColumnHeader ? headers : cells) << child->text(QAccessible::Name);
    }
    EXPECT_EQ(headers, captions);
    // The tick cell has no name, and the buttons cell reads its captions joined by "、".
    EXPECT_EQ(cells, (QStringList{QString(), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."),
                         QStringLiteral("fruit"), QStringLiteral("2"), QStringLiteral("单词编辑、朗读、删除")}));
    // Cells know their place among the shown columns and their header.
    QAccessibleInterface* word = table->cellAt(0, 1);
    ASSERT_TRUE(word && word->tableCellInterface());
    // The index counts only shown columns, so the word column is 1.
    EXPECT_EQ(word->tableCellInterface()->columnIndex(), 1);
    EXPECT_EQ(word->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("单词"));
    EXPECT_EQ(table->columnDescription(5), QStringLiteral("层级"));
    // Nor is the hidden id reached by a point on the screen.
    const QRect shown = word->rect();
    EXPECT_EQ(grid->childAt(shown.center().x(), shown.center().y()), word);
}

TEST_F(EditNote, EditedCellsHintTheirTextAndEscGoesToTheFocusedControlFirst)
{
    const QString longText = QStringLiteral("一种又圆又红的水果，生吃或做成果酱");
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), longText, QStringLiteral("n."), QStringLiteral("apple"));
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("I am here."), QStringLiteral("我在这里。"), QStringLiteral("here"), QString(), QString());
    addBankWord(QStringLiteral("apple"), longText, QStringLiteral("n."), QStringLiteral("apple"));
    TfrmEditNote& f = open();
    // Starts editing row 0 of a field and returns what took the focus, which is the cell editor
    // when one opened.
    const auto editCell = [](TGridView* grid, const char* field) {
        auto* view = static_cast<QTableView*>(grid->view());
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, grid->columnOfField(QString::fromLatin1(field))));
        view->edit(view->currentIndex());
        return QApplication::focusWidget();
    };

    // The word's translation: its whole text as the hint. Esc: the window
    // asks first, then the cell editor takes the key and drops the edit.
    QWidget* editor = editCell(f.tbViewWord, "tText");
    // If the grid kept the focus, no editor opened.
    ASSERT_NE(editor, f.grdWord);
    EXPECT_EQ(editor->toolTip(), longText);
    static_cast<QLineEdit*>(editor)->setText(QStringLiteral("changed"));
    dialogs.messageAnswers = {DialogService::mrNo};
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确定要清除当前内容吗？"));
    // Answered No, the focus is back on the grid and the stored translation is unchanged.
    EXPECT_EQ(QApplication::focusWidget(), f.grdWord);
    EXPECT_EQ(column(QStringLiteral("select tText from tb_noteWord")), QStringList{longText});
    dialogs.messages.clear();

    // The level's spin editor hints its value as the other cells do.
    editor = editCell(f.tbViewWord, "level");
    ASSERT_NE(editor, f.grdWord);
    // w1 was added without a level, and its level editor hints 1.
    EXPECT_EQ(editor->toolTip(), QStringLiteral("1"));
    QTest::keyClick(editor, Qt::Key_Escape);
    dialogs.messages.clear();

    // The sentence translation takes several lines.
    f.pcMain->setCurrentIndex(2);
    editor = editCell(f.tbViewSentence, "tText");
    // The sentence translation editor takes several lines, so Return adds a line and Save All
    // stores the text with "\n".
    auto* lines = qobject_cast<QPlainTextEdit*>(editor);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->toolTip(), QStringLiteral("我在这里。"));
    lines->moveCursor(QTextCursor::End);
    QTest::keyClick(lines, Qt::Key_Return);
    QTest::keyClicks(lines, QStringLiteral("(here)"));
    f.actSaveAll->trigger();
    EXPECT_EQ(column(QStringLiteral("select tText from tb_noteSentence")), QStringList{QStringLiteral("我在这里。\n(here)")});

    // With the caret list open the window still asks first; the list then
    // closes on the same key.
    f.pcMain->setCurrentIndex(1);
    f.rveInputPhrase->setFocus();
    QTest::keyClicks(f.rveInputPhrase, QStringLiteral("t"));
    ASSERT_TRUE(f.lstWords->isVisible());
    dialogs.messageAnswers = {DialogService::mrNo};
    QTest::keyClick(f.rveInputPhrase, Qt::Key_Escape);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确定要清除当前内容吗？"));
    // The same Esc also resets the state to insNormal, and the typed "t" stays.
    EXPECT_FALSE(f.lstWords->isVisible());
    EXPECT_EQ(f.mystateP(), insNormal);
    EXPECT_EQ(TfrmEditNote::GetText(f.rveInputPhrase), QStringLiteral("t"));
    // Yes clears the phrase, also from the open list.
    QTest::keyClicks(f.rveInputPhrase, QStringLiteral(" t"));
    ASSERT_TRUE(f.lstWords->isVisible());
    dialogs.messageAnswers = {DialogService::mrYes};
    QTest::keyClick(f.rveInputPhrase, Qt::Key_Escape);
    // Two questions in all, one for each Esc.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(TfrmEditNote::GetText(f.rveInputPhrase).isEmpty());
    EXPECT_FALSE(f.lstWords->isVisible());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(EditNote, AWordMissingFromTheBankIsToldOnceOnOpening)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
    addWord(QStringLiteral("w2"), QStringLiteral("N1"), QStringLiteral("pear"), QStringLiteral("梨"), QStringLiteral("n."), QStringLiteral("pear"));
    open();
    // Lets posted messages arrive before they are counted.
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Neither word is in the bank, yet only the first row's word is named, and only once.
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("词库中不存在“apple”"));
    // The first row is focused as the pupil sees it.
    EXPECT_EQ(form->grdWord->currentIndex().row(), 0);
}

TEST_F(EditNote, DetailViewsWriteNormalTextAtFourteenPoints)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("fruit"));
    addBankWord(QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("fruit"));
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("an apple"), QStringLiteral("一个苹果"), QStringLiteral("fruit"), QString());
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("I eat."), QStringLiteral("我吃。"), QStringLiteral("eat"), QString(), QString());
    TfrmEditNote& f = open();
    for (RichEditor* view : {f.rveWord, f.rvePhrase, f.rveSentence}) {
        SCOPED_TRACE(view->objectName().toStdString());
        // The item's own line, as the reader sees it.
        const QTextBlock first = view->document()->begin();
        ASSERT_FALSE(first.text().isEmpty());
        const QTextCharFormat shown = first.begin().fragment().charFormat();
        EXPECT_EQ(shown.font().pointSizeF(), 14.0);
        EXPECT_TRUE(shown.font().families().contains(QStringLiteral("Arial")));
    }
}

TEST_F(EditNote, ComboListOpensForThePrefillWhenTheFieldIsLeftByAClick)
{
    TfrmEditNote& f = open();
    type(f.cbbWordOText, QStringLiteral("apple"));
    // The mouse leaves 单词 for 翻译: 关联 gets the word and lists its matches.
    QTest::mouseClick(f.txtEdtWordTText, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f.txtEdtWordTText);
    EXPECT_EQ(f.cbbWordGLText->currentText(), QStringLiteral("apple"));
    EXPECT_TRUE(f.cbbWordGLTextCompletion->isPopupVisible());
    // Only "apple" is listed, because "apply" does not start with "apple".
    EXPECT_EQ(items(f.cbbWordGLText), QStringList{QStringLiteral("apple")});
    // Typing goes on in 翻译, and the list goes.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : f.txtEdtWordTText, Qt::Key_X);
    EXPECT_FALSE(f.cbbWordGLTextCompletion->isPopupVisible());
    EXPECT_EQ(f.txtEdtWordTText->text(), QStringLiteral("x"));
    EXPECT_EQ(f.cbbWordGLText->currentText(), QStringLiteral("apple"));
}

// A context menu keeps its Esc: the menu closes and the window asks nothing.
TEST_F(EditNote, EscInAContextMenuClosesOnlyTheMenu)
{
    TfrmEditNote& f = open();
    f.txtEdtWordTText->setFocus();
    f.txtEdtWordTText->setText(QStringLiteral("苹果"));
    // Expected to return the popup menu that opened on the field.
    QWidget* menu = openContextMenu(f.txtEdtWordTText);
    ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    // No popup remains open and no question was asked.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(f.txtEdtWordTText->text(), QStringLiteral("苹果"));
    // Out of the menu, Esc asks.
    dialogs.messageAnswers = {DialogService::mrNo};
    QTest::keyClick(f.txtEdtWordTText, Qt::Key_Escape);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确定要清除当前内容吗？"));
}

TEST_F(EditNote, AClickIntoTheCaretListTakesTheFocusAndHidesIt)
{
    TfrmEditNote& f = open();
    f.pcMain->setCurrentIndex(1);
    f.rveInputPhrase->setFocus();
    QTest::keyClicks(f.rveInputPhrase, QStringLiteral("a"));
    ASSERT_TRUE(f.lstWords->isVisible());
    ASSERT_EQ(f.mystateP(), insSelect);
    // Clicks the first match. Nothing is chosen, the list hides, and the rich input loses the
    // focus.
    const QRect first = f.lstWords->visualRect(f.lstWords->model()->index(0, 0));
    QTest::mouseClick(f.lstWords->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_FALSE(f.lstWords->isVisible());
    EXPECT_EQ(f.mystateP(), insNormal);
    EXPECT_FALSE(f.rveInputPhrase->hasFocus());
    // Nothing was chosen from the list.
    EXPECT_EQ(TfrmEditNote::GetText(f.rveInputPhrase), QStringLiteral("a"));
}

TEST_F(EditNote, SelectNoteDialogCentresOnTheMainWindowAndListsOnlyAListedPack)
{
    QWidget main;
    // The main window is placed away from the editor's position, so centring on it can be told
    // apart from centring on the editor.
    main.setGeometry(200, 100, 1000, 700);
    main.show();
    const struct {
        const char* currentPack;
        int rows;
    } cases[] = {{"默认", count(QStringLiteral("select count(*) from tb_note where pack='默认'"))}, {"全部", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentPack);
        IniOptions->NoteCurPack = QString::fromUtf8(c.currentPack);
        // Parented to main and moved to 0,0, so the dialog opened by actBatchAdd is expected to
        // centre on main rather than on this window.
        TfrmEditNote editor(&main);
        editor.LoadData(QStringLiteral("N1"));
        editor.show();
        editor.move(0, 0);
        QPoint offset;
        int rows = -1;
        QString pack = QStringLiteral("?");
        // Armed before the trigger, the timer runs while the modal dialog is open. It records the
        // dialog's position, row count and pack, then cancels. An ASSERT failing here only leaves
        // the lambda.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmSelNote*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            offset = dialog->frameGeometry().center() - main.frameGeometry().center();
            rows = dialog->grdNote->model()->rowCount();
            pack = dialog->cbbPack->currentText();
            dialog->btnCancel->click();
        });
        editor.actBatchAdd->trigger();
        // Within 2 pixels of main's centre, which leaves room for rounding.
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        EXPECT_EQ(rows, c.rows);
        // The pack combo shows the current pack when that pack is listed, and is empty otherwise.
        EXPECT_EQ(pack, c.rows ? QString::fromUtf8(c.currentPack) : QString());
    }
}

TEST_F(EditNote, SentenceInputPrefersLatinUnderEnglishText)
{
    // "猫cat" at 1 has 猫 just before the caret and gives Chinese. "cat" at 0 has Latin only after
    // the caret and gives English. "cat 猫" at 4 has a space before and 猫 after and gives Chinese.
    // Ending on digits, an empty text or a position past the end gives Unknown.
    const struct {
        const char* text;
        int position;
        TCaretLanguage language;
    } cases[] = {
        {"", 0, TCaretLanguage::Unknown},
        {"cat", 3, TCaretLanguage::English},
        {"cat", 0, TCaretLanguage::English},
        {"猫cat", 1, TCaretLanguage::Chinese},
        {"cat 猫", 4, TCaretLanguage::Chinese},
        {"cat, 12", 7, TCaretLanguage::Unknown},
        {"cat", 9, TCaretLanguage::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageAtCaret(QString::fromUtf8(c.text), c.position), c.language) << c.text << " @" << c.position;

    TfrmEditNote& f = open();
    f.pcMain->setCurrentIndex(2);
    RichEditor* in = f.rveInputSentence;
    in->setFocus();
    QTest::keyClicks(in, QStringLiteral("I am"));
    // Latin is preferred while the caret follows English, but not after " 我". Home puts the caret
    // before "I" and Latin returns, and the input-method query reports the same hint.
    EXPECT_TRUE(in->inputMethodHints() & Qt::ImhPreferLatin);
    in->insertPlainText(QStringLiteral(" 我"));
    EXPECT_FALSE(in->inputMethodHints() & Qt::ImhPreferLatin);
    QTest::keyClick(in, Qt::Key_Home);
    EXPECT_TRUE(in->inputMethodHints() & Qt::ImhPreferLatin);
    EXPECT_EQ(in->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhPreferLatin, int(Qt::ImhPreferLatin));
}

TEST_F(EditNote, PendingCellEditIsPostedAtClose)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
    TfrmEditNote& f = open();
    const QModelIndex cell = f.grdWord->model()->index(0, f.tbViewWord->columnOfField(QStringLiteral("tText")));
    f.grdWord->setCurrentIndex(cell);
    // Opens an editor on the translation cell and changes its text without committing it.
    f.grdWord->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("大苹果"));
    // Closing posts the pending edit, closes the word query and writes the layout file under
    // AppPath.
    f.close();
    EXPECT_EQ(column(QStringLiteral("select tText from tb_noteWord")), QStringList{QStringLiteral("大苹果")});
    EXPECT_FALSE(dmMain->qryNoteWord->isOpen());
    // The layout went to its file.
    EXPECT_TRUE(QFile::exists(AppPath + QStringLiteral("LayoutEditNote")));
}

TEST_F(EditNote, FailedStoreSaysSoAndKeepsTheEntry)
{
    TfrmEditNote& f = open();
    // The trigger makes every insert into tb_word fail. Storing the word is refused, and no
    // tb_noteWord row is left either.
    exec(QStringLiteral("create trigger refuse before insert on tb_word begin select raise(abort, 'disk full'); end"));
    f.cbbWordOText->setEditText(QStringLiteral("grape"));
    f.cbbWordGLText->setEditText(QStringLiteral("grape"));
    f.txtEdtWordTText->setText(QStringLiteral("葡萄"));
    f.txtEdtWordCiXing->setText(QStringLiteral("n."));
    f.actWordAdd->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("保存失败")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord")), 0);
    EXPECT_EQ(dmMain->qryNoteWord->recordCount(), 0);
    // The entry stays in place, so the word can be stored again.
    EXPECT_EQ(f.InputWord(), QStringLiteral("grape"));
}

TEST_F(EditNote, ReadingAloudAndResize)
{
    FakeSharedVoice voice;
    TfrmEditNote& f = open();
    // The word has spaces around it, and it is heard as "go".
    f.cbbWordOText->setEditText(QStringLiteral(" go "));
    f.pcMain->setCurrentIndex(2);
    // Ctrl+R on the sentence page reads the word field's text.
    QTest::keyClick(f.txtEdtSentenceTText, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(voice.heard().contains(fakeHeard(1, QStringLiteral("go"))));
    f.resize(f.width() - 10, f.height());
    QApplication::processEvents();
    EXPECT_EQ(f.pcMain->currentIndex(), 0);
}

TEST_F(EditNote, CopyThroughTheSelectNoteDialog)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"), 5);
    TfrmEditNote& f = open();
    // Nothing ticked: the dialog first, then the warning.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmSelNote*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->btnOK->click();
    });
    f.actBatchAdd->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("请勾选要添加的内容！"));

    f.tbViewWord->tickModel()->setTicked(0, true);
    QString created;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmSelNote*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        const int notes = dialog->grdNote->model()->rowCount();
        EXPECT_GE(notes, 2);
        // An empty title adds nothing.
        dialog->btnAdd->click();
        EXPECT_EQ(dialog->grdNote->model()->rowCount(), notes);
        // The title is stored trimmed, together with the current pack and leiXing 1 from the
        // ticked important box.
        dialog->txtEdtTitle->setText(QStringLiteral(" 复习 "));
        dialog->chkImportant->setChecked(true);
        dialog->btnAdd->click();
        EXPECT_EQ(dialog->grdNote->model()->rowCount(), notes + 1);
        // The id of the note just added and selected, which receives the copy.
        created = dialog->SelectedId();
        dialog->btnOK->click();
    });
    f.actBatchAdd->trigger();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("已成功添加！"));
    EXPECT_EQ(column(QStringLiteral("select title||pack||leiXing from tb_note where id=?"), {created}), QStringList{QStringLiteral("复习默认1")});
    // The copy gets level 1, although the source word had level 5.
    EXPECT_EQ(column(QStringLiteral("select oText||level from tb_noteWord where noteId=?"), {created}), QStringList{QStringLiteral("apple1")});

    // Into the open note: the phrase grid shows the copy.
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("pick up"), QStringLiteral("捡起"), QStringLiteral("pick"), QString());
    dmMain->qryNotePhrase->refresh();
    f.tbViewPhrase->tickModel()->setTicked(0, true);
    // Copying into the open note itself refreshes its phrase grid, which then shows both rows.
    EXPECT_TRUE(f.AddSels2Note(QStringLiteral("N1")));
    EXPECT_EQ(dmMain->qryNotePhrase->recordCount(), 2);

    // A pack without notes: OK is refused with a warning, Cancel copies nothing.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmSelNote*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->cbbPack->setCurrentText(QStringLiteral("其他"));
        EXPECT_EQ(dialog->grdNote->model()->rowCount(), 0);
        dialog->btnOK->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->btnCancel->click();
    });
    const int before = int(dialogs.messages.size());
    f.actBatchAdd->trigger();
    // The warning is the only new message. tb_noteWord still holds the original word and the
    // earlier copy.
    ASSERT_EQ(dialogs.messages.size(), before + 1);
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("请选择要添加到的笔记！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord")), 2);
}

} // namespace
