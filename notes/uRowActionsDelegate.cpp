/*
 * An item delegate that paints one small button per action inside a cell and turns clicks, double
 * clicks, Enter and tooltips into those actions. buttonRect gives each button's place and is
 * shared by paint, actionAt and helpEvent, so drawing and hit testing always agree. Actions are
 * held through QPointer: a deleted action leaves an empty slot that is skipped, but the slot keeps
 * its width, so the other buttons do not shift. setDefaultAction also makes the delegate an event
 * filter on the view, which is how Enter reaches the default action.
 */
#include "notes/uRowActionsDelegate.h"

#include "notes/uFocusSelectionDelegate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QToolTip>

TRowActionsDelegate::TRowActionsDelegate(const QList<QAction*>& actions, QObject* parent)
    : QStyledItemDelegate(parent)
{
    setActions(actions);
}

void TRowActionsDelegate::setActions(const QList<QAction*>& actions)
{
    // Replaces the whole list; the default action and the watched view are kept.
    m_actions.clear();
    for (QAction* action : actions)
        m_actions.append(action);
}

void TRowActionsDelegate::setDefaultAction(QAction* action, QAbstractItemView* view)
{
    m_default = action;
    // The old view stops being watched, so its Enter no longer runs the default after a new view
    // or none is given.
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (view)
        view->installEventFilter(this);
}

bool TRowActionsDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The view is no editor of ours: only its Enter is looked at.
    if (watched == m_view) {
        if (event->type() != QEvent::KeyPress || !m_default)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_view->currentIndex();
        // Only a plain Enter counts, and only while the current cell is drawn by this delegate;
        // Enter on another column stays with the view.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier
            && current.isValid() && m_view->itemDelegateForIndex(current) == this) {
            m_default->trigger();
            return true;
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QString TRowActionsDelegate::buttonsText() const
{
    // Deleted actions give no hint; the others are joined with "、", e.g. "编辑、删除".
    QStringList hints;
    for (const QPointer<QAction>& action : m_actions)
        if (action)
            hints << action->toolTip();
    return hints.join(QStringLiteral("、"));
}

QAction* TRowActionsDelegate::actionAt(const QRect& cell, const QPoint& pos) const
{
    // The first button that holds the point wins; empty slots are never returned.
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_actions[i] && buttonRect(cell, i).contains(pos))
            return m_actions[i];
    return nullptr;
}

QRect TRowActionsDelegate::buttonRect(const QRect& cell, int i) const
{
    // The buttons are centred vertically: in a 26-pixel cell, top is cell.top() + (26 - 22) / 2 =
    // cell.top() + 2.
    const int top = cell.top() + (cell.height() - ButtonSize) / 2;
    // Button i starts Gap + i * (ButtonSize + Gap) from the left: button 0 at +2, button 1 at +26,
    // button 2 at +50.
    return QRect(cell.left() + Gap + i * (ButtonSize + Gap), top, ButtonSize, ButtonSize);
}

void TRowActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    if (m_selectionOnlyWithFocus)
        HideSelectionWithoutFocus(painter, background);
    // The text is cleared so only the background and selection are drawn under the buttons, never
    // the cell's value.
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    for (int i = 0; i < m_actions.size(); ++i) {
        if (!m_actions[i])
            continue;
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, i);
        button.icon = m_actions[i]->icon();
        button.iconSize = QSize(16, 16);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // The default action's button is drawn in the style's default-button look, matching what
        // Enter and a double click run.
        if (m_actions[i] == m_default)
            button.features |= QStyleOptionButton::DefaultButton;
        button.palette = option.palette;
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }
}

QSize TRowActionsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Empty slots count in the width: three actions give 2 + 3 * 24 = 74 pixels, and the height is
    // 22 + 4 = 26.
    return QSize(Gap + int(m_actions.size()) * (ButtonSize + Gap), ButtonSize + 4);
}

bool TRowActionsDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A double click beside the buttons makes the row current and runs the default; a double
        // click on a button runs nothing here. Either way the event is reported as handled.
        if (m_default && mouse->button() == Qt::LeftButton && !actionAt(option.rect, mouse->position().toPoint())) {
            if (auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget)))
                view->setCurrentIndex(index);
            m_default->trigger();
        }
        return true;
    }
    // Only the release runs a button, so a press that is dragged off the cell and released
    // elsewhere runs nothing.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QAction* action = mouse->button() == Qt::LeftButton ? actionAt(option.rect, mouse->position().toPoint()) : nullptr;
    if (!action)
        return false;
    // The row becomes current before the action runs, so an action working on the view's current
    // row acts on the clicked one.
    if (auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget)))
        view->setCurrentIndex(index);
    action->trigger();
    return true;
}

bool TRowActionsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    for (int i = 0; i < m_actions.size(); ++i) {
        // Passing the button's rectangle makes the tip disappear once the pointer leaves that
        // button.
        if (m_actions[i] && buttonRect(option.rect, i).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), m_actions[i]->toolTip(), view->viewport(), buttonRect(option.rect, i));
            return true;
        }
    }
    // Between the buttons: the cell's own value is no hint.
    QToolTip::hideText();
    // Returning true keeps the base class from showing the cell's own tooltip.
    return true;
}
