/*
 * Commits an open cell editor to its model through the view's own slots, and does so for every
 * item view of a window about to close, through an event filter on the application.
 */
#include "core/uCellEditor.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QEvent>

bool CommitCellEditor(QAbstractItemView* view)
{
    if (!view)
        return false;
    QWidget* editor = view->indexWidget(view->currentIndex());
    if (!editor)
        return false;
    // Both are protected slots of the view.
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
    // commitData runs first so the text reaches the model before closeEditor destroys the editor;
    // NoHint ends editing without moving to another cell.
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    return true;
}

bool TCommitEditorsOnClose::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        CommitCellEditor(view);
    // Always false, so the Close event still reaches the window, which may refuse it; the edits
    // are committed either way.
    return false;
}
