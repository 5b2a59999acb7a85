#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class Dataset;

// The stored quick lists as the module's grid shows them: "#" (the row
// number), "日期", "标题", "内容" and the button column "*". The rows are the
// dataset's records in their order; the hidden id and remark are not shown.
class TQuickChi2EngListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNo, ColDate, ColTitle, ColContent, ColButtons, ColumnCount };

    // The row buttons of the "*" column, in their order.
    static QStringList ButtonCaptions();

    explicit TQuickChi2EngListModel(Dataset* dataset, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<Dataset> m_dataset;
};
