/*
 * Shows a small tool dialog of four properties, each a tick box beside its editor, and turns the
 * ticked ones into field assignments for a batch change. The constructor builds the controls and
 * the grid and names each editor after its tick box for accessibility. It also installs the dialog
 * as event filter on every child so that Enter moves focus. OK and Cancel only close the dialog;
 * the chosen changes are read through assignments().
 */
#include "questionbank/uBatch_ChangeProperties.h"

#include "core/uDMMain.h"
#include "core/uDevPublic.h"
#include "platform/ini/CommaText.h"
#include "questionbank/uClickTargets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

TfrmBatch_ChangeProperties::TfrmBatch_ChangeProperties(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmBatch_ChangeProperties"));
    setWindowTitle(QStringLiteral("批量更改题目属性（勾选要更改的项，并填入相应值）"));
    setFixedSize(439, 231);

    chkLevel = new QCheckBox(QStringLiteral("层级"), this);
    spinEdtLevel = new QSpinBox(this);
    // The full int range sets no limit on the level that can be entered; it starts at 1.
    spinEdtLevel->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    spinEdtLevel->setValue(1);
    chkDescription = new QCheckBox(QStringLiteral("关 键 字"), this);
    txtEdtDescription = new QLineEdit(this);
    chkChuCuoYY = new QCheckBox(QStringLiteral("出错原因"), this);
    cbbChuCuoYY = new QComboBox(this);
    cbbChuCuoYY->setEditable(true);
    chkTiXing = new QCheckBox(QStringLiteral("题    型"), this);
    cbbTiXing = new QComboBox(this);
    cbbTiXing->setEditable(true);
    // The question types come from the shared data module's list. Index -1 leaves the editable box
    // empty, so no type is preselected.
    cbbTiXing->addItems(dmMain->cbbItemQuesTypes->items());
    cbbTiXing->setCurrentIndex(-1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    const std::pair<QCheckBox*, QWidget*> rows[] = {
        {chkLevel, spinEdtLevel}, {chkDescription, txtEdtDescription}, {chkChuCuoYY, cbbChuCuoYY}, {chkTiXing, cbbTiXing}};
    int row = 0;
    for (const auto& [check, editor] : rows) {
        // The check box is the field's label; the spaces only align the captions.
        editor->setAccessibleName(check->text().remove(QLatin1Char(' ')));
        grid->addWidget(check, row, 0);
        grid->addWidget(editor, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Enter moves to the next control instead of closing the window.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Runs after all controls exist, since it walks the children present now.
    GrowClickTargets(this);
}

bool TfrmBatch_ChangeProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key, so neither the child nor the dialog handles it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmBatch_ChangeProperties::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred on the owner's top-level window each time it shows. Without a parent
    // it keeps the position it already has.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center() - rect().center());
}

QList<TQuestionAssignment> TfrmBatch_ChangeProperties::assignments() const
{
    QList<TQuestionAssignment> result;
    // The level is taken whenever it is ticked, unlike the texts, because the spin box always
    // holds a number.
    if (chkLevel->isChecked())
        result.append({QStringLiteral("lvl"), spinEdtLevel->value()});
    // A ticked but empty text adds nothing, so a field is never set to an empty string.
    if (chkDescription->isChecked() && !txtEdtDescription->text().isEmpty())
        result.append({QStringLiteral("Description"), txtEdtDescription->text()});
    if (chkChuCuoYY->isChecked() && !cbbChuCuoYY->currentText().isEmpty())
        result.append({QStringLiteral("Reason"), cbbChuCuoYY->currentText()});
    if (chkTiXing->isChecked() && !cbbTiXing->currentText().isEmpty())
        result.append({QStringLiteral("QuesType"), cbbTiXing->currentText()});
    return result;
}

