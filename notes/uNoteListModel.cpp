/*
 * A flat proxy over the grid's sort proxy that adds two columns after the source columns: row
 * buttons, then a 1-based row number. Only source columns map through to the source; the added
 * ones are answered in data, flags and headerData before the base class is reached. Fields get
 * captions, leiXing shows as a check state, and only the tick column keeps the source's flags.
 */
#include "notes/uNoteListModel.h"

#include "core/uGridView.h"
#include "platform/db/Dataset.h"


namespace {

QString captionOf(const QString& field)
{
    // Keys are lower case and the lookup lowers the field, so case does not matter; a field
    // without a caption shows its own name.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("title"), QStringLiteral("标题")},
        {QStringLiteral("source"), QStringLiteral("来源")},
        {QStringLiteral("riqi_c"), QStringLiteral("创建")},
        {QStringLiteral("riqi_u"), QStringLiteral("更新")},
        {QStringLiteral("leixing"), QStringLiteral("重点")},
        {QStringLiteral("remark"), QStringLiteral("备注")},
        {QStringLiteral("pack"), QStringLiteral("分类")},
    };
    return captions.value(field.toLower(), field);
}

} // namespace

TNoteListModel::TNoteListModel(TGridView* grid, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_grid(grid)
{
    setSourceModel(grid->proxy());
}

// Example: a source with columns 0 to 7 puts the row buttons at 8 and the number at 9, for 10
// columns in all.
int TNoteListModel::operateColumn() const
{
    return sourceModel()->columnCount();
}

int TNoteListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : sourceModel()->columnCount() + 2;
}

QModelIndex TNoteListModel::index(int row, int column, const QModelIndex& parent) const
{
    // Bounds are checked against this model's own counts, so the two added columns get valid
    // indexes.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TNoteListModel::parent(const QModelIndex&) const
{
    return {};
}

QModelIndex TNoteListModel::sibling(int row, int column, const QModelIndex&) const
{
    // The model is a flat table, so a sibling is just the index at that row and column.
    return index(row, column);
}

QModelIndex TNoteListModel::buddy(const QModelIndex& index) const
{
    // The added columns have no source; each is its own buddy.
    return index;
}

QModelIndex TNoteListModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // The added columns have no source cell and map to an invalid index.
    if (!proxyIndex.isValid() || proxyIndex.column() >= operateColumn())
        return {};
    return sourceModel()->index(proxyIndex.row(), proxyIndex.column());
}

QModelIndex TNoteListModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return createIndex(sourceIndex.row(), sourceIndex.column());
}

QVariant TNoteListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The row-button cell shows no text and gives screen readers m_operateText.
    if (index.column() == operateColumn())
        return role == Qt::AccessibleTextRole ? QVariant(m_operateText) : QVariant();
    if (index.column() == numberColumn()) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    // A value of 1 shows as checked and anything else as unchecked; the display and edit text are
    // suppressed so only the box appears. The column keeps the read-only flags below.
    if (m_grid->fieldOfColumn(index.column()).compare(QLatin1String("leiXing"), Qt::CaseInsensitive) == 0) {
        const QVariant value = QIdentityProxyModel::data(index, Qt::DisplayRole);
        if (role == Qt::CheckStateRole)
            return value.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
    }
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags TNoteListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() >= operateColumn())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the tick column keeps the source's flags, so it stays checkable while every other field
    // is read-only.
    if (index.column() == m_grid->tickColumn())
        return QIdentityProxyModel::flags(index);
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant TNoteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section == operateColumn())
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("操作")) : QVariant();
        if (section == numberColumn())
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("#")) : QVariant();
        // The tick column gets no caption here and falls through to the base header.
        if (role == Qt::DisplayRole && section != m_grid->tickColumn())
            return captionOf(m_grid->fieldOfColumn(section));
    }
    // The row indicator: the numbers stand in "#".
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void TNoteListModel::sort(int column, Qt::SortOrder order)
{
    // Sorting on the added columns is ignored, since they have no source data.
    if (column < operateColumn())
        QIdentityProxyModel::sort(column, order);
}
