/*
 * A read-only table model that presents the rows of a Dataset as the stored-list grid. Field
 * columns are read from the dataset by name through fieldOf. The row-number column and the button
 * column are computed here. The constructor forwards the dataset's reset, insert, remove,
 * data-change and layout signals row for row, so views of this model stay in step with the
 * dataset.
 */
#include "listening/uEssayListModel.h"

#include "platform/db/Dataset.h"

namespace {

// Maps a column to its dataset field name; ColXH, ColButtons and out-of-range columns have none
// and return nullptr.
const char* fieldOf(int column)
{
    switch (column) {
    case TEssayListModel::ColId:
        return "id";
    case TEssayListModel::ColInsDate:
        return "insDate";
    case TEssayListModel::ColTitle:
        return "title";
    case TEssayListModel::ColContent:
        return "content";
    case TEssayListModel::ColRemark:
        return "remark";
    default:
        return nullptr;
    }
}

} // namespace

// Also the button column's accessible text, once joined in data().
QStringList TEssayListModel::ButtonCaptions()
{
    return {QStringLiteral("打开"), QStringLiteral("追加"), QStringLiteral("删除")};
}

TEssayListModel::TEssayListModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    // The dataset's own notifications carry over row for row; any change of
    // its columns is a reset there, and a reset here.
    connect(dataset, &QAbstractItemModel::modelAboutToBeReset, this, &TEssayListModel::beginResetModel);
    connect(dataset, &QAbstractItemModel::modelReset, this, &TEssayListModel::endResetModel);
    // Rows map one to one, so the dataset's row range is passed on under the invalid root parent.
    connect(dataset, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(dataset, &QAbstractItemModel::rowsInserted, this, &TEssayListModel::endInsertRows);
    connect(dataset, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(dataset, &QAbstractItemModel::rowsRemoved, this, &TEssayListModel::endRemoveRows);
    // A change in a dataset row range is reported across every column here. For example, rows 2 to
    // 4 become index(2,0) to index(4,6).
    connect(dataset, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        emit dataChanged(index(from.row(), 0), index(to.row(), ColumnCount - 1));
    });
    connect(dataset, &QAbstractItemModel::layoutAboutToBeChanged, this,
        [this] { emit layoutAboutToBeChanged(); });
    connect(dataset, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
}

int TEssayListModel::rowCount(const QModelIndex& parent) const
{
    // A dataset that is gone (the QPointer is null) reads as no rows.
    return parent.isValid() || !m_dataset ? 0 : m_dataset->rowCount();
}

int TEssayListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TEssayListModel::data(const QModelIndex& index, int role) const
{
    // Rows past the dataset's count read as empty, which covers views that ask while a change is
    // in progress.
    if (!index.isValid() || !m_dataset || index.row() >= m_dataset->rowCount())
        return {};
    const int column = index.column();
    if (column == ColXH)
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    // The painted buttons, for a screen reader.
    if (column == ColButtons)
        return role == Qt::AccessibleTextRole ? ButtonCaptions().join(QStringLiteral("、")) : QVariant();
    const char* field = fieldOf(column);
    // A field the dataset lacks gives an empty value instead of a read.
    if (!field || !m_dataset->hasField(QLatin1String(field)))
        return {};
    const QString text = m_dataset->valueAt(index.row(), QLatin1String(field)).toString();
    if (role == Qt::DisplayRole)
        return column == ColContent ? QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ")) : text;
    if (role == Qt::ToolTipRole && column == ColContent)
        return text; // the whole essay, as the memo pop-up shows it
    return {};
}

QVariant TEssayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return {}; // the row indicator shows no text; "#" numbers the rows
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[ColumnCount] = {"id", "#", "日期", "标题", "内容", "remark", "*"};
    // Captions follow the Column enum order; sections outside it give no value.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

Qt::ItemFlags TEssayListModel::flags(const QModelIndex& index) const
{
    // Cells are selectable and enabled but never editable.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
