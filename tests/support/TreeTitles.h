#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// The column-0 texts of a tree model, each node followed by those below it.
inline QStringList TreeTitles(const QAbstractItemModel* model, const QModelIndex& parent = {})
{
    QStringList out;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        out << index.data().toString() << TreeTitles(model, index);
    }
    return out;
}
