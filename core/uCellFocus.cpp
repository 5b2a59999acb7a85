#include "core/uCellFocus.h"

#include <QChildEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

namespace {

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TCellFocus::TCellFocus(QTableView* view, std::function<bool(int column)> focusable)
    : QObject(view)
    , m_view(view)
    , m_focusable(std::move(focusable))
{
    view->installEventFilter(this);
    // Editors are children of the viewport: their Enter is watched as they come.
    view->viewport()->installEventFilter(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { stayFocusable(current); });
}

bool TCellFocus::takesFocus(int column) const
{
    return !m_view->isColumnHidden(column) && m_focusable(column);
}

bool TCellFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                editor->installEventFilter(this);
        }
        return false;
    }
    if (!isEnter(event))
        return false;
    const QModelIndex current = m_view->currentIndex();
    if (watched == m_view) {
        // An editor's own Enter reaches the view too once the editor has used it.
        if (!current.isValid() || m_view->indexWidget(current))
            return false;
        moveOnFrom(current);
        return true;
    }
    // In an editor: its delegate posts the text and closes it on a queued call;
    // the move is queued behind it.
    QTimer::singleShot(0, this, [this, from = QPersistentModelIndex(current)] { moveOnFrom(from); });
    return false;
}

void TCellFocus::moveOnFrom(const QPersistentModelIndex& from)
{
    const QAbstractItemModel* model = m_view->model();
    if (!from.isValid() || !model)
        return;
    const QHeaderView* header = m_view->horizontalHeader();
    int row = from.row();
    int visual = header->visualIndex(from.column());
    while (true) {
        if (++visual >= header->count()) {
            if (row + 1 >= model->rowCount())
                return; // the last cell keeps the focus
            ++row;
            visual = 0;
        }
        const int column = header->logicalIndex(visual);
        if (takesFocus(column)) {
            m_view->setCurrentIndex(model->index(row, column));
            return;
        }
    }
}

void TCellFocus::stayFocusable(const QModelIndex& current)
{
    if (!current.isValid() || takesFocus(current.column()))
        return;
    const QHeaderView* header = m_view->horizontalHeader();
    const int at = header->visualIndex(current.column());
    // The nearest on the left first: the refused column is then never a dead end
    // for the arrow keys.
    for (int distance = 1; distance < header->count(); ++distance) {
        for (const int visual : {at - distance, at + distance}) {
            if (visual < 0 || visual >= header->count())
                continue;
            const int column = header->logicalIndex(visual);
            if (takesFocus(column)) {
                m_view->selectionModel()->setCurrentIndex(current.sibling(current.row(), column),
                                                         QItemSelectionModel::NoUpdate);
                return;
            }
        }
    }
}
