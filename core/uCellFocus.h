#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <functional>

class QTableView;

// Which cells of a grid take the focus, and where Enter goes: on to the next
// cell of the row, from the row's last cell to the first of the next row, also
// out of an open editor, whose text is posted first. Hidden columns and those
// the predicate refuses are passed over; a click or an arrow key that lands on
// a refused column focuses the nearest cell of that row that takes the focus.
class TCellFocus : public QObject {
public:
    TCellFocus(QTableView* view, std::function<bool(int column)> focusable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takesFocus(int column) const;
    void moveOnFrom(const QPersistentModelIndex& from);
    void stayFocusable(const QModelIndex& current);

    QTableView* m_view;
    std::function<bool(int column)> m_focusable;
};
