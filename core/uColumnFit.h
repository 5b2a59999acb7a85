#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTableView;

// Keeps a grid's columns fitted to its width, as the lists that must show
// every column at any window size want it: the shown columns share the width
// in proportion to their own widths (so a stored layout keeps its proportions
// in a smaller window); the fixed columns (tick boxes, row buttons) keep theirs.
// When the user drags a column's edge, the columns right of it give or take
// the difference.
// `least`, when given, is the least width of a logical column (0: the
// header's own least), for columns whose text must not be cut.
void FitColumnsToWidth(QTableView* grid, const QList<int>& fixedColumns = {},
    std::function<int(int logical)> least = {});

// The widths a fitted grid gives its columns: each of `widths` (in visual
// order, 0 for a hidden column) scaled so that the flexible ones fill `room`
// with what the fixed ones leave, none below `least`. A flexible column at an
// index below `keepBefore` keeps its width (the columns left of an edge the
// user drags), unless the others would fall below `least`.
QList<int> FittedColumnWidths(const QList<int>& widths, const QList<bool>& fixed, int room, int least,
    int keepBefore = 0);
// The same with a least width for each column (in the order of `widths`), for
// lists whose columns hold buttons or dates that must not be cut.
QList<int> FittedColumnWidths(const QList<int>& widths, const QList<bool>& fixed, int room,
    const QList<int>& least, int keepBefore = 0);

// Keeps the shown columns of a grid filling its width ("automatic column
// widths"), in proportion to their weights: at first the widths the grid was
// given, later those a user drags or a stored layout sets. Each column keeps
// its minimum, so a narrow grid scrolls rather than cuts its buttons (where
// FitColumnsToWidth never scrolls).
class TColumnFitter : public QObject {
    Q_OBJECT
public:
    explicit TColumnFitter(QTableView* view);

    void setMinimumWidth(int column, int width);
    // The current widths become the weights (after a stored layout is read).
    void takeWeights();
    // The width the shown columns need at least, with the row indicator and frame.
    int minimumGridWidth() const;
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTableView> m_view;
    QList<int> m_weights;
    QList<int> m_minimums;
    bool m_fitting = false;
};
