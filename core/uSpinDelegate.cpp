/*
 * Edits whole-number grid cells in a frameless spin box bounded at construction. The edit-role
 * value goes into the box, and the box's value goes back to the model.
 */
#include "core/uSpinDelegate.h"

#include <QSpinBox>

TSpinDelegate::TSpinDelegate(int minimum, int maximum, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
}

QWidget* TSpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(m_minimum, m_maximum);
    spin->setFrame(false);
    return spin;
}

void TSpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A value that is not a number converts to 0, and the spin box then clamps it into range.
    static_cast<QSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toInt());
}

void TSpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QSpinBox*>(editor);
    // Commits text still being typed, clamped to the bounds, before the value is read.
    spin->interpretText();
    model->setData(index, spin->value(), Qt::EditRole);
}
