/*
 * Implements the tick-column batch helpers and the tree-list helpers. Each grid helper first
 * checks that the given column is the view's tick column. It then collects record numbers from the
 * dataset and either hands them to the tick model or runs its writes through inBatch. inBatch
 * wraps the writes in one transaction on the dataset's connection; on failure it cancels, re-reads
 * and rethrows. The tree helpers flatten the model depth-first from the view's root index, and
 * positions in that list are the absolute node indexes that the find and focus functions use.
 */
#include "core/uDevPublic.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlTransaction.h"
#include "core/uDialogs.h"
#include "core/uGridView.h"
#include "core/uTickColumnModel.h"
#include "core/uWinPublic.h"

#include <QPersistentModelIndex>
#include <QTreeView>
#include <stdexcept>

namespace {

// Called first by every grid helper, so a wrong column throws std::invalid_argument before
// anything is read or changed.
void requireTickColumn(TGridView* view, int column)
{
    if (!view->hasTickColumn() || column != view->tickColumn())
        throw std::invalid_argument(QStringLiteral("第 %1 列不是勾选列。").arg(column).toStdString());
}

// Maps a grid column to its dataset field; a column with no field throws instead of letting a
// later read use an empty name.
QString requireField(TGridView* view, int column)
{
    const QString field = view->fieldOfColumn(column);
    if (field.isEmpty())
        throw std::invalid_argument(QStringLiteral("第 %1 列不是数据列。").arg(column).toStdString());
    return field;
}

// An invalid QVariant and a null one both count as empty, so a missing value and SQL NULL are
// treated alike.
bool isEmptyValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// The ticked records, last first.
QList<int> tickedRecordsDescending(TGridView* view)
{
    // Record numbers go from high to low. If removing a record renumbers the ones after it, the
    // records still to visit keep their numbers. For example, with records 2 and 5 ticked,
    // deleting 5 first leaves 2 where it was.
    QList<int> records;
    for (int r = view->dataset()->recordCount() - 1; r >= 0; --r)
        if (view->isTicked(r))
            records.append(r);
    return records;
}

// Runs the writes of one batch in one transaction. On failure the database
// rolls back and the records are read again, so the list shows what is
// stored; the current record is kept by key when it still exists.
template <class Work>
void inBatch(Dataset* ds, Work work)
{
    const QString keyField = ds->keyField();
    // Taken before the work runs, because the work moves the record pointer with setRecNo. With no
    // current record or no key field it stays invalid, and no locate happens afterwards.
    const QVariant currentKey = ds->recNo() >= 0 && ds->hasField(keyField) ? ds->value(keyField) : QVariant();
    SqlConnection* connection = ds->connection();
    try {
        // Without a connection the steps run unwrapped, so the writes done before a failure stay;
        // the catch still cancels and re-reads.
        if (connection) {
            SqlTransaction transaction(*connection);
            work();
            transaction.commit();
        } else {
            work();
        }
    } catch (...) {
        // Drops any edit or insert that the failing step left open, before refresh reads the
        // stored rows.
        ds->cancel();
        try {
            ds->refresh();
        } catch (...) {
            // The first error is the one to report.
        }
        // Rethrows the original exception; locate is skipped, so the current record is whatever
        // refresh leaves.
        throw;
    }
    // Only after success, back to the remembered record by its key.
    if (!isEmptyValue(currentKey))
        ds->locate(keyField, currentKey);
}

} // namespace

// With one selected row or none nothing changes, and selected rows are never unticked here.
void CheckSelectedRows(TGridView* View, int CheckColumn)
{
    requireTickColumn(View, CheckColumn);
    const QList<int> records = View->selectedRecords();
    if (records.size() > 1)
        View->tickModel()->setTickedRecords(records, true);
}

void ToggleCheckColumn(TGridView* View, int Column)
{
    requireTickColumn(View, Column);
    // Any picture other than 0 is handled like 1.
    if (View->headerImage() == 0) {
        SetCheckColumn(View, Column, false);
        View->setHeaderImage(1);
    } else {
        SetCheckColumn(View, Column, true);
        View->setHeaderImage(0);
    }
}

// Only the matched records are set to Value; with Keys, every other record keeps its tick. Passing
// Keys without a data column for KeyColumnIndex throws.
void SetCheckColumn(TGridView* View, int ColumnIndex, bool Value, const QStringList* Keys, int KeyColumnIndex)
{
    requireTickColumn(View, ColumnIndex);
    Dataset* ds = View->dataset();
    const QString keyField = Keys ? requireField(View, KeyColumnIndex) : QString();
    QList<int> records;
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (Keys) {
            const QVariant key = ds->valueAt(r, keyField);
            // A null key compares as empty text, so an empty entry in Keys matches records without
            // a key.
            if (!Keys->contains(isEmptyValue(key) ? QString() : key.toString(), Qt::CaseInsensitive))
                continue;
        }
        records.append(r);
    }
    View->tickModel()->setTickedRecords(records, Value);
}

void DeleteCheckedRows(TGridView* View, int CheckColumnIndex)
{
    requireTickColumn(View, CheckColumnIndex);
    Dataset* ds = View->dataset();
    const QList<int> records = tickedRecordsDescending(View);
    if (records.isEmpty())
        return;
    // Captured before the batch so that the catch can re-tick the restored rows by key.
    const QVariantList ticked = ds->tickedKeys();
    try {
        inBatch(ds, [&]() {
            for (int r : records) {
                ds->setRecNo(r);
                ds->deleteRecord();
            }
        });
    } catch (...) {
        // The rows are back; so are their ticks.
        for (const QVariant& key : ticked)
            ds->setTicked(key, true);
        throw;
    }
    // Reached only after a successful batch; a failure leaves through the rethrow above.
    emit View->tickModel()->ticksChanged();
}

void UpdateCheckedRows(TGridView* View, int CheckColumnIndex, const QList<TFieldValue>& Assignments)
{
    requireTickColumn(View, CheckColumnIndex);
    Dataset* ds = View->dataset();
    QStringList fields;
    // Every field is checked before any write, so one unknown name changes nothing. The stored
    // name is the dataset's own spelling from fieldOfColumn.
    for (const TFieldValue& a : Assignments) {
        const int column = View->columnOfField(a.field);
        if (column < 0)
            throw std::invalid_argument(QStringLiteral("列表中没有字段 %1。").arg(a.field).toStdString());
        fields.append(View->fieldOfColumn(column));
    }
    const QList<int> records = tickedRecordsDescending(View);
    // An empty Assignments list is still validated, then writes nothing.
    if (records.isEmpty() || Assignments.isEmpty())
        return;
    inBatch(ds, [&]() {
        for (int r : records) {
            ds->setRecNo(r);
            ds->edit();
            for (int i = 0; i < Assignments.size(); ++i)
                ds->setValue(fields.at(i), Assignments.at(i).value);
            ds->post();
            // What the column keeps of the value (its type) is what is shown.
            ds->refreshRecord();
        }
    });
}

void IncCheckedRows(TGridView* View, int CheckColumnIndex, int ValueColumnIndex, int Delta)
{
    requireTickColumn(View, CheckColumnIndex);
    Dataset* ds = View->dataset();
    const QString field = requireField(View, ValueColumnIndex);
    const QList<int> records = tickedRecordsDescending(View);
    if (records.isEmpty())
        return;
    inBatch(ds, [&]() {
        for (int r : records) {
            // Read by record number before moving there; an empty value is skipped, so NULL stays
            // NULL.
            const QVariant value = ds->valueAt(r, field);
            if (isEmptyValue(value))
                continue;
            QVariant changed;
            // A double is increased as a double. Every other type goes through toLongLong, so the
            // text "12" with Delta 1 becomes 13. A value such as "abc" throws, and inBatch then
            // undoes the records already changed.
            if (value.typeId() == QMetaType::Double) {
                changed = value.toDouble() + Delta;
            } else {
                bool ok = false;
                const qint64 number = value.toLongLong(&ok);
                if (!ok)
                    throw std::invalid_argument(
                        QStringLiteral("字段 %1 的值“%2”不是数字。").arg(field, value.toString()).toStdString());
                changed = number + Delta;
            }
            ds->setRecNo(r);
            ds->edit();
            ds->setValue(field, changed);
            ds->post();
        }
    });
}

QStringList GetCheckedValues(TGridView* View, int CheckColumnIndex, int ValueColumnIndex, int OnlyChecked)
{
    // Only with OnlyChecked 1 is CheckColumnIndex checked; any other value ignores it.
    if (OnlyChecked == 1)
        requireTickColumn(View, CheckColumnIndex);
    Dataset* ds = View->dataset();
    const QString field = requireField(View, ValueColumnIndex);
    QStringList values;
    for (int row = 0; row < View->visibleRowCount(); ++row) {
        const int record = View->recordOfVisibleRow(row);
        const QVariant value = ds->valueAt(record, field);
        // With OnlyChecked 1, a ticked row with an empty value is left out as well.
        if (OnlyChecked == 1 && (isEmptyValue(value) || !View->isTicked(record)))
            continue;
        values.append(isEmptyValue(value) ? QString() : value.toString());
    }
    return values;
}

QStringList DataSetColumnToList(Dataset& DataSet, const QString& FieldName)
{
    QStringList values;
    // Always starts at the first record, whatever the current one. An empty dataset is at eof at
    // once and gives an empty list.
    DataSet.first();
    while (!DataSet.eof()) {
        values.append(DataSet.text(FieldName));
        DataSet.next();
    }
    return values;
}

namespace {

// Pre-order, column 0 only. With A (child A1) and B under the parent, the list is A, A1, B, so A1
// has index 1.
void collectNodes(const QAbstractItemModel* model, const QModelIndex& parent, QList<QModelIndex>& nodes)
{
    const int rows = model->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex node = model->index(r, 0, parent);
        nodes.append(node);
        collectNodes(model, node, nodes);
    }
}

// Removes the children last first, recursively, so every descendant goes before its parent.
// Persistent indexes stay valid while rows shift. If the model refuses a removal, this throws;
// rows already removed stay removed.
void removeNodeWithChildren(QAbstractItemModel* model, const QPersistentModelIndex& node)
{
    while (model->rowCount(node) > 0) {
        const QPersistentModelIndex child = model->index(model->rowCount(node) - 1, 0, node);
        removeNodeWithChildren(model, child);
    }
    if (!model->removeRow(node.row(), node.parent()))
        throw std::runtime_error("树节点无法删除。");
}

} // namespace

QList<QModelIndex> TreeListNodes(QTreeView* TreeList)
{
    QList<QModelIndex> nodes;
    // Starts at rootIndex, so a view showing a subtree lists only that subtree; with no model the
    // list is empty.
    if (TreeList->model())
        collectNodes(TreeList->model(), TreeList->rootIndex(), nodes);
    return nodes;
}

int FocusedTreeNodeIndex(QTreeView* TreeList)
{
    const QModelIndex current = TreeList->currentIndex();
    if (!current.isValid())
        return -1;
    // The focused index may be in any column, but the list holds column-0 indexes. A current node
    // outside the root's subtree gives -1 from indexOf.
    return int(TreeListNodes(TreeList).indexOf(current.siblingAtColumn(0)));
}

void FindTreeListNode(QTreeView* TreeList, int Column, const QString& Text, int FromIndex)
{
    if (Text.isEmpty() || !TreeList->model())
        return;
    const QList<QModelIndex> nodes = TreeListNodes(TreeList);
    // FromIndex 0 starts the search at node 1, so "find next" goes past the previous match.
    const int start = FromIndex < 0 ? 0 : FromIndex + 1;
    for (int i = start; i < nodes.size(); ++i) {
        const QModelIndex node = nodes.at(i);
        if (!node.siblingAtColumn(Column).data(Qt::DisplayRole).toString().contains(Text, Qt::CaseSensitive))
            continue;
        // Expands each ancestor up to, but not including, the view's root.
        for (QModelIndex p = node.parent(); p.isValid() && p != TreeList->rootIndex(); p = p.parent())
            TreeList->expand(p);
        TreeList->setCurrentIndex(node);
        TreeList->scrollTo(node);
        return;
    }
}

bool DeleteFocusedTreeNode(QTreeView* TreeList)
{
    // Asks before looking for a node, so yes with nothing focused still returns true.
    if (ShowConfirm(QStringLiteral("是否确认要删除当前记录?")) != DialogService::mrYes)
        return false;
    const QModelIndex current = TreeList->currentIndex();
    if (!current.isValid() || !TreeList->model())
        return true;
    removeNodeWithChildren(TreeList->model(), QPersistentModelIndex(current.siblingAtColumn(0)));
    return true;
}
