/*
 * Shows a flat dataset of rows with an id, a parent id and a title as a one-column tree, and
 * writes moves, renames and deletions back to it. rebuild makes one Node per distinct non-empty
 * id, links each node to its parent or the root, and lifts any ring of parents to the top level.
 * relayout runs rebuild on every row or data change and keeps persistent indexes by id; dataset
 * resets are wrapped in a model reset. Drag and drop carries ids as newline-separated text. Drops
 * change the parent field and removals delete whole subtrees, each batch in one transaction that
 * is committed only on success and otherwise followed by a refresh.
 */
#include "questionbank/uPackTreeModel.h"

#include "core/uWinPublic.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlTransaction.h"

#include <QMimeData>
#include <QSet>

namespace {

const QString IdField = QStringLiteral("id");
const QString ParentField = QStringLiteral("PID");
const QString TitleField = QStringLiteral("title");

} // namespace

TPackTreeModel::TPackTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

TPackTreeModel::~TPackTreeModel() = default;

void TPackTreeModel::setDataset(Dataset* dataset)
{
    // The old dataset is disconnected inside the reset, so nothing it signals can reach a
    // half-built tree.
    beginResetModel();
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    // Clears a reset flag left over from the previous dataset, which would otherwise keep blocking
    // relayout.
    m_resetting = false;
    if (dataset) {
        m_connections << connect(dataset, &QAbstractItemModel::modelAboutToBeReset, this,
                                 &TPackTreeModel::datasetAboutToReset);
        m_connections << connect(dataset, &QAbstractItemModel::modelReset, this, &TPackTreeModel::datasetReset);
        // Row and data changes rebuild through relayout, except between the dataset's
        // about-to-reset and reset signals, when the model is already inside a reset.
        const auto changed = [this] {
            if (!m_resetting)
                relayout();
        };
        m_connections << connect(dataset, &QAbstractItemModel::rowsInserted, this, changed);
        m_connections << connect(dataset, &QAbstractItemModel::rowsRemoved, this, changed);
        m_connections << connect(dataset, &QAbstractItemModel::dataChanged, this, changed);
        m_connections << connect(dataset, &QAbstractItemModel::layoutChanged, this, changed);
        // When the dataset is destroyed, the model drops it and becomes empty.
        m_connections << connect(dataset, &QObject::destroyed, this, [this] { setDataset(nullptr); });
    }
    rebuild();
    endResetModel();
}

// Begins this model's reset only once. The flag tells datasetReset that a begin is already
// pending.
void TPackTreeModel::datasetAboutToReset()
{
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void TPackTreeModel::datasetReset()
{
    // A reset that arrives without an about-to-reset signal still gets a matching begin and end
    // pair.
    if (!m_resetting)
        beginResetModel();
    rebuild();
    m_resetting = false;
    endResetModel();
}

void TPackTreeModel::rebuild()
{
    m_nodes.clear();
    m_byId.clear();
    m_byRecord.clear();
    m_root.children.clear();
    // With no open dataset or no id field the tree is empty. Without a PID field, every row hangs
    // on the root.
    if (!m_dataset || !m_dataset->isOpen() || !m_dataset->hasField(IdField))
        return;
    const bool hasParent = m_dataset->hasField(ParentField);
    const int count = m_dataset->rowCount();
    std::vector<QString> parents;
    for (int r = 0; r < count; ++r) {
        const QVariant id = m_dataset->valueAt(r, IdField);
        // A row being appended has no id yet.
        if (id.isNull() || id.toString().isEmpty() || m_byId.contains(id.toString()))
            continue;
        auto node = std::make_unique<Node>();
        node->id = id.toString();
        node->record = r;
        m_byId.insert(node->id, node.get());
        m_byRecord.insert(r, node.get());
        // Parent ids are kept aside because a parent row may come later in the dataset; the second
        // pass links them. Only the first row with a given id enters the tree, and later
        // duplicates are skipped.
        parents.push_back(hasParent ? m_dataset->valueAt(r, ParentField).toString() : rootValue());
        m_nodes.push_back(std::move(node));
    }
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        Node* node = m_nodes[i].get();
        Node* parent = m_byId.value(parents[i], nullptr);
        // A parent id that matches no row, or a row that names itself, puts the node on the top
        // level.
        if (!parent || parent == node)
            parent = &m_root;
        node->parent = parent;
        parent->children.push_back(node);
    }
    // Rows whose parents form a ring are out of reach of the top: hang each
    // ring on the top level at its first row.
    QSet<const Node*> reached;
    std::vector<const Node*> stack{&m_root};
    // A depth-first walk with an explicit stack that marks every node under from as reached.
    const auto reach = [&](const Node* from) {
        stack.assign(1, from);
        while (!stack.empty()) {
            const Node* n = stack.back();
            stack.pop_back();
            reached.insert(n);
            for (const Node* c : n->children)
                stack.push_back(c);
        }
    };
    reach(&m_root);
    // Nodes are visited in record order, so each ring is cut at its lowest record. Example: rows 3
    // and 5 name each other as parent. Row 3 moves to the top level, and reaching it marks row 5,
    // which keeps row 3 as its parent.
    for (const auto& owned : m_nodes) {
        Node* node = owned.get();
        if (reached.contains(node))
            continue;
        auto& siblings = node->parent->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), node));
        node->parent = &m_root;
        auto& top = m_root.children;
        // Keeps the top level in record order, the same order the first pass gives every child
        // list.
        const auto at = std::find_if(top.begin(), top.end(), [&](const Node* n) { return n->record > node->record; });
        top.insert(at, node);
        reach(node);
    }
}

void TPackTreeModel::relayout()
{
    emit layoutAboutToBeChanged();
    // Persistent indexes are remembered by id because a rebuild can move rows anywhere. An index
    // whose id is gone becomes invalid.
    const QModelIndexList before = persistentIndexList();
    QStringList ids;
    ids.reserve(before.size());
    for (const QModelIndex& index : before)
        ids.append(idOf(index));
    rebuild();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const Node* node = m_byId.value(ids.at(i), nullptr);
        after.append(node ? indexOfNode(node, before.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

TPackTreeModel::Node* TPackTreeModel::nodeOf(const QModelIndex& index) const
{
    // Rejects indexes from another model, whose internal pointer is not a Node of this tree.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

int TPackTreeModel::rowOf(const Node* node) const
{
    // The row is the node's position among its parent's children, found by a linear search.
    const auto& siblings = node->parent->children;
    return int(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
}

QModelIndex TPackTreeModel::indexOfNode(const Node* node, int column) const
{
    // The root has no index of its own; it is the invalid parent of the top level.
    if (!node || node == &m_root)
        return {};
    return createIndex(rowOf(node), column, const_cast<Node*>(node));
}

QString TPackTreeModel::idOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->id : QString();
}

int TPackTreeModel::recordOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->record : -1;
}

QModelIndex TPackTreeModel::indexOfId(const QString& id) const
{
    return indexOfNode(m_byId.value(id, nullptr));
}

QModelIndex TPackTreeModel::indexOfRecord(int record) const
{
    return indexOfNode(m_byRecord.value(record, nullptr));
}

bool TPackTreeModel::wouldCycle(const QString& id, const QString& newParentId) const
{
    const Node* node = m_byId.value(id, nullptr);
    // An unknown id or an unknown target counts as a cycle, so such moves are refused.
    if (!node)
        return true;
    // Moving to the root value never makes a cycle.
    if (newParentId == rootValue())
        return false;
    const Node* target = m_byId.value(newParentId, nullptr);
    if (!target)
        return true;
    // Walks up from the target. Meeting the moved node means the target is that node or lies
    // inside its subtree.
    for (const Node* n = target; n && n != &m_root; n = n->parent) {
        if (n == node)
            return true;
    }
    return false;
}

bool TPackTreeModel::moveNode(const QString& id, const QString& newParentId)
{
    if (!m_dataset || wouldCycle(id, newParentId))
        return false;
    Dataset& ds = *m_dataset;
    // An id that cannot be located reports failure, which fails the whole drop batch.
    if (!ds.locate(IdField, id))
        return false;
    // A node already under that parent counts as success and nothing is written.
    if (ds.text(ParentField) == newParentId)
        return true;
    ds.edit();
    ds.setValue(ParentField, newParentId);
    PostOrCancel(ds);
    return true;
}

QModelIndex TPackTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // The model has a single column; any other column or a negative row gives no index.
    if (column != 0 || row < 0)
        return {};
    const Node* p = parent.isValid() ? nodeOf(parent) : &m_root;
    if (!p || row >= int(p->children.size()))
        return {};
    return createIndex(row, column, p->children[size_t(row)]);
}

QModelIndex TPackTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeOf(child);
    if (!node)
        return {};
    return indexOfNode(node->parent);
}

int TPackTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Node* p = parent.isValid() ? nodeOf(parent) : &m_root;
    return p ? int(p->children.size()) : 0;
}

int TPackTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TPackTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = nodeOf(index);
    if (!node || !m_dataset || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    // A node's record can point past the end of a dataset that shrank before relayout ran; such
    // rows show nothing.
    if (node->record >= m_dataset->rowCount() || !m_dataset->hasField(TitleField))
        return {};
    return m_dataset->valueAt(node->record, TitleField).toString();
}

QVariant TPackTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("目录结构");
    return {};
}

Qt::ItemFlags TPackTreeModel::flags(const QModelIndex& index) const
{
    // The empty area accepts drops, which parentIdOf turns into moves to the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
        | Qt::ItemIsEditable;
}

bool TPackTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Node* node = nodeOf(index);
    if (role != Qt::EditRole || !node || !m_dataset || node->record >= m_dataset->rowCount())
        return false;
    // Through the dataset's own cell edit, which posts at once and reports a
    // failed write instead of throwing into the view.
    return m_dataset->setData(m_dataset->index(node->record, m_dataset->fieldIndex(TitleField)), value, role);
}

QStringList TPackTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(MimeType)};
}

QMimeData* TPackTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList ids;
    for (const QModelIndex& index : indexes) {
        const QString id = idOf(index);
        // Empty and repeated ids are dropped. If no id is left, no drag data is produced.
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    if (ids.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(MimeType), ids.join(QLatin1Char('\n')).toUtf8());
    return data;
}

QStringList TPackTreeModel::droppedIds(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(MimeType)))
        return {};
    // Empty lines are skipped, so a trailing newline adds no id.
    return QString::fromUtf8(data->data(QString::fromLatin1(MimeType))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TPackTreeModel::parentIdOf(const QModelIndex& dropParent) const
{
    // A drop between two directories lands in their parent; the order of
    // siblings is the record order, so the row does not matter.
    return dropParent.isValid() ? idOf(dropParent) : rootValue();
}

bool TPackTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                     const QModelIndex& parent) const
{
    // Only move actions are accepted, and only when no dropped id would end up under itself.
    if (action != Qt::MoveAction || !m_dataset)
        return false;
    const QStringList ids = droppedIds(data);
    if (ids.isEmpty())
        return false;
    const QString parentId = parentIdOf(parent);
    for (const QString& id : ids) {
        if (wouldCycle(id, parentId))
            return false;
    }
    return true;
}

// Runs writes in one transaction on the dataset's connection and commits only if writes returns
// true. On a false result, or on an exception, the dataset is refreshed after the transaction
// scope has closed; an exception is then rethrown.
template <class Writes>
void TPackTreeModel::storeAllOrNone(Writes writes)
{
    try {
        bool stored = false;
        {
            SqlTransaction transaction(*m_dataset->connection());
            stored = writes();
            if (stored)
                transaction.commit();
        }
        if (!stored)
            m_dataset->refresh();
    } catch (...) {
        m_dataset->refresh();
        throw;
    }
}

bool TPackTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const QString parentId = parentIdOf(parent);
    const QStringList ids = droppedIds(data);
    // Because of &&, moveNode is no longer called after the first failure. The same flag decides
    // the commit and the return value.
    bool moved = true;
    storeAllOrNone([&] {
        for (const QString& id : ids)
            moved = moved && moveNode(id, parentId);
        return moved;
    });
    return moved;
}

bool TPackTreeModel::removeRows(int row, int count, const QModelIndex& parent)
{
    const Node* p = parent.isValid() ? nodeOf(parent) : &m_root;
    if (!m_dataset || !p || row < 0 || count < 1 || row + count > int(p->children.size()))
        return false;
    // Deepest first, so that no directory is ever left without its parent.
    QStringList ids;
    // Collects each removed row and all its descendants. Each node is prepended after its parent,
    // so every child comes before its parent in ids.
    std::vector<const Node*> stack(p->children.begin() + row, p->children.begin() + row + count);
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        ids.prepend(node->id);
        stack.insert(stack.end(), node->children.begin(), node->children.end());
    }
    Dataset& ds = *m_dataset;
    // Ids that cannot be located are skipped, so this batch always commits, and the method reports
    // success once its arguments pass the check.
    storeAllOrNone([&] {
        for (const QString& id : std::as_const(ids)) {
            if (ds.locate(IdField, id))
                ds.deleteRecord();
        }
        return true;
    });
    return true;
}
