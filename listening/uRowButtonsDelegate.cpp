/*
 * Draws a fixed row of push buttons in each cell of a column and turns a left-button release on
 * one of them into buttonClicked, with the button index and the row. buttonRect splits the cell
 * into equal slots, and paint, buttonAt and editorEvent all use it, so drawing and hit-testing
 * agree. AddRowButtonsMenu offers the same choices as a context menu for the row under the
 * pointer.
 */
#include "listening/uRowButtonsDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

TRowButtonsDelegate::TRowButtonsDelegate(const QStringList& captions, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_captions(captions)
{
}

QRect TRowButtonsDelegate::buttonRect(const QRect& cell, int button) const
{
    const int n = int(m_captions.size());
    // The slots come from integer division: a 100-pixel cell with three captions gives 33-pixel
    // slots and leaves one pixel unused. qMax keeps an empty caption list from dividing by zero.
    const int width = cell.width() / qMax(1, n);
    const QRect slot(cell.left() + button * width, cell.top(), width, cell.height());
    // The inset leaves gaps between the buttons and above and below them.
    return slot.adjusted(1, 2, -1, -2);
}

int TRowButtonsDelegate::buttonAt(const QRect& cell, const QPoint& pos) const
{
    // A point in a gap matches no slot and gives -1.
    for (int i = 0; i < m_captions.size(); ++i)
        if (buttonRect(cell, i).contains(pos))
            return i;
    return -1;
}

void TRowButtonsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    for (int i = 0; i < m_captions.size(); ++i) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, i);
        button.text = m_captions.at(i);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.fontMetrics = option.fontMetrics;
        button.palette = option.palette;
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
}

QSize TRowButtonsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    int width = 0;
    // The width sums each caption's advance plus 12 pixels of padding; the height is one text line
    // plus 8.
    for (const QString& caption : m_captions)
        width += option.fontMetrics.horizontalAdvance(caption) + 12;
    return {width, option.fontMetrics.height() + 8};
}

bool TRowButtonsDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // Events other than a left-button release on a button return false, and the base class is not
    // called for them.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int button = buttonAt(option.rect, mouse->position().toPoint());
    if (button < 0)
        return false;
    emit buttonClicked(button, index.row());
    return true;
}

void AddRowButtonsMenu(QAbstractItemView* view, const QList<QAction*>& actions, std::function<void(int row)> chooseRow)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda copies the actions and chooseRow, so both outlive this call. A click outside any
    // row opens no menu.
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [=](const QPoint& pos) {
        const QModelIndex index = view->indexAt(pos);
        if (!index.isValid())
            return;
        // The row is chosen before the menu opens, so the actions act on that row.
        chooseRow(index.row());
        QMenu menu(view);
        menu.addActions(actions);
        menu.exec(view->viewport()->mapToGlobal(pos));
    });
}
