#pragma once

#include <QTreeView>

class Dataset;
class TPackTreeModel;

// A directory tree bound to a dataset of tb_pack rows (see TPackTreeModel).
// The focused node and the dataset's current row follow each other, as in a
// data-aware tree list: focusing a node moves the dataset, and moving the
// dataset (locate, append and post) focuses its node, opening its parents.
// Directories can be dragged onto one another.
class TDBTreeList : public QTreeView {
    Q_OBJECT
public:
    explicit TDBTreeList(QWidget* parent = nullptr);

    TPackTreeModel* treeModel() const { return m_model; }
    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    // Every node, expanded or not.
    int nodeCount() const;
    // The id of the focused directory, or empty.
    QString focusedId() const;

protected:
    // The drop stores the move; unlike a plain item view nothing is removed
    // from the source afterwards.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void followDataset();
    void moveDataset(const QModelIndex& current);

    TPackTreeModel* m_model;
    bool m_following = false;
};
