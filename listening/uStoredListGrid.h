#pragma once

#include <QList>

class Dataset;
class QAction;
class QTableView;
class TColumnFitter;
class TEssayListModel;
class TMemoPopupDelegate;
class TRowButtonsDelegate;

// The grid of stored lists that the quick-dictation and short-essay modules
// show alike: the columns of TEssayListModel with their captions and widths,
// rows 26 high under a 32-high header, "内容" as a memo pop-up, the row
// buttons, and the widths kept filling the grid.
struct TStoredListGrid {
    TEssayListModel* model = nullptr;
    TRowButtonsDelegate* buttons = nullptr;
    TMemoPopupDelegate* contentPopup = nullptr;
    TColumnFitter* fitter = nullptr;
};

// Sets the grid up over the dataset. rowActions are "打开", "追加" and
// "删除": a row's button, its menu (Shift+F10, a right click) and a double
// click (on "打开") run them on that row. The dataset's current row is the
// grid's current row, both ways, so that what the pupil sees chosen is what
// the actions work on.
TStoredListGrid SetUpStoredListGrid(QTableView* view, Dataset* dataset, const QList<QAction*>& rowActions);

// After a stored layout was read: the id and remark stay hidden, and the
// widths it holds become the proportions the columns keep.
void TakeStoredListLayout(const TStoredListGrid& grid, QTableView* view);
