/*
 * Wraps a dataset as the grid proxy's source and overrides only the horizontal display header.
 * Captions are looked up by lower-case field name, so setCaption and headerData agree whatever
 * letter case a field is written in.
 */
#include "questionbank/uCaptionProxyModel.h"

#include "platform/db/Dataset.h"

TCaptionProxyModel::TCaptionProxyModel(Dataset* dataset, QObject* parent)
    : TGridProxyModel(-1, parent)
    , m_dataset(dataset)
{
    setSourceModel(dataset);
}

void TCaptionProxyModel::setCaption(const QString& field, const QString& caption)
{
    m_captions.insert(field.toLower(), caption);
    const int column = columnOfField(field);
    // A field the dataset lacks still keeps its caption but signals no change.
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int TCaptionProxyModel::columnOfField(const QString& field) const
{
    return m_dataset->fieldIndex(field);
}

QVariant TCaptionProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_dataset->fieldCount()) {
        const auto it = m_captions.constFind(m_dataset->fieldNames().at(section).toLower());
        if (it != m_captions.constEnd())
            return it.value();
    }
    return TGridProxyModel::headerData(section, orientation, role);
}
