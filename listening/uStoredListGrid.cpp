/*
 * Builds the stored-list table over a dataset and keeps the two in step. SetUpStoredListGrid puts
 * a TEssayListModel on the view and installs the row-button delegate and the memo pop-up delegate
 * for their columns. It sets starting widths and font-based minimum widths on a TColumnFitter. Row
 * buttons, the row menu and double clicks all pass through chooseRow before the chosen action
 * runs. The current row travels both ways: the view's current row moves the dataset's record, and
 * the dataset's current row, a model reset or inserted rows move the view's. TakeStoredListLayout
 * is called after a saved layout has been applied.
 */
#include "listening/uStoredListGrid.h"

#include "core/uColumnFit.h"
#include "listening/uEssayListModel.h"
#include "listening/uMemoPopup.h"
#include "listening/uRowButtonsDelegate.h"
#include "platform/db/Dataset.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

// Makes the grid's row the dataset's current record.
void chooseRow(Dataset* dataset, int row)
{
    // Skips a closed dataset, a row outside 0..recordCount()-1 and a row that is already current.
    // The last case lets the view-to-dataset and dataset-to-view links answer each other without
    // setting the record again.
    if (dataset->isOpen() && row >= 0 && row < dataset->recordCount() && dataset->recNo() != row)
        dataset->setRecNo(row);
}

} // namespace

TStoredListGrid SetUpStoredListGrid(QTableView* view, Dataset* dataset, const QList<QAction*>& rowActions)
{
    TStoredListGrid grid;
    // Tab leaves the list; one row at a time is chosen, so the corner has nothing to select.
    view->setTabKeyNavigation(false);
    view->setCornerButtonEnabled(false);
    grid.model = new TEssayListModel(dataset, view);
    view->setModel(grid.model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->setDefaultSectionSize(26);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setFixedWidth(14);
    view->horizontalHeader()->setFixedHeight(32);

    grid.buttons = new TRowButtonsDelegate(TEssayListModel::ButtonCaptions(), view);
    view->setItemDelegateForColumn(TEssayListModel::ColButtons, grid.buttons);
    // A click first makes its row the dataset's current record, so the action works on that row.
    // Button n runs rowActions[n]; an index with no action gets null from value() and does
    // nothing.
    QObject::connect(grid.buttons, &TRowButtonsDelegate::buttonClicked, view, [dataset, rowActions](int button, int row) {
        chooseRow(dataset, row);
        if (QAction* action = rowActions.value(button))
            action->trigger();
    });
    grid.contentPopup = new TMemoPopupDelegate(view);
    view->setItemDelegateForColumn(TEssayListModel::ColContent, grid.contentPopup);

    // The grid's own widths; the columns fill the grid in these proportions.
    const std::pair<int, int> widths[] = {{TEssayListModel::ColXH, 20}, {TEssayListModel::ColInsDate, 67},
        {TEssayListModel::ColTitle, 149}, {TEssayListModel::ColContent, 64}, {TEssayListModel::ColRemark, 97},
        {TEssayListModel::ColButtons, 28}};
    for (const auto& [column, width] : widths)
        view->setColumnWidth(column, width);
    view->setColumnHidden(TEssayListModel::ColId, true);
    view->setColumnHidden(TEssayListModel::ColRemark, true);
    // Minimum widths follow the view's font: the number column fits "999" plus 10 pixels, the date
    // column a "0000-00-00" shaped text plus 12, the title twice the width of its caption text,
    // and the content column its caption plus 28.
    grid.fitter = new TColumnFitter(view);
    const QFontMetrics metrics = view->fontMetrics();
    grid.fitter->setMinimumWidth(TEssayListModel::ColXH, metrics.horizontalAdvance(QStringLiteral("999")) + 10);
    grid.fitter->setMinimumWidth(TEssayListModel::ColInsDate, metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + 12);
    grid.fitter->setMinimumWidth(TEssayListModel::ColTitle, metrics.horizontalAdvance(QStringLiteral("标题")) * 2);
    grid.fitter->setMinimumWidth(TEssayListModel::ColContent, metrics.horizontalAdvance(QStringLiteral("内容")) + 28);
    // The button delegate's size hint is asked with an option that carries only the view's font
    // metrics and an empty index; 6 pixels of margin are added to it.
    QStyleOptionViewItem buttonOption;
    buttonOption.fontMetrics = metrics;
    grid.fitter->setMinimumWidth(TEssayListModel::ColButtons, grid.buttons->sizeHint(buttonOption, {}).width() + 6);

    // The callback handed to the row menu makes the row current the same way before one of the
    // actions runs.
    AddRowButtonsMenu(view, rowActions, [dataset](int row) { chooseRow(dataset, row); });
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [dataset, rowActions](const QModelIndex& index) {
        // A double click on the button column is left to the buttons, and with no actions there is
        // nothing to run. Otherwise the first action runs on the clicked row.
        if (index.column() == TEssayListModel::ColButtons || rowActions.isEmpty())
            return;
        chooseRow(dataset, index.row());
        rowActions.first()->trigger(); // "打开" is the row's default button
    });
    // Moving the view's current row, by mouse or keys, moves the dataset's record. An invalid
    // index (no current row) changes nothing.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
        [dataset](const QModelIndex& current) {
            if (current.isValid())
                chooseRow(dataset, current.row());
        });
    // A row the dataset makes current (a new one, one after a reload) is the
    // one the grid shows chosen.
    const auto showCurrent = [view, model = grid.model, dataset] {
        // A record number outside the model's rows, such as -1 on an empty dataset, is ignored.
        const int row = dataset->recNo();
        if (row < 0 || row >= model->rowCount())
            return;
        // The view is moved only when its row differs. The currentRowChanged it then fires reaches
        // chooseRow, which finds recNo already equal and stops there.
        if (view->currentIndex().row() != row)
            view->setCurrentIndex(model->index(row, TEssayListModel::ColInsDate));
    };
    // Besides the dataset's own signal, a model reset and inserted rows re-run showCurrent, so the
    // chosen row is shown again once the model's rows have changed.
    QObject::connect(dataset, &Dataset::currentRowChanged, view, showCurrent);
    QObject::connect(grid.model, &QAbstractItemModel::modelReset, view, showCurrent);
    QObject::connect(grid.model, &QAbstractItemModel::rowsInserted, view, showCurrent);
    return grid;
}

void TakeStoredListLayout(const TStoredListGrid& grid, QTableView* view)
{
    // The id and the remark are never offered, whatever an older layout says.
    view->setColumnHidden(TEssayListModel::ColId, true);
    // The columns are hidden again first; the fitter then takes the widths the layout left on the
    // view as the proportions to keep.
    view->setColumnHidden(TEssayListModel::ColRemark, true);
    grid.fitter->takeWeights();
}
