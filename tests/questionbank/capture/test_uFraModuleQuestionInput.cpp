/*
 * Exercises the question-input module without the main window. It covers tab creation and
 * numbering, routing captured pictures into a question's documents, saving one or all questions to
 * tb_question, closing tabs, clearing format, the left-hand and auto-complete options, the tool
 * panel and the spelling actions. The fixture builds and lays out a 1200 by 800 module for each
 * test, and the helpers read the table directly. Prompt answers are queued in
 * dialogs.messageAnswers and used in order, while whenModal answers the save-options dialog.
 */
#include "tests/questionbank/QuestionBankFixture.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtBlob.h"
#include "core/uDMMain.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "core/uIniOptions.h"
#include "questionbank/uQuestionSpell.h"
#include "questionbank/uRveActions.h"
#include "questionbank/uSaveOptions.h"
#include "platform/spell/SpellChecker.h"

#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QListView>
#include <QToolButton>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>

namespace {

QImage picture(int seed)
{
    // Width 60 + seed makes each seed's image differ in size as well as colour. For seed 1 the
    // pixel at (2,3) is qRgb(7, 15, 20), so any picture can be matched exactly after a round trip
    // through PNG.
    QImage image(60 + seed, 40, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 3 + seed, y * 5, seed * 20));
    return image;
}

QList<RtItem> pictures(const RichEditor* rve)
{
    // The editor's items are kept in document order, so index 0 is the first picture.
    QList<RtItem> out;
    for (const RtItem& item : rve->items())
        if (item.isPicture())
            out.append(item);
    return out;
}

class QuestionInputTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        module = std::make_unique<TfraModuleQuestionInput>();
        module->resize(1200, 800);
        module->InitModuleLayout();
        module->show();
    }
    void TearDown() override
    {
        module.reset();
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }
    // scalar queries the fixture's database, so these helpers see exactly what the saves wrote.
    static int rows() { return scalar("select count(*) from tb_question").toInt(); }
    static QString description(const QString& id)
    {
        return scalar("select description from tb_question where id=?", {id}).toString();
    }
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < module->pcItems->count(); ++i)
            out.append(module->pcItems->tabText(i));
        return out;
    }
    // The image of the only picture of a document.
    static QImage onlyPicture(const RichEditor* rve)
    {
        const QList<RtItem> found = pictures(rve);
        // An empty image comes back when the document holds no picture or more than one, so a
        // comparison with an expected image then fails.
        if (found.size() != 1)
            return {};
        return rve->rtDocument()->picture(found[0].pictureKey).image();
    }

    std::unique_ptr<TfraModuleQuestionInput> module;
};

} // namespace

TEST_F(QuestionInputTest, NewQuestionTabsAreNumberedByCount)
{
    // With no tab open the tool layout is hidden and CurItem is null; the first question shows the
    // tools.
    EXPECT_TRUE(module->loCtrlTool->isHidden());
    EXPECT_EQ(module->CurItem(), nullptr);
    TfraQuestionItem* first = module->CreateQuestion();
    EXPECT_EQ(module->CurItem(), first);
    EXPECT_FALSE(module->loCtrlTool->isHidden());
    // Both the action and the direct call add a tab, and each tab's caption numbers it by the tab
    // count when it was created.
    module->actInput_New->trigger();
    module->CreateQuestion();
    EXPECT_EQ(captions(), (QStringList{"题目1", "题目2", "题目3"}));
    EXPECT_EQ(module->pcItems->currentIndex(), 2);
    EXPECT_EQ(module->GetItem(0), first);
    // GetItem returns null past the last index and for negative indexes.
    EXPECT_EQ(module->GetItem(3), nullptr);
    EXPECT_EQ(module->GetItem(-1), nullptr);

    // Closing a tab can leave two tabs with the same caption.
    dialogs.messageAnswers = {DialogService::mrYes};
    // After the first tab closes, the new tab is again the third, so it is captioned "题目3" a
    // second time.
    module->pcItemsCloseTab(0);
    module->CreateQuestion();
    EXPECT_EQ(captions(), (QStringList{"题目2", "题目3", "题目3"}));
}

TEST_F(QuestionInputTest, CaptureGoesToTheDocumentOfItsTarget)
{
    for (int i = 0; i < 3; ++i)
        module->CreateQuestion();
    module->pcItems->setCurrentIndex(1);

    // Target 0: a fourth tab with the picture in its question document.
    module->CaptureBMP(picture(1), 0);
    // Target 0 always opens a new tab and makes it current, whichever tab was selected.
    ASSERT_EQ(module->ItemCount(), 4);
    EXPECT_EQ(module->pcItems->tabText(3), QStringLiteral("题目4"));
    TfraQuestionItem* fourth = module->CurItem();
    ASSERT_EQ(fourth, module->GetItem(3));
    const QList<RtItem> found = pictures(fourth->rveQuestion);
    ASSERT_EQ(found.size(), 1);
    // Stored picture names are 30 characters long.
    EXPECT_EQ(found[0].name.size(), 30);
    const RtPicture stored = fourth->rveQuestion->rtDocument()->picture(found[0].pictureKey);
    EXPECT_EQ(stored.format(), QByteArray("png"));
    // Converting to RGB32 keeps the comparison independent of the format the stored PNG decodes
    // to.
    EXPECT_EQ(stored.image().convertToFormat(QImage::Format_RGB32), picture(1));

    // Target 2: the answer of the current question, its active document stays.
    module->pcItems->setCurrentIndex(1);
    TfraQuestionItem* second = module->CurItem();
    // Index 0 is the question page of the item's own tab widget. Capturing into the answer must
    // not switch away from it.
    ASSERT_EQ(second->pcQuestionItem->currentIndex(), 0);
    module->CaptureBMP(picture(2), 2);
    EXPECT_EQ(module->ItemCount(), 4);
    EXPECT_EQ(module->CurItem(), second);
    EXPECT_EQ(second->pcQuestionItem->currentIndex(), 0);
    EXPECT_EQ(onlyPicture(second->rveAnswer).convertToFormat(QImage::Format_RGB32), picture(2));
    EXPECT_TRUE(pictures(second->rveQuestion).isEmpty());

    // Targets 1 and 3: the question and the annex; a second capture appends.
    module->CaptureBMP(picture(3), 3);
    // Two captures into the question document append; they do not replace each other.
    module->CaptureBMP(picture(4), 1);
    module->CaptureBMP(picture(5), 1);
    EXPECT_EQ(onlyPicture(second->rveAnnex).convertToFormat(QImage::Format_RGB32), picture(3));
    const QList<RtItem> two = pictures(second->rveQuestion);
    ASSERT_EQ(two.size(), 2);
    EXPECT_NE(two[0].name, two[1].name);
    EXPECT_LT(two[0].blockNumber, two[1].blockNumber); // each in a paragraph of its own
    EXPECT_EQ(module->ItemCount(), 4);
}

TEST_F(QuestionInputTest, CaptureWithoutATabMakesOne)
{
    // With no tab open, a capture to target 1 first creates question 1.
    module->CaptureBMP(picture(1), 1);
    ASSERT_EQ(module->ItemCount(), 1);
    EXPECT_EQ(module->pcItems->tabText(0), QStringLiteral("题目1"));
    EXPECT_EQ(onlyPicture(module->CurItem()->rveQuestion).convertToFormat(QImage::Format_RGB32), picture(1));

    // A null image and the targets 4 and -1 are ignored: no tab is added and no picture is
    // inserted.
    module->CaptureBMP(QImage(), 0);
    module->CaptureBMP(picture(2), 4);
    module->CaptureBMP(picture(2), -1);
    EXPECT_EQ(module->ItemCount(), 1);
    EXPECT_EQ(pictures(module->CurItem()->rveQuestion).size(), 1);
}

TEST_F(QuestionInputTest, SaveAllWithCancelledDirectoryWritesNothingAndWarns)
{
    TfraQuestionItem* stored1 = module->CreateQuestion();
    TfraQuestionItem* stored2 = module->CreateQuestion();
    // Two questions already have rows; the third exists only in its tab until saved.
    ASSERT_TRUE(stored1->Save(QString::fromLatin1(DefaultDirectoryId)));
    ASSERT_TRUE(stored2->Save(QString::fromLatin1(DefaultDirectoryId)));
    TfraQuestionItem* fresh = module->CreateQuestion();
    stored1->setDescription(QStringLiteral("改过的描述"));
    fresh->rveQuestion->setPlainText(QStringLiteral("new"));
    const QString before = description(stored1->Id());
    dialogs.messages.clear();

    int asked = 0;
    // The save-options dialog is asked once for the whole save. Cancelling it aborts everything:
    // the changed description is not written, the fresh question gets no row, and one warning
    // explains why.
    whenModal<TfrmSaveOptions>([&](TfrmSaveOptions* dlg) {
        ++asked;
        dlg->btnCancel->click();
    });
    module->actInput_SaveAllExecute();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Warning);
    // The warning has two lines: the failure, then the request to pick a directory.
    EXPECT_EQ(dialogs.messages[0].text.split(QLatin1Char('\n')),
        (QStringList{"保存没有成功！", "请指定要保存的目录！"}));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(description(stored1->Id()), before);
    EXPECT_FALSE(fresh->Exist());
}

TEST_F(QuestionInputTest, SaveAllAsksOnceAndStoresEveryQuestion)
{
    TfraQuestionItem* stored = module->CreateQuestion();
    ASSERT_TRUE(stored->Save(QString::fromLatin1(DefaultDirectoryId)));
    TfraQuestionItem* fresh1 = module->CreateQuestion();
    TfraQuestionItem* fresh2 = module->CreateQuestion();
    stored->setDescription(QStringLiteral("改过的描述"));
    dialogs.messages.clear();

    int asked = 0;
    QString chosen;
    // The directory chosen here becomes the packId of every question saved for the first time.
    whenModal<TfrmSaveOptions>([&](TfrmSaveOptions* dlg) {
        ++asked;
        dlg->btnOK->click();
        chosen = dlg->JieGouID();
    });
    module->actInput_SaveAllExecute();
    EXPECT_EQ(asked, 1);
    ASSERT_FALSE(chosen.isEmpty());
    // Three rows: the one saved earlier plus the two fresh ones, and a single success message.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(description(stored->Id()), QStringLiteral("改过的描述"));
    for (TfraQuestionItem* item : {fresh1, fresh2})
        EXPECT_EQ(scalar("select packId from tb_question where id=?", {item->Id()}).toString(), chosen);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("保存成功！"));
    EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Information);

    // Everything stored now: no dialog.
    dialogs.messages.clear();
    // Once every open question has a row, no dialog is asked, but the new description is still
    // written and the success message shown again.
    fresh2->setDescription(QStringLiteral("再改"));
    module->actInput_SaveAllExecute();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(description(fresh2->Id()), QStringLiteral("再改"));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(QuestionInputTest, SaveAllIsAllOrNothing)
{
    TfraQuestionItem* good = module->CreateQuestion();
    TfraQuestionItem* bad = module->CreateQuestion();
    ASSERT_TRUE(good->Save(QString::fromLatin1(DefaultDirectoryId)));
    ASSERT_TRUE(bad->Save(QString::fromLatin1(DefaultDirectoryId)));
    const QString before = description(good->Id());
    good->setDescription(QStringLiteral("不该留下"));
    // A document that could not be read and was changed since cannot be saved.
    bad->rveAnswer->loadBlob(QByteArray("not a document"));
    dialogs.messages.clear();
    // Inserting text marks the unreadable document as changed, so saving it throws. The exception
    // leaves actInput_SaveAllExecute, the good question's row keeps its old description, and no
    // message is shown.
    bad->rveAnswer->insertPlainText(QStringLiteral("x"));
    EXPECT_THROW(module->actInput_SaveAllExecute(), std::exception);
    EXPECT_EQ(description(good->Id()), before);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The questions written before the failing one are taken back with it: their
// tabs still hold edits to save, and the bank's ✎ never swaps them for the
// stored version unasked.
TEST_F(QuestionInputTest, AFailedSaveAllLeavesTheEditsToSaveAgain)
{
    TfraQuestionItem* good = module->CreateQuestion();
    TfraQuestionItem* kept = module->CreateQuestion(); // changed in the bank, not overwritten
    TfraQuestionItem* bad = module->CreateQuestion();
    for (TfraQuestionItem* item : {good, kept, bad})
        ASSERT_TRUE(item->Save(QString::fromLatin1(DefaultDirectoryId)));
    const QString before = description(good->Id());
    good->setDescription(QStringLiteral("还没存上"));
    // Changing kept's row behind the module makes its save ask whether to overwrite, and the
    // queued "no" skips it.
    exec("update tb_question set description='题库改的' where id=?", {kept->Id()});
    bad->rveAnswer->loadBlob(QByteArray("not a document"));
    bad->rveAnswer->insertPlainText(QStringLiteral("x"));
    dialogs.messages.clear();
    dialogs.messageAnswers = {DialogService::mrNo};
    // The throw from bad also takes back good's write. good's row keeps the old description, yet
    // its tab still counts as edited and not as changed in the bank, while kept does.
    EXPECT_THROW(module->actInput_SaveAllExecute(), std::exception);
    ASSERT_EQ(dialogs.messages.size(), 1); // whether to overwrite 题库改的
    ASSERT_EQ(description(good->Id()), before);
    EXPECT_TRUE(good->IsEdited());
    EXPECT_FALSE(good->StoredChanged());
    EXPECT_TRUE(kept->StoredChanged());
    dialogs.messages.clear();

    // FindItem returns to the tab without a prompt and keeps the unsaved description.
    EXPECT_TRUE(module->FindItem(good->Id()));
    EXPECT_EQ(good->Description(), QStringLiteral("还没存上"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Saved on its own, it is written without a question.
    EXPECT_TRUE(good->Save(QStringLiteral("-1")));
    EXPECT_EQ(description(good->Id()), QStringLiteral("还没存上"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(QuestionInputTest, SaveAllWithoutTabsDoesNothing)
{
    dialogs.messages.clear();
    // Every action that needs a current question returns quietly when no tab is open: no message
    // and no row.
    module->actInput_SaveAllExecute();
    module->actInput_SaveCurItemExecute();
    module->actInput_SaveAsCurItemExecute();
    module->actInput_ClearFormatExecute();
    module->actInput_EditImagesExecute();
    module->actInput_SpellCheckExecute();
    module->actInput_ClearSpellchkExecute();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(rows(), 0);
}

TEST_F(QuestionInputTest, SaveCurrentAndSaveAs)
{
    module->CreateQuestion();
    TfraQuestionItem* item = module->CreateQuestion();
    // Each action gets its own answer to the save-options dialog. Save As then inserts a second
    // row and gives the item a new id.
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnOK->click(); });
    module->actInput_SaveCurItem->trigger();
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(item->Exist());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    const QString first = item->Id();
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnOK->click(); });
    module->actInput_SaveAsCurItem->trigger();
    EXPECT_EQ(rows(), 2);
    EXPECT_NE(item->Id(), first);
}

TEST_F(QuestionInputTest, ClosingTabsAsksAndTheLastOneHidesTheTools)
{
    module->CreateQuestion();
    module->CreateQuestion();
    // The answers are used in order: "no" keeps tab 1, then "yes" closes it, then "yes" closes the
    // last tab.
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes, DialogService::mrYes};
    module->pcItemsCloseTab(1);
    EXPECT_EQ(module->ItemCount(), 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确定要清除当前题目吗？"));
    EXPECT_TRUE(dialogs.messages[0].yesNo);
    module->pcItemsCloseTab(1);
    EXPECT_EQ(module->ItemCount(), 1);
    EXPECT_FALSE(module->loCtrlTool->isHidden());
    // Through the close button of the tab bar, as the pupil does it.
    emit module->pcItems->tabCloseRequested(0);
    // The tab bar's close signal must close the tab just as pcItemsCloseTab does. Once the last
    // tab is gone the tools hide, the editing actions lose their editor and undo is disabled.
    EXPECT_EQ(module->ItemCount(), 0);
    EXPECT_TRUE(module->loCtrlTool->isHidden());
    EXPECT_EQ(module->rvaCtrlPnlInput->editor(), nullptr);
    EXPECT_FALSE(module->rvaCtrlPnlInput->rvActUndo1->isEnabled());
}

TEST_F(QuestionInputTest, OnlyTheActiveTabShowsACloseButton)
{
    module->CreateQuestion();
    module->CreateQuestion();
    module->CreateQuestion();
    module->pcItems->setCurrentIndex(1);
    QTabBar* bar = module->pcItems->tabBar();
    for (int i = 0; i < 3; ++i) {
        // The style may put the close button on either side of the tab, so whichever exists is
        // checked. Only the current tab, index 1, shows it.
        QWidget* button = bar->tabButton(i, QTabBar::RightSide) ? bar->tabButton(i, QTabBar::RightSide)
                                                                 : bar->tabButton(i, QTabBar::LeftSide);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(!button->isHidden(), i == 1) << i;
    }
}

TEST_F(QuestionInputTest, ClearAllAsksAndDiscardsEverything)
{
    module->CreateQuestion();
    module->CreateQuestion();
    // "No" keeps both tabs and "yes" discards them. Nothing was saved, so the table stays empty.
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes};
    module->actInput_ClearAll->trigger();
    EXPECT_EQ(module->ItemCount(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确认要清除全部吗？"));
    module->actInput_ClearAll->trigger();
    EXPECT_EQ(module->ItemCount(), 0);
    EXPECT_TRUE(module->loCtrlTool->isHidden());
    EXPECT_EQ(rows(), 0);
}

TEST_F(QuestionInputTest, FindItemActivatesTheTabOfTheQuestion)
{
    TfraQuestionItem* a = module->CreateQuestion();
    module->CreateQuestion();
    EXPECT_TRUE(module->FindItem(a->Id()));
    EXPECT_EQ(module->CurItem(), a);
    EXPECT_FALSE(module->FindItem(QStringLiteral("nope")));
    // Matching is exact, so a changed id finds nothing. A failed search leaves the current tab
    // unchanged.
    EXPECT_FALSE(module->FindItem(a->Id().toLower() + QStringLiteral("x")));
    EXPECT_EQ(module->CurItem(), a);
}

TEST_F(QuestionInputTest, ClearFormatWithSelectionJoinsTheLines)
{
    TfraQuestionItem* item = module->CreateQuestion();
    RichEditor* rve = item->rveQuestion;
    rve->setPlainText(QStringLiteral("one\ntwo\nthree"));
    QTextCursor c = rve->textCursor();
    c.setPosition(1);
    // The selection spans all three paragraphs, so the join turns both line breaks into spaces.
    c.setPosition(9, QTextCursor::KeepAnchor); // "ne\ntwo\nt"
    rve->setTextCursor(c);

    // Declining the prompt leaves the text as it was. The next trigger joins the lines, and a
    // single undo restores all three paragraphs.
    dialogs.messageAnswers = {DialogService::mrNo};
    module->actInput_ClearFormat->trigger();
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确认要清除段落格式吗？"));

    module->actInput_ClearFormat->trigger();
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("one two three"));
    rve->undo();
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("one\ntwo\nthree"));
}

TEST_F(QuestionInputTest, ClearFormatOfAPictureLeavesItsIdAndUndoBringsItBack)
{
    // The document holds only the captured picture. Clearing its format leaves the picture's name
    // as plain text in one paragraph with style 0. Undo restores the same image under the same
    // name.
    module->CaptureBMP(picture(1), 0);
    TfraQuestionItem* item = module->CurItem();
    RichEditor* rve = item->rveQuestion;
    const QString id = pictures(rve).at(0).name;
    rve->moveCursor(QTextCursor::End);

    module->actInput_ClearFormat->trigger();
    EXPECT_EQ(rve->toPlainText(), id);
    EXPECT_FALSE(rve->hasPicture());
    EXPECT_EQ(rve->document()->blockCount(), 1);
    const QList<RtItem> items = rve->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].styleNo, 0);
    EXPECT_EQ(items[0].paraStyleNo, 0);

    rve->undo();
    EXPECT_EQ(onlyPicture(rve).convertToFormat(QImage::Format_RGB32), picture(1));
    EXPECT_EQ(pictures(rve).at(0).name, id);
}

TEST_F(QuestionInputTest, ToolPanelDocksLeftForLeftHandedPupils)
{
    module->CreateQuestion();
    // Checking the option stores SystemLeftHand and moves the tool panel left of the tabs. The
    // short wait lets pending events run and the layouts are activated, so the positions are
    // current before they are compared.
    module->baritemLeftHand->setChecked(true);
    EXPECT_TRUE(IniOptions->SystemLeftHand);
    QTest::qWait(1);
    module->layout()->activate();
    module->loCtrlTool->parentWidget()->layout()->activate();
    EXPECT_LT(module->loCtrlTool->x(), module->pcItems->x());
    module->baritemLeftHand->setChecked(false);
    EXPECT_FALSE(IniOptions->SystemLeftHand);
    module->loCtrlTool->parentWidget()->layout()->activate();
    EXPECT_GT(module->loCtrlTool->x(), module->pcItems->x());

    // The stored choice is applied when the module is set up.
    IniOptions->SystemLeftHand = true;
    // A new module reads both stored options in InitModuleLayout, so its switches start checked
    // and its panel starts on the left.
    IniOptions->QuestionAutoComplete = true;
    TfraModuleQuestionInput other;
    other.resize(1000, 600);
    other.InitModuleLayout();
    other.CreateQuestion();
    other.loCtrlTool->parentWidget()->layout()->activate();
    EXPECT_TRUE(other.baritemLeftHand->isChecked());
    EXPECT_TRUE(other.baritemAutoComplete->isChecked());
    EXPECT_LT(other.loCtrlTool->x(), other.pcItems->x());
}

TEST_F(QuestionInputTest, AutoCompleteSwitchReachesEveryOpenQuestion)
{
    // Switching on attaches the completer to all three documents of every open question, including
    // questions created while it was off.
    module->baritemAutoComplete->setChecked(false);
    TfraQuestionItem* a = module->CreateQuestion();
    EXPECT_FALSE(module->completer()->isAttached(a->rveQuestion));
    module->baritemAutoComplete->setChecked(true);
    EXPECT_TRUE(IniOptions->QuestionAutoComplete);
    TfraQuestionItem* b = module->CreateQuestion();
    for (TfraQuestionItem* item : {a, b})
        for (RichEditor* rve : {item->rveQuestion, item->rveAnswer, item->rveAnnex})
            EXPECT_TRUE(module->completer()->isAttached(rve));

    // Typing in a question offers the bank's words in the module's list.
    BasicWordList = {"apple", "apply", "banana"};
    // The completer filters BasicWordList. Typing "ap" enters the insSelect state and shows the
    // module's own word list with "apple" and "apply", and Return inserts "apple".
    b->rveAnswer->setFocus();
    QTest::keyClicks(b->rveAnswer, QStringLiteral("ap"));
    EXPECT_EQ(module->mystateP(), TfraModuleQuestionInput::TKeyState::insSelect);
    EXPECT_FALSE(module->lstWords->isHidden());
    EXPECT_EQ(module->lstWords->parentWidget(), module.get());
    EXPECT_EQ(module->completer()->entries(), (QStringList{"apple", "apply"}));
    QTest::keyClick(b->rveAnswer, Qt::Key_Return);
    EXPECT_EQ(b->rveAnswer->toPlainText(), QStringLiteral("apple"));

    // Switching off detaches every document, so further typing shows no list.
    module->baritemAutoComplete->setChecked(false);
    EXPECT_FALSE(IniOptions->QuestionAutoComplete);
    for (TfraQuestionItem* item : {a, b})
        for (RichEditor* rve : {item->rveQuestion, item->rveAnswer, item->rveAnnex})
            EXPECT_FALSE(module->completer()->isAttached(rve));
    QTest::keyClicks(b->rveAnswer, QStringLiteral(" a"));
    EXPECT_TRUE(module->lstWords->isHidden());
}

TEST_F(QuestionInputTest, EditingActionsFollowTheCurrentDocument)
{
    TfraQuestionItem* a = module->CreateQuestion();
    // The editing actions follow the current document: the question page of a new tab, the annex
    // once page 2 is chosen, and that same annex again when tab 0 becomes current.
    EXPECT_EQ(module->rvaCtrlPnlInput->editor(), a->rveQuestion);
    a->pcQuestionItem->setCurrentIndex(2);
    EXPECT_EQ(module->rvaCtrlPnlInput->editor(), a->rveAnnex);
    TfraQuestionItem* b = module->CreateQuestion();
    EXPECT_EQ(module->rvaCtrlPnlInput->editor(), b->rveQuestion);
    module->pcItems->setCurrentIndex(0);
    EXPECT_EQ(module->rvaCtrlPnlInput->editor(), a->rveAnnex);

    // Undo and redo act on that document only.
    a->rveAnnex->insertPlainText(QStringLiteral("annex"));
    b->rveQuestion->insertPlainText(QStringLiteral("question"));
    // Undo through the shared action reverts only the annex of the current tab; b's question text
    // is untouched.
    module->rvaCtrlPnlInput->rvActUndo1->trigger();
    EXPECT_EQ(a->rveAnnex->toPlainText(), QString());
    EXPECT_EQ(b->rveQuestion->toPlainText(), QStringLiteral("question"));
    module->rvaCtrlPnlInput->rvActRedo1->trigger();
    EXPECT_EQ(a->rveAnnex->toPlainText(), QStringLiteral("annex"));

    // Bold on the selection.
    a->rveAnnex->selectAll();
    module->rvaCtrlPnlInput->rvActFontBold1->trigger();
    QTextCursor c(a->rveAnnex->document());
    c.setPosition(2);
    // Position 2 lies inside the bolded text, and afterwards the bold action shows as checked.
    EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(module->rvaCtrlPnlInput->rvActFontBold1->isChecked());
}

TEST_F(QuestionInputTest, ToolPanelHoldsTheToolsInOrder)
{
    module->CreateQuestion();
    const QList<QAction*> order = {module->actInput_EditImages, module->rvaCtrlPnlInput->rvActAlignLeft1,
        module->rvaCtrlPnlInput->rvActFontBold1, module->rvaCtrlPnlInput->rvActFontColor1,
        module->rvaCtrlPnlInput->rvactFontBackColor1, module->rvaCtrlPnlInput->rvActUndo1,
        module->rvaCtrlPnlInput->rvActFind1, module->rvaCtrlPnlInput->rvActReplace1,
        module->rvaCtrlPnlInput->rvactInsertSymbol1, module->actInput_ClearFormat, module->actInput_SpellCheck,
        module->actInput_ClearSpellchk};
    // The buttons must stand top to bottom in this order, each strictly lower than the one before.
    module->loCtrlTool->layout()->activate();
    int lastY = -1;
    for (QAction* a : order) {
        QToolButton* found = nullptr;
        for (QToolButton* b : module->loCtrlTool->findChildren<QToolButton*>())
            if (b->defaultAction() == a)
                found = b;
        ASSERT_NE(found, nullptr) << a->objectName().toStdString();
        EXPECT_GT(found->y(), lastY) << a->objectName().toStdString();
        lastY = found->y();
    }
    for (QToolButton* b : module->loCtrlTool->findChildren<QToolButton*>()) {
        // The background-colour tool's button carries its own caption.
        if (b->defaultAction() == module->rvaCtrlPnlInput->rvactFontBackColor1) {
            EXPECT_EQ(b->text(), QStringLiteral("背景颜色"));
        }
    }
}

TEST_F(QuestionInputTest, SpellingActionsWorkOnTheActiveDocument)
{
    TfraQuestionItem* item = module->CreateQuestion();
    // Page 1 is the answer. The spelling action turns on live spelling only for the active
    // document, clearing turns it off, and neither shows a message.
    item->pcQuestionItem->setCurrentIndex(1);
    item->rveAnswer->setPlainText(QStringLiteral("This answr is rong."));
    module->actInput_SpellCheck->trigger();
    EXPECT_TRUE(item->IsLiveSpelling(item->rveAnswer));
    EXPECT_FALSE(item->IsLiveSpelling(item->rveQuestion));
    module->actInput_ClearSpellchk->trigger();
    EXPECT_FALSE(item->IsLiveSpelling(item->rveAnswer));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
