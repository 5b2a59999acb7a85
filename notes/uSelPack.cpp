/*
 * Builds a dialog with a caption, a pack box filled from the shared pack list, a 新增 button and 确定
 * and 取消 buttons. The dialog stores nothing itself: the caller reads cbbPack's text after the
 * dialog closes. 新增 adds a pack through AddNewNotePack into the same box.
 */
#include "notes/uSelPack.h"

#include "core/uGuard.h"
#include "notes/uNoteDialogShared.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelPack::TfrmSelPack(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmSelPack"));
    setWindowTitle(QStringLiteral("选取笔记分类"));
    lbl1 = new QLabel(QStringLiteral("选取笔记分类"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    cbbPack = new QComboBox(this);
    cbbPack->setObjectName(QStringLiteral("cbbPack"));
    lbl1->setBuddy(cbbPack);
    // Named also while no pack is chosen.
    cbbPack->setAccessibleName(lbl1->text());
    btnAdd = new QPushButton(QStringLiteral("新增"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    QFrame* bvl1 = NoteDialogSeparator(this);
    bvl1->setObjectName(QStringLiteral("bvl1"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // With auto-default off, the 新增 button never becomes the default when it has focus, so Enter
    // there does not create a pack.
    btnAdd->setAutoDefault(false);

    auto* addRow = new QHBoxLayout;
    addRow->addWidget(btnAdd);
    addRow->addStretch();
    QHBoxLayout* buttons = NoteDialogButtons(this, btnOK, btnCancel, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl1);
    layout->addWidget(cbbPack);
    layout->addLayout(addRow);
    layout->addStretch();
    layout->addWidget(bvl1);
    layout->addLayout(buttons);

    SetUpNoteDialog(this, 447, 201, "宋体");
    // The box is filled after SetUpNoteDialog, once the dialog is fully set up.
    FillNotePackBox(cbbPack);

    // The new pack goes into this dialog's box, so it can be chosen straight away.
    ConnectGuarded(btnAdd, &QPushButton::clicked, this, [this](bool) { AddNewNotePack(cbbPack); });
}
