/*
 * Keeps a tree view's focused node and a dataset's current record in step, through the tree model.
 * A change of the selection model's current index calls moveDataset, which sets the dataset's
 * record number. The dataset's currentRowChanged, the model's reset and its layout changes call
 * followDataset, which expands the parents, focuses the node and scrolls to it. m_following stops
 * the focus change made there from being written back to the dataset.
 */
#include "questionbank/uDBTreeList.h"

#include "platform/db/Dataset.h"
#include "core/uGuard.h"
#include "questionbank/uPackTreeModel.h"

#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>

TDBTreeList::TDBTreeList(QWidget* parent)
    : QTreeView(parent)
    , m_model(new TPackTreeModel(this))
{
    setModel(m_model);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    ConnectGuarded(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { moveDataset(current); });
    ConnectGuarded(m_model, &QAbstractItemModel::modelReset, this, &TDBTreeList::followDataset);
    ConnectGuarded(m_model, &QAbstractItemModel::layoutChanged, this, &TDBTreeList::followDataset);
}

void TDBTreeList::setDataset(Dataset* dataset)
{
    // Only this view's connections to the old dataset are cut, so it no longer follows a dataset
    // it has let go.
    if (Dataset* old = m_model->dataset())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataset(dataset);
    if (dataset)
        ConnectGuarded(dataset, &Dataset::currentRowChanged, this, &TDBTreeList::followDataset);
    // The new dataset's current record is focused at once rather than on its next move.
    followDataset();
}

Dataset* TDBTreeList::dataset() const
{
    return m_model->dataset();
}

int TDBTreeList::nodeCount() const
{
    return m_model->nodeCount();
}

QString TDBTreeList::focusedId() const
{
    return m_model->idOf(currentIndex());
}

void TDBTreeList::followDataset()
{
    Dataset* ds = m_model->dataset();
    if (!ds || !ds->isOpen() || ds->controlsDisabled())
        return;
    const QModelIndex index = m_model->indexOfRecord(ds->recNo());
    // When the node already has focus, nothing is set, so currentChanged is not raised again.
    if (!index.isValid() || index == currentIndex())
        return;
    // The flag is on while setCurrentIndex raises currentChanged, so moveDataset returns at once
    // instead of moving the dataset.
    m_following = true;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(index);
    scrollTo(index);
    m_following = false;
}

void TDBTreeList::moveDataset(const QModelIndex& current)
{
    Dataset* ds = m_model->dataset();
    if (m_following || !ds || !ds->isOpen())
        return;
    const int record = m_model->recordOf(current);
    // A negative record, or the record already current, leaves the dataset where it is.
    if (record >= 0 && record != ds->recNo())
        ds->setRecNo(record);
}

void TDBTreeList::startDrag(Qt::DropActions)
{
    QModelIndexList indexes;
    // Only selected indexes the model flags as draggable are packed. If the model gives no mime
    // data, no drag starts, and move is the only action offered.
    for (const QModelIndex& index : selectedIndexes()) {
        if (m_model->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    }
    QMimeData* data = m_model->mimeData(indexes);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}
