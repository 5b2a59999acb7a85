/*
 * Supplies two of the bank list's cell delegates: an editable combo whose choices come from a
 * callback, and a cell of glyph buttons. The button cell draws the item background without its
 * text and lays its buttons out with buttonRect. buttonAt uses the same layout to turn a click or
 * tooltip request into a button number, and clicks surface through the clicked signal.
 */
#include "questionbank/uBankDelegates.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TComboDelegate::TComboDelegate(std::function<QStringList()> items, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_items(std::move(items))
{
}

QWidget* TComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // The choices are fetched anew for each editor, so they reflect what the callback returns at
    // that moment.
    combo->addItems(m_items());
    return combo;
}

void TComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
}

void TComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

TButtonsDelegate::TButtonsDelegate(QList<Button> buttons, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_buttons(std::move(buttons))
{
}

QRect TButtonsDelegate::buttonRect(const QRect& cell, int button) const
{
    const int count = int(m_buttons.size());
    // Buttons are at most 34 pixels wide and centred, and qMax keeps an empty button list from
    // dividing by zero. Example: a 100-wide cell with two buttons gives width 34, with the first
    // button 16 in and the second 50 in, each then inset by 2 on every side.
    const int width = qMin(34, cell.width() / qMax(1, count));
    const int left = cell.left() + (cell.width() - width * count) / 2;
    return QRect(left + button * width, cell.top(), width, cell.height()).adjusted(2, 2, -2, -2);
}

int TButtonsDelegate::buttonAt(const QRect& cell, const QPoint& pos) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (buttonRect(cell, i).contains(pos))
            return i;
    }
    return -1;
}

void TButtonsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is cleared so the cell's value is not drawn beneath the buttons, while its
    // selection and background stay.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    for (int i = 0; i < m_buttons.size(); ++i) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect, i);
        button.text = m_buttons.at(i).glyph;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
}

bool TButtonsDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int button = buttonAt(option.rect, mouse->position().toPoint());
    if (button < 0)
        return false;
    // A double click inside a button is reported as handled but emits nothing, so each click
    // signals once.
    if (event->type() == QEvent::MouseButtonRelease)
        emit clicked(index, button);
    return true;
}

bool TButtonsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    const int button = buttonAt(option.rect, event->pos());
    if (button < 0)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), m_buttons.at(button).hint, view);
    return true;
}
