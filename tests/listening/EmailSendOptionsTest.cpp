/*
 * Tests the email sending options dialog, which loads receiver, sender, SMTP server and password
 * from the global IniOptions and writes them back on OK. The fixture copies IniOptions in SetUp
 * and puts the copy back in TearDown. FakeDialogs collects the message boxes the form raises so
 * they can be checked. The first test covers the loaded values, the refusal of a mismatched
 * confirmation, and what is trimmed and encoded on accept. The second covers moving between fields
 * by keyboard and cancelling with Esc.
 */
#include "listening/uEmailSendOptions.h"

#include "core/uIniOptions.h"
#include "listening/uMailSettings.h"
#include "tests/support/FakeDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EmailSendOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = *IniOptions;
        IniOptions->EmailRec = QStringLiteral("parent@example.org");
        IniOptions->EmailSend = QStringLiteral("pupil@example.org");
        IniOptions->Emailsmtp = QStringLiteral("smtp.example.org");
        // An older value with the line break after 76 characters.
        const QString stored = EncodeEmailPassword(QString(60, QLatin1Char('p')));
        // The stored value is split by CR LF at 76 characters, yet the form must still decode it
        // to the 60 p's checked below.
        IniOptions->EmailSendPWD = stored.left(76) + QStringLiteral("\r\n") + stored.mid(76);
    }
    // Putting the copy back keeps the values written here from reaching later tests.
    void TearDown() override { *IniOptions = saved; }

    TIniOptions saved;
    FakeDialogs dialogs;
};

TEST_F(EmailSendOptionsTest, ShowsTheSettingsAndStoresThemOnlyWhenBothPasswordsMatch)
{
    TfrmEmailSendOptions form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("发送邮箱设置"));
    EXPECT_EQ(form.txtEdtEmailRec->text(), QStringLiteral("parent@example.org"));
    EXPECT_EQ(form.txtEdtSmtp->text(), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(form.txtEdtPWD->text(), QString(60, QLatin1Char('p')));
    EXPECT_EQ(form.txtEdtPWD->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.txtEdtConfirmPWD->text().isEmpty());

    form.show();
    // The confirmation starts empty, so OK without retyping fails.
    form.btnOK->click();
    // One mismatch message, the form stays open, and nothing is stored.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("密码与确认密码不一致！"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(IniOptions->EmailRec, QStringLiteral("parent@example.org"));

    form.txtEdtEmailRec->setText(QStringLiteral("  mum@example.org; dad@example.org "));
    form.txtEdtEmailSend->setText(QStringLiteral(" me@example.org "));
    form.txtEdtSmtp->setText(QStringLiteral(" mail.example.org:587"));
    form.txtEdtPWD->setText(QStringLiteral("新密码 x"));
    form.txtEdtConfirmPWD->setText(QStringLiteral("新密码 x"));
    form.btnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Receiver and sender are trimmed of outer spaces, but the SMTP server is stored as typed,
    // leading space included.
    EXPECT_EQ(IniOptions->EmailRec, QStringLiteral("mum@example.org; dad@example.org"));
    EXPECT_EQ(IniOptions->EmailSend, QStringLiteral("me@example.org"));
    EXPECT_EQ(IniOptions->Emailsmtp, QStringLiteral(" mail.example.org:587"));
    // The password is stored encoded: it decodes back to the typed text, and its plain characters
    // do not appear in the stored value.
    EXPECT_EQ(DecodeEmailPassword(IniOptions->EmailSendPWD), QStringLiteral("新密码 x"));
    EXPECT_FALSE(IniOptions->EmailSendPWD.contains(QStringLiteral("新密码")));
}

TEST_F(EmailSendOptionsTest, EnterMovesOnCtrlUpMovesBackEscCancels)
{
    TfrmEmailSendOptions form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.txtEdtEmailRec->setFocus();
    // Return and Enter both move forward one field; Ctrl+Up and Ctrl+Left each move back one.
    QTest::keyClick(form.txtEdtEmailRec, Qt::Key_Return);
    EXPECT_TRUE(form.txtEdtEmailSend->hasFocus());
    QTest::keyClick(form.txtEdtEmailSend, Qt::Key_Enter);
    EXPECT_TRUE(form.txtEdtSmtp->hasFocus());
    QTest::keyClick(form.txtEdtSmtp, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(form.txtEdtEmailSend->hasFocus());
    QTest::keyClick(form.txtEdtEmailSend, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(form.txtEdtEmailRec->hasFocus());
    EXPECT_TRUE(form.isVisible());
    // Esc rejects and hides the form without storing anything.
    QTest::keyClick(form.txtEdtEmailRec, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(IniOptions->EmailRec, QStringLiteral("parent@example.org"));
}

} // namespace
