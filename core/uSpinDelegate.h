#pragma once

#include <QStyledItemDelegate>

// A grid cell that holds a whole number within bounds: edited with a spin
// box, so an emptied cell or typed letters never reach the model.
class TSpinDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TSpinDelegate(int minimum, int maximum, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int m_minimum;
    int m_maximum;
};
