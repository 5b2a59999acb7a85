/*
 * Presents a Dataset with an extra tick column 0 in front, shifting every source column one place
 * right. Tick state lives in the dataset under each record's key-field value; the model reads and
 * writes it through keyOf. index, parent, sibling and both mappings are overridden because the
 * proxy has one column more than its source. Every tick change, from a click or a helper, goes
 * through setTickedRecords, which sends one dataChanged over the changed rows and then
 * ticksChanged. The header picture number is only stored and drawn.
 */
#include "core/uTickColumnModel.h"

#include "platform/db/Dataset.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The header pictures: a ticked box (image 1, "tick all") and an empty one
// (image 0, "untick all").
QIcon headerIcon(int image)
{
    // Draws the style's own check box indicator, 14 pixels square on a transparent 16 pixel
    // ground, so it matches the grid's boxes.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    // Any image other than 1 draws an empty box.
    option.state = QStyle::State_Enabled | (image == 1 ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return QIcon(pixmap);
}

} // namespace

TTickColumnModel::TTickColumnModel(Dataset* dataset, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_dataset(dataset)
{
    setSourceModel(dataset);
}

QVariant TTickColumnModel::keyOf(int record) const
{
    // Gives an empty QVariant for a row out of range or a dataset without its key field;
    // setTickedRecords skips such rows.
    if (record < 0 || record >= m_dataset->rowCount() || !m_dataset->hasField(m_dataset->keyField()))
        return {};
    return m_dataset->valueAt(record, m_dataset->keyField());
}

bool TTickColumnModel::isTicked(int record) const
{
    return m_dataset->isTicked(keyOf(record));
}

void TTickColumnModel::setTicked(int record, bool ticked)
{
    setTickedRecords({record}, ticked);
}

void TTickColumnModel::setTickedRecords(const QList<int>& records, bool ticked)
{
    int first = -1;
    int last = -1;
    for (int record : records) {
        const QVariant key = keyOf(record);
        // Unchanged records are skipped, so a notice goes out only when something changed.
        // Example: for {5, 2, 9} with 2 already ticked, first is 5 and last is 9.
        if (key.isNull() || m_dataset->isTicked(key) == ticked)
            continue;
        m_dataset->setTicked(key, ticked);
        first = first < 0 ? record : qMin(first, record);
        last = qMax(last, record);
    }
    if (first < 0)
        return;
    // One notice covers every row from first to last, including unchanged rows between them.
    emit dataChanged(index(first, TickColumn), index(last, TickColumn), {Qt::CheckStateRole});
    emit ticksChanged();
}

void TTickColumnModel::setHeaderImage(int image)
{
    // Setting the same image again does not repaint the header.
    if (image == m_headerImage)
        return;
    m_headerImage = image;
    emit headerDataChanged(Qt::Horizontal, TickColumn, TickColumn);
}

int TTickColumnModel::columnCount(const QModelIndex& parent) const
{
    // A dataset with 4 fields gives 5 columns.
    return parent.isValid() ? 0 : m_dataset->columnCount() + 1;
}

QModelIndex TTickColumnModel::index(int row, int column, const QModelIndex& parent) const
{
    // The indexes carry no internal pointer; the row count comes from the source through the base
    // class.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TTickColumnModel::parent(const QModelIndex&) const
{
    return {};
}

QModelIndex TTickColumnModel::sibling(int row, int column, const QModelIndex&) const
{
    // Built through index() because the base class would map through the source, which has no cell
    // for column 0.
    return index(row, column);
}

QModelIndex TTickColumnModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.column() == TickColumn)
        return {};
    // Proxy column c shows field c - 1.
    return m_dataset->index(proxyIndex.row(), proxyIndex.column() - 1);
}

QModelIndex TTickColumnModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // Example: source column 0 becomes proxy column 1.
    return createIndex(sourceIndex.row(), sourceIndex.column() + 1);
}

QVariant TTickColumnModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == TickColumn) {
        if (role == Qt::CheckStateRole)
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    return QIdentityProxyModel::data(index, role);
}

QModelIndex TTickColumnModel::buddy(const QModelIndex& index) const
{
    if (index.isValid() && index.column() == TickColumn)
        return index;
    return QIdentityProxyModel::buddy(index);
}

bool TTickColumnModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.column() == TickColumn) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only Qt::Checked ticks; any other value, including PartiallyChecked, unticks. It reports
        // success even when the row has no key and nothing changed.
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    return QIdentityProxyModel::setData(index, value, role);
}

Qt::ItemFlags TTickColumnModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() == TickColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return QIdentityProxyModel::flags(index);
}

QVariant TTickColumnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section == TickColumn) {
            if (role == Qt::DecorationRole)
                return headerIcon(m_headerImage);
            // The picture alone says nothing to a screen reader.
            if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
                return m_headerImage == 0 ? QStringLiteral("全不选") : QStringLiteral("全选");
            return {};
        }
        // Every section but the tick column shifts back by one to the dataset's field.
        return m_dataset->headerData(section - 1, orientation, role);
    }
    // Row headers are not shifted.
    return m_dataset->headerData(section, orientation, role);
}
