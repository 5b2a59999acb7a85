#pragma once

#include <QIdentityProxyModel>

class QAction;
class TGridView;

// The note list as the grid shows it, over a grid view's model (tick column,
// then the fields of tb_note): the columns captioned, every field read-only,
// leiXing as a tick box, and two more columns at the end: the row buttons and
// "#", the row's number counting from 1 (the frame shows it first).
// Rows are those of the grid view's model, so its row-based helpers apply.
class TNoteListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TNoteListModel(TGridView* grid, QObject* parent = nullptr);
    int operateColumn() const;
    int numberColumn() const { return operateColumn() + 1; }
    // What a screen reader hears for the row buttons of a row.
    void setOperateText(const QString& text) { m_operateText = text; }

    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    QModelIndex buddy(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The added columns keep the order shown.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    TGridView* m_grid;
    QString m_operateText;
};
