#pragma once

#include <QList>

class QTableView;

// Keeps a grid's columns fitted to its width, as the lists that must show
// every column at any window size want it: the shown columns share the width
// in proportion to their own widths (so a stored layout keeps its proportions
// in a smaller window); the fixed columns (tick boxes, row buttons) keep theirs.
// When the user drags a column's edge, the columns right of it give or take
// the difference.
void FitColumnsToWidth(QTableView* grid, const QList<int>& fixedColumns = {});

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
