/*
 * Wraps an item view over a dataset and translates between what the view shows and the dataset's
 * records. With a tick column, a TTickColumnModel sits in front of the dataset; a TGridProxyModel
 * sits in front of that, and the view shows the proxy. The helpers map view rows, which come after
 * filtering and sorting, to source rows through mapToSource. They map fields to columns shifted by
 * one when the tick column exists. The header handlers keep the sort indicator off the tick column
 * by restoring the last sort that was accepted.
 */
#include "core/uGridView.h"

#include "platform/db/Dataset.h"
#include "core/uGridAccessible.h"
#include "core/uGuard.h"
#include "core/uTickColumnModel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

TGridProxyModel::TGridProxyModel(int unsortableColumn, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_unsortableColumn(unsortableColumn)
{
    // -1 makes the text filter match against every column, not one key column.
    setFilterKeyColumn(-1);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void TGridProxyModel::setRecordFilter(std::function<bool(int)> filter)
{
    m_recordFilter = std::move(filter);
    // Re-runs filterAcceptsRow for every source row, so rows already shown are hidden or revealed
    // at once.
    invalidateFilter();
}

void TGridProxyModel::sort(int column, Qt::SortOrder order)
{
    // The column >= 0 test lets sort(-1) reach the base even when there is no tick column and
    // m_unsortableColumn is also -1; sort(-1) returns the rows to source order. A request for the
    // tick column is dropped and the current order stays.
    if (column >= 0 && column == m_unsortableColumn)
        return;
    QSortFilterProxyModel::sort(column, order);
}

void TGridProxyModel::setCaption(int column, const QString& caption)
{
    m_captions.insert(column, caption);
    // A second call for the same column replaces its caption; the signal makes the header repaint
    // that one section.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant TGridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display text is replaced; other roles and the vertical header come from the
    // base.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto it = m_captions.constFind(section);
        if (it != m_captions.constEnd())
            return it.value();
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void TGridProxyModel::setAccessibleText(int column, const QString& text)
{
    m_accessibleTexts.insert(column, text);
}

QVariant TGridProxyModel::data(const QModelIndex& index, int role) const
{
    // Only the accessible role is replaced, so the cell still draws its own value.
    if (role == Qt::AccessibleTextRole && index.isValid()) {
        const auto it = m_accessibleTexts.constFind(index.column());
        if (it != m_accessibleTexts.cend())
            return *it;
    }
    return QSortFilterProxyModel::data(index, role);
}

bool TGridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // A row the record filter refuses is hidden without trying the text filter; an accepted row
    // must still pass the base text filter over all columns.
    if (m_recordFilter && !m_recordFilter(sourceRow))
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

// Without a parent the helper is owned by the view and destroyed with it.
TGridView::TGridView(QAbstractItemView* view, Dataset* dataset, bool withTickColumn, QObject* parent)
    : QObject(parent ? parent : view)
    , m_view(view)
    , m_dataset(dataset)
{
    if (auto* table = qobject_cast<QTableView*>(view))
        UseGridAccessibility(table);
    if (withTickColumn) {
        m_tickModel = new TTickColumnModel(dataset, this);
        connect(m_tickModel, &TTickColumnModel::ticksChanged, this, &TGridView::ticksChanged);
    }
    // m_tickModel must already be set here, because tickColumn() reads it to give the proxy its
    // unsortable column, or -1.
    m_proxy = new TGridProxyModel(tickColumn(), this);
    // The cast gives both branches of the conditional one type; the tick model, when present,
    // stands between the proxy and the dataset.
    m_proxy->setSourceModel(m_tickModel ? static_cast<QAbstractItemModel*>(m_tickModel) : dataset);
    view->setModel(m_proxy);
    // Tab leaves the list for the next control; the arrow keys move within it.
    view->setTabKeyNavigation(false);
    if (auto* table = qobject_cast<QTableView*>(view)) {
        // The corner button selects every row.
        if (auto* corner = table->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
            corner->setAccessibleName(QStringLiteral("选择所有行"));
    }

    // A view that is neither a table nor a tree has no header, so no header wiring is done.
    if (QHeaderView* h = header()) {
        ConnectGuarded(h, &QHeaderView::sectionClicked, this, [this](int section) {
            if (section >= 0 && section == tickColumn())
                emit tickHeaderClicked();
        });
        // The tick column takes no sort indicator; the previous sort stays.
        // Until the user sorts, the rows stand in record order.
        h->setSortIndicator(-1, Qt::AscendingOrder);
        m_sortColumn = -1;
        m_sortOrder = Qt::AscendingOrder;
        // Example: the user sorts column 3 descending, then clicks the tick header. The header
        // moves its indicator to the tick column, and this handler puts it back to column 3
        // descending. Blocking the header's signals keeps this handler and other listeners from
        // reacting to that restore. The viewport is repainted so the restored arrow shows.
        ConnectGuarded(h, &QHeaderView::sortIndicatorChanged, this, [this, h](int section, Qt::SortOrder order) {
            if (section >= 0 && section == tickColumn()) {
                QSignalBlocker block(h);
                h->setSortIndicator(m_sortColumn, m_sortOrder);
                h->viewport()->update();
                return;
            }
            // Only sorts outside the tick column are remembered, as the state to restore.
            m_sortColumn = section;
            m_sortOrder = order;
        });
    }
}

int TGridView::tickColumn() const
{
    return m_tickModel ? TTickColumnModel::TickColumn : -1;
}

QHeaderView* TGridView::header() const
{
    // m_view is a QPointer, so after the view is destroyed this yields null and header() returns
    // nullptr.
    if (auto* table = qobject_cast<QTableView*>(m_view.data()))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(m_view.data()))
        return tree->header();
    return nullptr;
}

int TGridView::columnOfField(const QString& field) const
{
    const int index = m_dataset->fieldIndex(field);
    if (index < 0)
        return -1;
    // Example: a field at dataset index 2 is column 3 with a tick column and column 2 without one.
    return m_tickModel ? index + 1 : index;
}

void TGridView::setCaption(const QString& field, const QString& caption)
{
    const int column = columnOfField(field);
    if (column >= 0)
        m_proxy->setCaption(column, caption);
}

QString TGridView::fieldOfColumn(int column) const
{
    // The inverse of columnOfField: with a tick column, column 0 gives index -1, and so an empty
    // name, as any out-of-range column does.
    const int index = m_tickModel ? column - 1 : column;
    const QStringList fields = m_dataset->fieldNames();
    return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

int TGridView::visibleRowCount() const
{
    // Counts the rows left after filtering, not the dataset's records.
    return m_proxy->rowCount();
}

int TGridView::recordOfVisibleRow(int row) const
{
    // A row outside the proxy gives an invalid index, so the result is -1.
    return m_proxy->mapToSource(m_proxy->index(row, 0)).row();
}

int TGridView::recordOfIndex(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    // viewIndex must come from the proxy, which is the view's model.
    return m_proxy->mapToSource(viewIndex).row();
}

QList<int> TGridView::selectedRecords() const
{
    QList<int> records;
    if (!m_view || !m_view->selectionModel())
        return records;
    QList<int> rows;
    QSet<int> seen;
    // selectedIndexes lists every selected cell, so a row repeats once per selected column; the
    // set keeps each row once.
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes()) {
        if (!seen.contains(index.row())) {
            seen.insert(index.row());
            rows.append(index.row());
        }
    }
    // Sorting proxy rows gives display order. Example: the cells are in rows 5, 1, 5 and 3, giving
    // rows 1, 3, 5, each then mapped to its record.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        records.append(recordOfVisibleRow(row));
    return records;
}

bool TGridView::isTicked(int record) const
{
    return m_tickModel && m_tickModel->isTicked(record);
}

int TGridView::headerImage() const
{
    // Without a tick column, 1 is returned and setHeaderImage does nothing.
    return m_tickModel ? m_tickModel->headerImage() : 1;
}

void TGridView::setHeaderImage(int image)
{
    if (m_tickModel)
        m_tickModel->setHeaderImage(image);
}
