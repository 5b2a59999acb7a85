/*
 * Shows a dataset's records as a read-only table: row number, date, title, first content line and
 * a button column. The model keeps no rows of its own. rowCount and data read the dataset on each
 * call, and each change signal of the dataset becomes a full model reset.
 */
#include "listening/uQuickChi2EngList.h"

#include "platform/db/Dataset.h"

TQuickChi2EngListModel::TQuickChi2EngListModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    // Any change of the records is shown by reading the dataset again.
    const auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(dataset, &QAbstractItemModel::modelReset, this, reset);
    connect(dataset, &QAbstractItemModel::rowsInserted, this, reset);
    connect(dataset, &QAbstractItemModel::rowsRemoved, this, reset);
    connect(dataset, &QAbstractItemModel::dataChanged, this, reset);
    connect(dataset, &QAbstractItemModel::layoutChanged, this, reset);
}

int TQuickChi2EngListModel::rowCount(const QModelIndex& parent) const
{
    // A dataset that is closed, or gone (the QPointer turns null), shows zero rows.
    return parent.isValid() || !m_dataset || !m_dataset->isOpen() ? 0 : m_dataset->recordCount();
}

int TQuickChi2EngListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TQuickChi2EngListModel::data(const QModelIndex& index, int role) const
{
    // The painted buttons, for a screen reader.
    if (index.isValid() && index.column() == ColButtons && role == Qt::AccessibleTextRole)
        return ButtonCaptions().join(QStringLiteral("、"));
    // Only the display and tool-tip roles carry data, apart from the button captions above.
    if (!index.isValid() || !m_dataset || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int row = index.row();
    switch (index.column()) {
    case ColNo:
        // The number is the row's one-based position, not a stored id: row 0 shows 1. Its tool tip
        // is empty.
        return role == Qt::DisplayRole ? QVariant(row + 1) : QVariant();
    case ColDate:
        return m_dataset->valueAt(row, QStringLiteral("InsDate")).toString();
    case ColTitle:
        return m_dataset->valueAt(row, QStringLiteral("Title")).toString();
    case ColContent: {
        // The cell shows the first line; the whole list is the tool tip.
        const QString content = m_dataset->valueAt(row, QStringLiteral("Content")).toString();
        // section takes the text before the first newline, so "apple\nbanana" shows "apple".
        // trimmed also drops a trailing carriage return.
        return role == Qt::ToolTipRole ? content : content.section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    default:
        return {};
    }
}

QVariant TQuickChi2EngListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[] = {"#", "日期", "标题", "内容", "*"};
    // The five captions match ColumnCount; a section outside them gives an empty value.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

QStringList TQuickChi2EngListModel::ButtonCaptions()
{
    return {QStringLiteral("打开"), QStringLiteral("追加"), QStringLiteral("删除")};
}
