/*
 * Paints a cell's text beside a drop-down arrow and opens the cell's tool-tip text in a read-only
 * pop-up frame. A left-button release on the arrow area reaches showPopup through editorEvent, and
 * F4 or Alt+Down reaches it through an event filter on the view. m_popup, a guarded pointer, holds
 * the open frame, so that opening another replaces it.
 */
#include "listening/uMemoPopup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TMemoPopupDelegate::TMemoPopupDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    // The filter on the view catches the opening keys, since the column has no editor to receive
    // them.
    view->installEventFilter(this);
}

QRect TMemoPopupDelegate::buttonRect(const QRect& cell) const
{
    // The button is at most 16 pixels wide and never wider than half the cell: a 20-pixel cell
    // gets a 10-pixel button.
    const int width = qMin(16, cell.width() / 2);
    return QRect(cell.right() - width + 1, cell.top() + 1, width, cell.height() - 2);
}

void TMemoPopupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem text = option;
    // The text is clipped to end left of the button, so it never runs under the arrow.
    text.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOption arrow;
    // The arrow is drawn 3 pixels in from each side of the button area.
    arrow.rect = buttonRect(option.rect).adjusted(3, 0, -3, 0);
    arrow.palette = option.palette;
    arrow.state = QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, option.widget);
}

bool TMemoPopupDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            showPopup(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void TMemoPopupDelegate::showPopup(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Deleting a QPointer that went null when the last frame closed and deleted itself does
    // nothing; otherwise the earlier pop-up goes before the new one is made.
    delete m_popup;
    auto* frame = new QFrame(m_view, Qt::Popup);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setObjectName(QStringLiteral("memoPopup"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* memo = new QPlainTextEdit(frame);
    memo->setReadOnly(true);
    // CRLF line ends become single newlines before the text is shown.
    memo->setPlainText(index.data(Qt::ToolTipRole).toString().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    memo->setAccessibleName(m_view->model()->headerData(index.column(), Qt::Horizontal).toString());
    layout->addWidget(memo);
    frame->setFixedSize(PopupWidth, PopupHeight);
    // Below the cell, its left edges lined up, kept on the screen.
    const QRect cell = m_view->visualRect(index);
    QPoint at = m_view->viewport()->mapToGlobal(cell.bottomLeft());
    if (QScreen* screen = m_view->screen()) {
        const QRect area = screen->availableGeometry();
        // When the pop-up would cross the bottom of the available area, it opens above the cell
        // instead, with its bottom at the cell's top.
        if (at.y() + PopupHeight > area.bottom())
            at.setY(m_view->viewport()->mapToGlobal(cell.topLeft()).y() - PopupHeight);
        // x is clamped so the right edge stays on screen, and qMax keeps the bounds in order when
        // the area is narrower than 256 pixels. y is then kept at or below the area's top.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - PopupWidth)));
        at.setY(qMax(area.top(), at.y()));
    }
    frame->move(at);
    m_popup = frame;
    frame->show();
    memo->setFocus();
}

bool TMemoPopupDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The view's keys, not an editor's: this column has no editor.
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool opens = key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier);
    const QModelIndex current = m_view->currentIndex();
    // Other keys, or no current cell, return false so the view handles the key as usual.
    if (!opens || !current.isValid())
        return false;
    // Opens on the first column this delegate serves, whichever column the current cell is in.
    for (int column = 0; column < m_view->model()->columnCount(); ++column) {
        if (m_view->itemDelegateForColumn(column) == this) {
            showPopup(current.siblingAtColumn(column));
            return true;
        }
    }
    return false;
}
