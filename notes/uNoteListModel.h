#pragma once

#include <QIdentityProxyModel>
#include <QStyledItemDelegate>

class QAction;
class TGridView;

// The note list as the grid shows it, over a grid view's model (tick column,
// then the fields of tb_note): the columns captioned, every field read-only,
// leiXing as a tick box, and one more column at the end for the row buttons.
// Rows are those of the grid view's model, so its row-based helpers apply.
class TNoteListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TNoteListModel(TGridView* grid, QObject* parent = nullptr);
    int operateColumn() const;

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

private:
    TGridView* m_grid;
};

// The row buttons: one picture per action, side by side; a click on a
// picture makes the row current (through the view) and runs the action.
class TNoteRowButtonsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 20;
    explicit TNoteRowButtonsDelegate(QObject* parent = nullptr);
    QList<QAction*> actions() const { return m_actions; }
    void setActions(QList<QAction*> actions) { m_actions = std::move(actions); }
    // The action under a point of the cell, or nullptr.
    QAction* actionAt(const QRect& cell, const QPoint& pos) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

signals:
    void buttonClicked(const QModelIndex& index, QAction* action);

private:
    QList<QAction*> m_actions;
};
