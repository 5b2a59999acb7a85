#pragma once

#include <QStyledItemDelegate>

class QPainter;
class QStyleOptionViewItem;

// A list whose selection shows only while the pupil works in it: a cell of a
// view without the keyboard focus is drawn unselected. Call before painting
// the cell; it covers the row's selection ground that the view has drawn
// already and clears the option's selected state.
void HideSelectionWithoutFocus(QPainter* painter, QStyleOptionViewItem& option);

class TFocusSelectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
