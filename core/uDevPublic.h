#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Dataset;
class QModelIndex;
class QTreeView;
class TGridView;

// Helpers for grid views and tree lists, above all for the tick column that
// every multi-selection list carries (batch actions work on the ticked rows).
// Column indexes are those of the grid model (see TGridView). Helpers that
// walk records walk every record of the dataset in record order, whatever the
// sorting and filtering; only GetCheckedValues walks the visible rows in
// display order.

// With more than one selected row, ticks every selected row; never unticks.
void CheckSelectedRows(TGridView* View, int CheckColumn);
// The header click: picture 1 ticks every row and shows 0; picture 0 unticks
// every row and shows 1.
void ToggleCheckColumn(TGridView* View, int Column);
// Sets the tick of every record, or with Keys only of the records whose value
// in KeyColumnIndex, as text, is in Keys (letter case ignored).
void SetCheckColumn(TGridView* View, int ColumnIndex, bool Value, const QStringList* Keys = nullptr,
                    int KeyColumnIndex = -1);
// Deletes every ticked record from the dataset (and its table), last record
// first, in one transaction. A record whose table row is already gone is
// simply dropped from the list.
void DeleteCheckedRows(TGridView* View, int CheckColumnIndex);

// One assignment of a batch change: a field and the value it takes.
struct TFieldValue {
    QString field;
    QVariant value;
};
// Gives every ticked record the values (fields matched without regard to
// case), last record first, in one transaction; the values are bound, never
// formatted into SQL, and each changed row is read back from the database.
// An unknown field changes nothing and throws std::invalid_argument.
void UpdateCheckedRows(TGridView* View, int CheckColumnIndex, const QList<TFieldValue>& Assignments);
// Adds Delta to ValueColumnIndex of every ticked record, last record first,
// in one transaction; no bounds apply and an empty value stays empty.
void IncCheckedRows(TGridView* View, int CheckColumnIndex, int ValueColumnIndex, int Delta);
// The values of ValueColumnIndex of the visible rows in display order. With
// OnlyChecked 1 only ticked rows with a value; otherwise every row (an empty
// value gives an empty text). The values are plain texts: SQL takes them as
// bound parameters (an IdList), never quoted into its text.
QStringList GetCheckedValues(TGridView* View, int CheckColumnIndex, int ValueColumnIndex, int OnlyChecked);
// The field's text of every record, first to last; leaves the dataset after
// its last record.
QStringList DataSetColumnToList(Dataset& DataSet, const QString& FieldName);

// Tree lists. A node's absolute index counts every node of the tree in tree
// order, collapsed or not.
inline constexpr int FindFromFirstNode = -1;
// Focuses the next node whose text in Column contains Text (letter case
// matters), expanding its parents. FromIndex FindFromFirstNode (or any
// negative value) searches from the first node; an absolute index searches
// after that node, so "find next" from a match at node 0 goes on past it.
// Nothing changes when Text is empty or nothing further matches.
void FindTreeListNode(QTreeView* TreeList, int Column, const QString& Text, int FromIndex);
// The absolute index of the focused node, or -1 when none is focused.
int FocusedTreeNodeIndex(QTreeView* TreeList);
// Every node in tree order (column 0 indexes).
QList<QModelIndex> TreeListNodes(QTreeView* TreeList);
// Asks "是否确认要删除当前记录?"; on yes removes the focused node with every
// node below it (deepest first) through the tree's model and returns true,
// also when no node was focused; on no returns false. Callers whose model
// writes to the database run it inside their transaction.
bool DeleteFocusedTreeNode(QTreeView* TreeList);
