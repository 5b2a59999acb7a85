/*
 * Tests the input box on its own, through QtDialogService::inputBox and through MyInputBox, both
 * on the real dialog and on FakeDialogs. whenShown must be called before the modal call: it
 * schedules a poll that waits until the global frmMyInputBox is visible, then acts on it. Without
 * that, the modal call would block with nothing to close it. On OK, only ordinary blanks are
 * trimmed from what was typed, and cancel gives back nothing.
 */
#include "tests/support/FakeDialogs.h"
#include "core/uMyInputBox.h"
#include "core/uQtDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the input box once it is shown modally.
void whenShown(std::function<void(TfrmMyInputBox*)> act)
{
    // The poll holds its own shared pointer, so every 5 ms retry can schedule the same function
    // again after whenShown has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll]() {
        if (frmMyInputBox && frmMyInputBox->isVisible()) {
            act(frmMyInputBox);
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace

TEST(InputBox, DefaultTextComesUpSelectedSoTypingReplacesIt)
{
    TfrmMyInputBox form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("输入窗"));
    EXPECT_TRUE(form.lblHint->text().isEmpty());
    EXPECT_TRUE(form.txtEdtContent->text().isEmpty());

    form.setUp(QStringLiteral("输入框"), QStringLiteral("请输入目录名称"), QStringLiteral("新目录"));
    // open shows the box without blocking, and processEvents lets focus and selection take effect
    // before they are checked.
    form.open();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("输入框"));
    EXPECT_EQ(form.lblHint->text(), QStringLiteral("请输入目录名称"));
    EXPECT_TRUE(form.txtEdtContent->hasFocus());
    EXPECT_EQ(form.txtEdtContent->selectedText(), QStringLiteral("新目录"));

    // The typed text replaces the selected default and keeps its blanks; only resultText trims
    // them, giving "grammar".
    QTest::keyClicks(form.txtEdtContent, QStringLiteral("  grammar "));
    EXPECT_EQ(form.txtEdtContent->text(), QStringLiteral("  grammar "));
    QTest::keyClick(form.txtEdtContent, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.resultText(), QStringLiteral("grammar"));
}

TEST(InputBox, EnterAnywhereIsOkAndEscIsCancel)
{
    struct Case {
        const char* name;
        int key;
        bool focusOnCancel;
        int expected;
    };
    const Case cases[] = {
        {"enter in the field", Qt::Key_Return, false, QDialog::Accepted},
        {"keypad enter", Qt::Key_Enter, false, QDialog::Accepted},
        {"enter on the cancel button", Qt::Key_Return, true, QDialog::Accepted},
        {"esc in the field", Qt::Key_Escape, false, QDialog::Rejected},
        {"esc on the cancel button", Qt::Key_Escape, true, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMyInputBox form;
        form.setUp(QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("x"));
        form.open();
        QApplication::processEvents();
        QWidget* target = form.txtEdtContent;
        // Enter with the cancel button focused still accepts, as the case table expects.
        if (c.focusOnCancel) {
            form.btnCancel->setFocus();
            target = form.btnCancel;
        }
        // A fresh box's result is 0, which equals Rejected, so the Esc cases would pass without a
        // key; -1 makes the result come from the key press.
        form.setResult(-1);
        QTest::keyClick(target, Qt::Key(c.key));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.expected);
    }
}

TEST(InputBox, TheProgramShowsItsOwnInputBox)
{
    QtDialogService service;
    whenShown([](TfrmMyInputBox* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("重命名对话窗"));
        EXPECT_EQ(form->txtEdtContent->selectedText(), QStringLiteral("旧名称"));
        // insert replaces the selected default; Return then accepts, and the blanks around the new
        // name are trimmed off.
        form->txtEdtContent->insert(QStringLiteral(" 新名称  ")); // typed over the selection
        QTest::keyClick(form->txtEdtContent, Qt::Key_Return);
    });
    QString text = QStringLiteral("旧名称");
    ASSERT_TRUE(service.inputBox(QStringLiteral("重命名对话窗"), QStringLiteral("请输入新名称"), text));
    EXPECT_EQ(text, QStringLiteral("新名称"));
    // Once inputBox returns, the global box is null again.
    EXPECT_EQ(frmMyInputBox, nullptr);

    whenShown([](TfrmMyInputBox* form) {
        form->txtEdtContent->insert(QStringLiteral("丢弃"));
        form->btnCancel->click();
    });
    text = QStringLiteral("原文");
    EXPECT_FALSE(service.inputBox(QStringLiteral("输入框"), QStringLiteral("p"), text));
    // On cancel, inputBox returns false and leaves the caller's text as it was.
    EXPECT_EQ(text, QStringLiteral("原文"));

    // MyInputBox on the real dialogs: trimmed on OK, empty on cancel.
    whenShown([](TfrmMyInputBox* form) { form->btnOK->click(); });
    EXPECT_EQ(MyInputBox(QStringLiteral("输入框"), QStringLiteral("请输入计划名称"), QStringLiteral("  新计划  ")),
              QStringLiteral("新计划"));
    whenShown([](TfrmMyInputBox* form) { QTest::keyClick(form->txtEdtContent, Qt::Key_Escape); });
    EXPECT_EQ(MyInputBox(QStringLiteral("输入框"), QStringLiteral("p"), QStringLiteral("新计划")), QString());
}

TEST(InputBox, OnlyOrdinaryBlanksAreTrimmed)
{
    // Space, tab, CR and LF are trimmed. The ideographic space and the no-break space are kept,
    // and a text of blanks alone becomes empty; TrimBlanks and MyInputBox must agree on each case.
    const struct {
        QString typed, kept;
    } cases[] = {
        {QStringLiteral(" \t 词组\r\n"), QStringLiteral("词组")},
        {QStringLiteral("\u3000初二\u3000"), QStringLiteral("\u3000初二\u3000")},
        {QStringLiteral(" a\u00a0"), QStringLiteral("a\u00a0")},
        {QStringLiteral(" \t "), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimBlanks(c.typed), c.kept);
        FakeDialogs fake;
        fake.inputAnswers = {c.typed};
        EXPECT_EQ(MyInputBox(QStringLiteral("输入窗"), QStringLiteral("请输入新增项"), QString()), c.kept);
    }
}

TEST(InputBox, MyInputBoxAsksTheDialogServiceAndTrims)
{
    FakeDialogs fake;
    // The answers are used in the order of the calls, and inputPrompts records each prompt asked.
    // A null answer and an answer of only spaces both give an empty string.
    fake.inputAnswers = {QStringLiteral("  be going to  "), QString(), QStringLiteral("   ")};
    EXPECT_EQ(MyInputBox(QStringLiteral("输入窗"), QStringLiteral("请指定当前单词的原形"), QStringLiteral("went")),
              QStringLiteral("be going to"));
    EXPECT_EQ(MyInputBox(QStringLiteral("输入窗"), QStringLiteral("请输入新增项"), QString()), QString());
    EXPECT_EQ(MyInputBox(QStringLiteral("输入窗"), QStringLiteral("请输入新增项"), QString()), QString());
    EXPECT_EQ(fake.inputPrompts,
              QStringList({QStringLiteral("请指定当前单词的原形"), QStringLiteral("请输入新增项"),
                           QStringLiteral("请输入新增项")}));
}
