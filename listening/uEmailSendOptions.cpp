/*
 * A fixed-size tool dialog that edits the mail settings held in IniOptions: five line edits, each
 * with a buddy label and a separator, above OK and Cancel. The constructor builds the form,
 * installs the dialog as event filter on every child and fills the fields through
 * InitEmailOptions; Execute runs it modally. OK writes back through UpdateEmailOptions only when
 * the two password fields match. Keys pass through FormKeyDown both from the filter and from
 * keyPressEvent, so Enter moves focus and Escape cancels wherever focus is.
 */
#include "listening/uEmailSendOptions.h"

#include "core/uIniOptions.h"
#include "core/uTabOrder.h"
#include "core/uWinPublic.h"
#include "listening/uMailSettings.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmEmailSendOptions::TfrmEmailSendOptions(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmEmailSendOptions"));
    setWindowTitle(QStringLiteral("发送邮箱设置"));
    setFixedSize(485, 291);

    // Creates a named line edit as a child of the dialog; masked edits echo as a password.
    auto field = [this](const char* name, bool masked) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        if (masked)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    txtEdtEmailRec = field("txtEdtEmailRec", false);
    txtEdtEmailSend = field("txtEdtEmailSend", false);
    txtEdtSmtp = field("txtEdtSmtp", false);
    txtEdtPWD = field("txtEdtPWD", true);
    txtEdtConfirmPWD = field("txtEdtConfirmPWD", true);
    btnOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter belongs to the form (it moves on), never to a focused button.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TfrmEmailSendOptions::btnOKClick);
    // Cancel rejects directly, and nothing is written.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    // Caption and edit pairs in display order; the captions are UTF-8 and are decoded below.
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"接收邮箱", txtEdtEmailRec}, {"发送邮箱", txtEdtEmailSend}, {"smtp", txtEdtSmtp},
        {"密码", txtEdtPWD}, {"确认密码", txtEdtConfirmPWD},
    };
    for (const auto& [caption, edit] : rows) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setFixedWidth(70);
        // The buddy lets the label's mnemonic move focus to its edit.
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        layout->addLayout(row);
        auto* separator = new QFrame(this);
        separator->setFrameShape(QFrame::HLine);
        separator->setFrameShadow(QFrame::Sunken);
        layout->addWidget(separator);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Tab order follows the rows top to bottom, then OK and Cancel.
    SetTabOrder({txtEdtEmailRec, txtEdtEmailSend, txtEdtSmtp, txtEdtPWD, txtEdtConfirmPWD, btnOK, btnCancel});

    // Key preview: keys reach the form before the focused control.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Centres the dialog over the owner window's frame; without a parent, the window system places
    // it.
    if (parent) {
        const QRect owner = parent->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    // Filled last, once every edit exists.
    InitEmailOptions();
}

bool TfrmEmailSendOptions::Execute(QWidget* parent)
{
    // Owned by the window, not the module, so it looks like the other dialogs.
    TfrmEmailSendOptions form(parent ? parent->window() : nullptr);
    // The dialog lives on the stack and is destroyed when exec returns.
    return form.exec() == QDialog::Accepted;
}

void TfrmEmailSendOptions::InitEmailOptions()
{
    txtEdtEmailRec->setText(IniOptions->EmailRec);
    txtEdtEmailSend->setText(IniOptions->EmailSend);
    txtEdtSmtp->setText(IniOptions->Emailsmtp);
    // The stored password is decoded for editing. The confirmation starts empty, so OK reports a
    // mismatch unless the password is typed again or is empty.
    txtEdtPWD->setText(DecodeEmailPassword(IniOptions->EmailSendPWD));
    txtEdtConfirmPWD->clear();
}

void TfrmEmailSendOptions::UpdateEmailOptions()
{
    // Addresses are trimmed. The server and the password are kept as typed, and the password is
    // stored encoded.
    IniOptions->EmailRec = txtEdtEmailRec->text().trimmed();
    IniOptions->EmailSend = txtEdtEmailSend->text().trimmed();
    IniOptions->Emailsmtp = txtEdtSmtp->text();
    IniOptions->EmailSendPWD = EncodeEmailPassword(txtEdtPWD->text());
}

void TfrmEmailSendOptions::btnOKClick()
{
    // On a mismatch the dialog stays open and nothing is written.
    if (txtEdtPWD->text() != txtEdtConfirmPWD->text()) {
        ShowError(QStringLiteral("密码与确认密码不一致！"));
        return;
    }
    UpdateEmailOptions();
    accept();
}

bool TfrmEmailSendOptions::FormKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    // Enter and Return move focus to the next control and are consumed, so no button fires.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextPrevChild(true);
        return true;
    }
    // Ctrl+Left or Ctrl+Up moves focus backwards.
    if (event->modifiers().testFlag(Qt::ControlModifier) && (key == Qt::Key_Left || key == Qt::Key_Up)) {
        focusNextPrevChild(false);
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Any other key goes on to the focused control.
    return false;
}

bool TfrmEmailSendOptions::eventFilter(QObject* watched, QEvent* event)
{
    // FormKeyDown sees each key press before the watched child does; keys it consumes stop here.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmEmailSendOptions::keyPressEvent(QKeyEvent* event)
{
    // Handles key presses that reach the dialog itself instead of a filtered child.
    if (!FormKeyDown(event))
        QDialog::keyPressEvent(event);
}
