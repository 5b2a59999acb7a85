#pragma once

#include <QIdentityProxyModel>

class Dataset;

// A dataset as a grid model with an unbound tick column in front: column 0
// is a check box, column c + 1 shows the dataset's field c. The tick state
// lives in the dataset, by record key. The column's header picture says what
// a header click does: 1 ticks every row, 0 unticks every row.
class TTickColumnModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    static constexpr int TickColumn = 0;

    explicit TTickColumnModel(Dataset* dataset, QObject* parent = nullptr);
    Dataset* dataset() const { return m_dataset; }

    // Records are rows of the dataset, in record order.
    bool isTicked(int record) const;
    void setTicked(int record, bool ticked);
    // Sets many records at once with one change notice.
    void setTickedRecords(const QList<int>& records, bool ticked);

    int headerImage() const { return m_headerImage; }
    void setHeaderImage(int image);

    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    // A tick cell is its own buddy: it has no cell of the dataset behind it,
    // and an invalid buddy would make views drop the clicks on its box.
    QModelIndex buddy(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Any tick changed, by a click or by a helper.
    void ticksChanged();

private:
    QVariant keyOf(int record) const;
    Dataset* m_dataset;
    int m_headerImage = 1;
};
