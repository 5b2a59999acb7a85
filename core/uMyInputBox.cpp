/*
 * Shows a modal one-line input form and trims its answer. The constructor builds the fixed-size
 * form and installs the form as event filter on every child, so eventFilter and keyPressEvent both
 * send Enter and Esc through previewKey, which accepts or rejects. Execute makes the form on the
 * stack, publishes it in frmMyInputBox while exec runs, and copies resultText back only on accept.
 * MyInputBox asks the dialogs() service instead and trims the answer again.
 */
#include "core/uMyInputBox.h"

#include "core/uDialogs.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Non-null only while Execute's form is in exec; it points at a stack object, so it must not be
// kept afterwards.
TfrmMyInputBox* frmMyInputBox = nullptr;

TfrmMyInputBox::TfrmMyInputBox(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmMyInputBox"));
    setWindowTitle(QStringLiteral("输入窗"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(13);
    setFont(formFont);
    setFixedSize(430, 113);

    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    txtEdtContent = new QLineEdit(this);
    txtEdtContent->setObjectName(QStringLiteral("txtEdtContent"));
    txtEdtContent->setFixedWidth(406);
    // The prompt names the field.
    lblHint->setBuddy(txtEdtContent);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter is the form's own key, never a focused button's.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(lblHint);
    layout->addWidget(txtEdtContent);
    layout->addWidget(separator);
    layout->addLayout(buttons);

    // Keys reach the form before the focused control.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Centres the form on the primary screen's free area; with no screen it keeps its default
    // place.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmMyInputBox::setUp(const QString& caption, const QString& prompt, const QString& text)
{
    setWindowTitle(caption);
    lblHint->setText(prompt);
    txtEdtContent->setText(text);
    txtEdtContent->selectAll();
}

QString TfrmMyInputBox::resultText() const
{
    return TrimBlanks(txtEdtContent->text());
}

bool TfrmMyInputBox::Execute(const QString& caption, const QString& prompt, QString& text)
{
    // The form is destroyed when Execute returns, after resultText has been read.
    TfrmMyInputBox form;
    frmMyInputBox = &form;
    form.setUp(caption, prompt, text);
    const int result = form.exec();
    frmMyInputBox = nullptr;
    if (result != QDialog::Accepted)
        return false;
    text = form.resultText();
    return true;
}

bool TfrmMyInputBox::previewKey(QKeyEvent* event)
{
    // Return and the keypad's Enter both accept and Esc rejects; true tells the caller the key is
    // used up, any other key is left to the control.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

bool TfrmMyInputBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && previewKey(static_cast<QKeyEvent*>(event)))
        return true;
    // A shortcut override would let the field take Enter or Esc itself.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Accepting the override makes the key arrive as a plain key press, which the first
            // test above then catches.
            event->accept();
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMyInputBox::keyPressEvent(QKeyEvent* event)
{
    // Keys sent to the form itself, with no child filtering them first, take the same path.
    if (!previewKey(event))
        QDialog::keyPressEvent(event);
}

void TfrmMyInputBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the field after the base show, so typing lands there at once.
    txtEdtContent->setFocus();
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Any code unit up to U+0020 counts as blank, so spaces, tabs and newlines go: " ab " gives
    // "ab", and an all-blank text gives an empty one as begin meets end.
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString MyInputBox(const QString& Caption, const QString& Prompt, const QString& Default)
{
    QString text = Default;
    if (!dialogs().inputBox(Caption, Prompt, text))
        return QString();
    // The service may hand back the text as typed.
    return TrimBlanks(text);
}
