#pragma once

#include "platform/db/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

// The stored-list grid of the listening modules over their dataset: a hidden
// id, the row number "#", "日期", "标题", "内容", a hidden remark and the
// button column "*". Read-only; rows are the dataset's records in order.
class TEssayListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColId, ColXH, ColInsDate, ColTitle, ColContent, ColRemark, ColButtons, ColumnCount };
    // The captions of the buttons of the "*" column, the first one the default.
    static QStringList ButtonCaptions();

    explicit TEssayListModel(Dataset* dataset, QObject* parent = nullptr);
    Dataset* dataset() const { return m_dataset; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QPointer<Dataset> m_dataset;
};
