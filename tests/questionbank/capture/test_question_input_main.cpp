/*
 * Drives the question-input module inside the full main window to check that Ctrl keys reach the
 * module's actions and that EditQuestions and the close query work on real tabs. SetUp builds the
 * main window, creates its modules, activates the question-input tile and fetches that tile's page
 * as module. Messages shown during set-up are cleared, so each test counts only its own dialogs.
 * module comes from the window, so it is only valid while window lives.
 */
#include "tests/questionbank/QuestionBankFixture.h"
#include "platform/richtext/RichEditor.h"
#include "platform/spell/SpellChecker.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "questionbank/uQuestionSpell.h"
#include "questionbank/uRveActions.h"
#include "questionbank/uSaveOptions.h"
#include "app/uModules.h"
#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"

#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

class QuestionInputMainTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        window = std::make_unique<TfrmTolvarnMain>();
        CreateModules(*window);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->tileCtrlMain->ActivateDetail(window->tileItemQuestionInput);
        module = qobject_cast<TfraModuleQuestionInput*>(window->detailPage(QStringLiteral("tileItemQuestionInput")));
        ASSERT_NE(module, nullptr);
        dialogs.messages.clear();
    }
    void TearDown() override
    {
        // The window is reset before waiting on the shared spell checker and before the base
        // TearDown. This also leaves module dangling, so nothing may use it afterwards.
        window.reset();
        SharedSpellChecker()->waitForLoaded();
        QuestionBankFixture::TearDown();
    }
    // A key as the pupil presses it in the focused control.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Keys go to whichever widget has focus, so tests set focus first. The default modifier
        // turns press(Qt::Key_N) into Ctrl+N.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    std::unique_ptr<TfrmTolvarnMain> window;
    TfraModuleQuestionInput* module = nullptr;
};

} // namespace

TEST_F(QuestionInputMainTest, CtrlKeysRunTheModulesActions)
{
    EXPECT_TRUE(module->isVisible());
    module->setFocus();
    // Ctrl+N on the focused module creates the first question. Ctrl+Z and Ctrl+Y then undo and
    // redo the typing in its question document.
    press(Qt::Key_N);
    ASSERT_EQ(module->ItemCount(), 1);
    RichEditor* rve = module->CurItem()->rveQuestion;
    rve->setFocus();
    QTest::keyClicks(rve, QStringLiteral("hello"));
    press(Qt::Key_Z);
    EXPECT_EQ(rve->toPlainText(), QString());
    press(Qt::Key_Y);
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("hello"));

    // The queued "no" declines the clear-format prompt. Ctrl+E with no picture in the document
    // only reports it, so each key adds exactly one message.
    dialogs.messageAnswers = {DialogService::mrNo};
    press(Qt::Key_D);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确认要清除段落格式吗？"));
    press(Qt::Key_E);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("没有可供编辑的图片！"));

    // Ctrl+F and Ctrl+R open the same find window, in find mode and in replace mode. After each
    // close the editor is refocused and the window reactivated, so the next shortcut reaches them.
    press(Qt::Key_F);
    ASSERT_NE(module->rvaCtrlPnlInput->findWindow(), nullptr);
    EXPECT_TRUE(module->rvaCtrlPnlInput->findWindow()->isVisible());
    EXPECT_FALSE(module->rvaCtrlPnlInput->findWindow()->replaceMode());
    module->rvaCtrlPnlInput->findWindow()->close();
    rve->setFocus();
    window->activateWindow();
    press(Qt::Key_R);
    EXPECT_TRUE(module->rvaCtrlPnlInput->findWindow()->isVisible());
    EXPECT_TRUE(module->rvaCtrlPnlInput->findWindow()->replaceMode());
    module->rvaCtrlPnlInput->findWindow()->close();
    rve->setFocus();
    window->activateWindow();

    // Cancelling the save-options dialog makes Ctrl+S report a failed save and leaves the text
    // untouched.
    whenModal<TfrmSaveOptions>([](TfrmSaveOptions* dlg) { dlg->btnCancel->click(); });
    press(Qt::Key_S);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages[2].text.startsWith(QStringLiteral("保存没有成功！")));
    EXPECT_EQ(rve->toPlainText(), QStringLiteral("hello"));
}

TEST_F(QuestionInputMainTest, EditQuestionsOpensEachQuestionOnce)
{
    // The question is saved and its tab closed, with "yes" confirming the close, so EditQuestions
    // must load it from the table. A second call for the same id adds no tab, even after another
    // question was created; it only switches back to the open one.
    TfraQuestionItem* stored = module->CreateQuestion();
    stored->setDescription(QStringLiteral("库里的题"));
    ASSERT_TRUE(stored->Save(QString::fromLatin1(DefaultDirectoryId)));
    const QString id = stored->Id();
    dialogs.messageAnswers = {DialogService::mrYes};
    module->pcItemsCloseTab(0);
    ASSERT_EQ(module->ItemCount(), 0);

    window->EditQuestions({id});
    ASSERT_EQ(module->ItemCount(), 1);
    EXPECT_EQ(module->CurItem()->Id(), id);
    EXPECT_EQ(module->CurItem()->Description(), QStringLiteral("库里的题"));
    module->CreateQuestion();
    window->EditQuestions({id});
    EXPECT_EQ(module->ItemCount(), 2);
    EXPECT_EQ(module->CurItem()->Id(), id);

    // Closing the program asks while questions are open.
    dialogs.messages.clear();
    // Answering "no" to the prompt makes FormCloseQuery return false, so the window stays open.
    dialogs.messageAnswers = {DialogService::mrNo};
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(dialogs.messages.size(), 1);
}
