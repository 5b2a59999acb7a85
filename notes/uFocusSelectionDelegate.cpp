/*
 * Draws a selected list cell as unselected whenever the keyboard focus is outside its view.
 * HideSelectionWithoutFocus paints the cell's plain ground over the highlight the view has already
 * drawn and drops the selected state, and TFocusSelectionDelegate applies this to a copy of each
 * option before the standard painting.
 */
#include "notes/uFocusSelectionDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

void HideSelectionWithoutFocus(QPainter* painter, QStyleOptionViewItem& option)
{
    const QWidget* view = option.widget;
    if (!view || !(option.state & QStyle::State_Selected))
        return;
    // A cell's editor inside the view counts as the view's focus.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == view || view->isAncestorOf(focus)))
        return;
    // Once the state is cleared, the base painting also uses the text colours of an unselected
    // cell; alternate rows get the alternate brush, so striped lists keep their stripes.
    option.state &= ~QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const bool alternate = option.features & QStyleOptionViewItem::Alternate;
    painter->fillRect(option.rect, option.palette.brush(group, alternate ? QPalette::AlternateBase : QPalette::Base));
}

void TFocusSelectionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    HideSelectionWithoutFocus(painter, shown);
    QStyledItemDelegate::paint(painter, shown, index);
}
