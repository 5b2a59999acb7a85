/*
 * Dialog that adds rows to the basic word bank one at a time. The constructor builds three fields
 * and two buttons and lays them out as a form over a button row. It routes the key presses of
 * every child through eventFilter, where Enter moves focus on and Escape closes. Clicking 新增
 * passes the trimmed fields to AddBasicWord, then empties the word and translation but keeps the
 * part of speech. The first show centres the dialog over the main window.
 */
#include "notes/uAddWord.h"

#include "core/uGuard.h"
#include "core/uTabOrder.h"
#include "core/uWinPublic.h"
#include "notes/uNoteDialogShared.h"
#include "notes/uWordBank.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddWord::TfrmAddWord(QWidget* AOwner, const QString& iWord)
    : QDialog(AOwner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmAddWord"));
    setWindowTitle(QStringLiteral("向基础词库中添加单词"));

    txtEdtoText = new QLineEdit(iWord, this);
    txtEdtoText->setObjectName(QStringLiteral("txtEdtoText"));
    txtEdttText = new QLineEdit(this);
    txtEdttText->setObjectName(QStringLiteral("txtEdttText"));
    txtEdtCiXing = new QLineEdit(QStringLiteral("n"), this);
    txtEdtCiXing->setObjectName(QStringLiteral("txtEdtCiXing"));
    btnOK = new QPushButton(QStringLiteral("新增"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btn1 = new QPushButton(QStringLiteral("关闭"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    // No button is default or auto-default, so Enter never clicks 新增 on its own; the event filter
    // turns Enter into a move to the next field.
    for (QPushButton* button : {btnOK, btn1}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单词"), txtEdtoText);
    form->addRow(QStringLiteral("翻译"), txtEdttText);
    form->addRow(QStringLiteral("词性"), txtEdtCiXing);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    SetTabOrder({txtEdtoText, txtEdttText, txtEdtCiXing, btnOK, btn1});
    for (QWidget* w : {static_cast<QWidget*>(txtEdtoText), static_cast<QWidget*>(txtEdttText),
             static_cast<QWidget*>(txtEdtCiXing), static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btn1)})
        w->installEventFilter(this);

    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this](bool) { btnOKClick(); });
    connect(btn1, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmAddWord::OText() const
{
    return txtEdtoText->text().trimmed();
}

QString TfrmAddWord::TText() const
{
    return txtEdttText->text().trimmed();
}

QString TfrmAddWord::CiXing() const
{
    return txtEdtCiXing->text().trimmed();
}

void TfrmAddWord::btnOKClick()
{
    // Clearing and the message come after the insert, so an insert that fails by throwing leaves
    // the fields filled and shows no success.
    AddBasicWord(OText(), TText(), CiXing());
    txtEdtoText->clear();
    txtEdttText->clear();
    // Focus goes back to 单词 only while the dialog is shown.
    if (isVisible())
        txtEdtoText->setFocus();
    ShowInfo(QStringLiteral("添加成功！"));
}

bool TfrmAddWord::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter or keypad Enter moves focus on, even on a button, instead of pressing it. The key
        // is consumed so nothing else sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAddWord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Over the main window, whichever window opened it.
    if (!m_placed) {
        m_placed = true;
        CentreOnMainWindow(this);
    }
}
