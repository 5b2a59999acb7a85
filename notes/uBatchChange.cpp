/*
 * Dialog for changing header fields of many notes at once. Each of four fields sits behind a tick
 * box. The constructor lays them out in a grid with separators, fills the pack box and lets 新增 add
 * a pack to it. GetUpdateSql turns the ticked rows into field-value pairs, leaving it to the
 * caller to apply them.
 */
#include "notes/uBatchChange.h"

#include "core/uGuard.h"
#include "notes/uNoteDialogShared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same widget, so a widget can be created, named and stored
// in one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmBatchChange::TfrmBatchChange(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmBatchChange"));
    setWindowTitle(QStringLiteral("批量修改笔记属性"));

    chkPack = named(new QCheckBox(QStringLiteral("分类"), this), "chkPack");
    cbbPack = named(new QComboBox(this), "cbbPack");
    btnNewPack = named(new QPushButton(QStringLiteral("新增"), this), "btnNewPack");
    chkSource = named(new QCheckBox(QStringLiteral("来源"), this), "chkSource");
    txtEdtSource = named(new QLineEdit(this), "txtEdtSource");
    chkRemark = named(new QCheckBox(QStringLiteral("备注"), this), "chkRemark");
    txtEdtRemark = named(new QLineEdit(this), "txtEdtRemark");
    chkLeiXing = named(new QCheckBox(QStringLiteral("重点"), this), "chkLeiXing");
    cbbLeiXing = named(new QComboBox(this), "cbbLeiXing");
    // Index 0 is 普通 and 1 is 重点, the values GetUpdateSql writes for leiXing; 重点 is preselected.
    cbbLeiXing->addItems({QStringLiteral("普通"), QStringLiteral("重点")});
    cbbLeiXing->setCurrentIndex(1);
    btnOK = named(new QPushButton(QStringLiteral("确定"), this), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("取消"), this), "btnCancel");
    for (QPushButton* button : {btnNewPack, btnOK, btnCancel})
        button->setAutoDefault(false);

    auto* loCtrl1 = named(new QGridLayout, "loCtrl1");
    // Each pair is a tick box and the field it governs; the array order is the grid's row order.
    const std::pair<QCheckBox*, QWidget*> rows[] = {
        {chkPack, cbbPack}, {chkSource, txtEdtSource}, {chkRemark, txtEdtRemark}, {chkLeiXing, cbbLeiXing}};
    int row = 0;
    for (const auto& [tick, value] : rows) {
        // The tick box in front is the field's caption.
        value->setAccessibleName(tick->text());
        // A separator spanning all three columns takes a grid row of its own between field rows.
        // The fields land in rows 0, 2, 4 and 6 and the separators in rows 1, 3 and 5.
        if (row > 0) {
            loCtrl1->addWidget(NoteDialogSeparator(this), row++, 0, 1, 3);
        }
        loCtrl1->addWidget(tick, row, 0);
        // The pack box spans one column to leave column 2 for 新增; every other field spans columns
        // 1 and 2.
        loCtrl1->addWidget(value, row, 1, 1, value == cbbPack ? 1 : 2);
        if (value == cbbPack)
            loCtrl1->addWidget(btnNewPack, row, 2);
        ++row;
    }
    loCtrl1->setColumnStretch(1, 1);
    QHBoxLayout* buttons = NoteDialogButtons(this, btnOK, btnCancel, false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(loCtrl1);
    layout->addStretch();
    layout->addLayout(buttons);

    SetUpNoteDialog(this, 489, 292, "宋体");
    FillNotePackBox(cbbPack);

    ConnectGuarded(btnNewPack, &QPushButton::clicked, this, [this](bool) { AddNewNotePack(cbbPack); });
}

QList<TFieldValue> TfrmBatchChange::GetUpdateSql() const
{
    QList<TFieldValue> assignments;
    // With no pack chosen (the filter stood at "全部") the notes get none.
    if (chkPack->isChecked())
        assignments.append({QStringLiteral("pack"), cbbPack->currentText()});
    if (chkSource->isChecked())
        assignments.append({QStringLiteral("source"), txtEdtSource->text().trimmed()});
    if (chkRemark->isChecked())
        assignments.append({QStringLiteral("remark"), txtEdtRemark->text().trimmed()});
    // leiXing takes the combo's index as an int, not its caption.
    if (chkLeiXing->isChecked())
        assignments.append({QStringLiteral("leiXing"), cbbLeiXing->currentIndex()});
    return assignments;
}
