/*
 * A dialog for a note's header: its pack, title, source, remark and important flag. The caller
 * fills it with DisplayNote, runs it, and on acceptance copies the fields back with UpdateNote.
 * btnOKClick accepts only when a pack and a non-blank title are present, and the 新增 button adds a
 * new pack into the same box through AddNewNotePack. The constructor makes the dialog an event
 * filter on each child widget that exists at that point, so eventFilter can turn Enter into "next
 * control" and Ctrl+Left or Ctrl+Up into "previous control".
 */
#include "notes/uNoteProperties.h"

#include "core/uGuard.h"
#include "core/uWinPublic.h"
#include "notes/uCLS_Note.h"
#include "notes/uNoteDialogShared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNoteProperties::TfrmNoteProperties(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmNoteProperties"));
    setWindowTitle(QStringLiteral("创建笔记"));

    cbbPack = new QComboBox(this);
    cbbPack->setObjectName(QStringLiteral("cbbPack"));
    cbbPack->setAccessibleName(QStringLiteral("分类"));
    btnNewPack = new QPushButton(QStringLiteral("新增"), this);
    btnNewPack->setObjectName(QStringLiteral("btnNewPack"));
    // With auto-default off, focusing a button does not make it the default, so Enter has no
    // button to press and only moves the focus.
    btnNewPack->setAutoDefault(false);
    txtEdtTitle = new QLineEdit(this);
    txtEdtTitle->setObjectName(QStringLiteral("txtEdtTitle"));
    txtEdtSource = new QLineEdit(this);
    txtEdtSource->setObjectName(QStringLiteral("txtEdtSource"));
    txtEdtRemark = new QLineEdit(this);
    txtEdtRemark->setObjectName(QStringLiteral("txtEdtRemark"));
    chkLeiXing = new QCheckBox(QStringLiteral("重点"), this);
    chkLeiXing->setObjectName(QStringLiteral("chkLeiXing"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* packRow = new QHBoxLayout;
    packRow->addWidget(cbbPack, 1);
    packRow->addWidget(btnNewPack);
    auto* loCtrlNote = new QFormLayout;
    loCtrlNote->setObjectName(QStringLiteral("loCtrlNote"));
    loCtrlNote->addRow(QStringLiteral("分类"), packRow);
    // The caption of the row names the box, not the row with its button.
    if (auto* caption = qobject_cast<QLabel*>(loCtrlNote->itemAt(0, QFormLayout::LabelRole)->widget()))
        caption->setBuddy(cbbPack);
    loCtrlNote->addRow(NoteDialogSeparator(this));
    loCtrlNote->addRow(QStringLiteral("标题"), txtEdtTitle);
    loCtrlNote->addRow(NoteDialogSeparator(this));
    loCtrlNote->addRow(QStringLiteral("来源"), txtEdtSource);
    loCtrlNote->addRow(NoteDialogSeparator(this));
    loCtrlNote->addRow(QStringLiteral("备注"), txtEdtRemark);
    auto* tickRow = new QHBoxLayout;
    tickRow->addStretch();
    tickRow->addWidget(chkLeiXing);
    loCtrlNote->addRow(tickRow);
    loCtrlNote->addRow(NoteDialogSeparator(this));
    QHBoxLayout* buttons = NoteDialogButtons(this, btnOK, btnCancel, true, false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(loCtrlNote);
    layout->addStretch();
    layout->addLayout(buttons);

    SetUpNoteDialog(this, 457, 327, "Tahoma", true);
    FillNotePackBox(cbbPack);
    // The form previews the keys of every control.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    ConnectGuarded(btnNewPack, &QPushButton::clicked, this, [this](bool) { AddNewNotePack(cbbPack); });
    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this](bool) { btnOKClick(); });
}

void TfrmNoteProperties::DisplayNote(const TMyNote& note)
{
    // A pack that is not (or no longer) in the shared list, such as one that
    // came with imported notes, is still the note's pack: show and keep it.
    if (cbbPack->findText(note.Pack) < 0 && !note.Pack.isEmpty())
        cbbPack->addItem(note.Pack);
    // An empty pack matches no entry, so findText gives -1 and the box is left with no choice and
    // empty text; btnOKClick then refuses until a pack is picked.
    cbbPack->setCurrentIndex(cbbPack->findText(note.Pack));
    txtEdtTitle->setText(note.Title);
    txtEdtSource->setText(note.Source);
    txtEdtRemark->setText(note.Remark);
    // Any nonzero value shows as ticked, and UpdateNote writes 1 back, so a stored 2 becomes 1
    // after the dialog is accepted.
    chkLeiXing->setChecked(note.LeiXing != 0);
}

void TfrmNoteProperties::UpdateNote(TMyNote& note) const
{
    // currentText is empty when no entry is chosen; btnOKClick keeps that case from being
    // accepted.
    note.Pack = cbbPack->currentText();
    note.Title = txtEdtTitle->text();
    note.Source = txtEdtSource->text();
    note.Remark = txtEdtRemark->text();
    note.LeiXing = chkLeiXing->isChecked() ? 1 : 0;
}

void TfrmNoteProperties::btnOKClick()
{
    // Only the title is trimmed for this test: "  " is refused, while " a " passes and UpdateNote
    // stores it with its spaces.
    if (cbbPack->currentText().isEmpty() || txtEdtTitle->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("必须填写分类名称和标题！"));
        return;
    }
    // On a refusal the dialog stays open with the warning shown; only this path closes it with an
    // accepted result.
    accept();
}

bool TfrmNoteProperties::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are remapped only for widgets of this very window; a filtered descendant that sits in a
    // top-level window of its own keeps its normal keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The key is consumed, so neither the focused control nor the dialog's default-button
        // handling sees Return or Enter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // The keypad flag is masked out so the keypad arrows also count, but the rest must be
        // exactly Ctrl: Ctrl+Shift+Left is passed on untouched.
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Up) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            focusPreviousChild();
            return true;
        }
    }
    // Every other event, and keys for widgets of other windows, go on to QDialog's normal
    // filtering.
    return QDialog::eventFilter(watched, event);
}
