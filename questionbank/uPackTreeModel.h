#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/db/Dataset.h"

// The directories of one category (rows of tb_pack in a dataset) as a tree:
// key `id`, parent key `PID`, "-1" at the top; one column showing `title`.
// Children keep the dataset's record order. A directory whose parent is
// missing, or that stored data would put inside its own subtree, shows at the
// top level so that it is never lost from sight.
//
// Dragging a directory onto another makes it that directory's child (onto the
// empty area: a top-level directory) and stores the new parent at once. A
// drop onto the directory itself or anywhere below it is refused.
class TPackTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr char MimeType[] = "application/x-tolvarn-pack-ids";
    static QString rootValue() { return QStringLiteral("-1"); }

    explicit TPackTreeModel(QObject* parent = nullptr);
    ~TPackTreeModel() override;

    // nullptr shows nothing. The model follows every change of the dataset.
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }

    QString idOf(const QModelIndex& index) const;
    int recordOf(const QModelIndex& index) const; // -1 for none
    QModelIndex indexOfId(const QString& id) const;
    QModelIndex indexOfRecord(int record) const;
    int nodeCount() const { return int(m_byId.size()); }

    // Whether giving the directory that parent would put it inside itself.
    // An unknown directory or parent counts as refused.
    bool wouldCycle(const QString& id, const QString& newParentId) const;
    // Stores the new parent; false, and nothing changed, when refused.
    bool moveNode(const QString& id, const QString& newParentId);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A title edited in place is stored at once.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Deletes those directories and every directory below them from the
    // dataset, and so from tb_pack, all or none; the questions filed under
    // them stay. The tree follows the dataset as it follows any change.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    struct Node {
        QString id;
        int record = -1;
        Node* parent = nullptr;
        std::vector<Node*> children;
    };
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* node, int column = 0) const;
    int rowOf(const Node* node) const;
    static QStringList droppedIds(const QMimeData* data);
    QString parentIdOf(const QModelIndex& dropParent) const;
    // Runs writes to the dataset in one transaction; on failure the rows in
    // memory are read again, since the rollback undid what they show.
    template <class Writes>
    void storeAllOrNone(Writes writes);
    void rebuild();
    // Rebuilds and moves persistent indexes (current node, expanded nodes,
    // selection) to the nodes with the same ids.
    void relayout();
    void datasetAboutToReset();
    void datasetReset();

    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    std::vector<std::unique_ptr<Node>> m_nodes;
    QHash<QString, Node*> m_byId;
    QHash<int, Node*> m_byRecord;
    Node m_root;
    bool m_resetting = false;
};
