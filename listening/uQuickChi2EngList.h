#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class Dataset;

// The stored quick lists as the module's grid shows them: "#" (the row
// number), "日期", "标题", "内容" and the button column "*". The rows are the
// dataset's records in their order; the hidden id and remark are not shown.
class TQuickChi2EngListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColNo, ColDate, ColTitle, ColContent, ColButtons, ColumnCount };

    explicit TQuickChi2EngListModel(Dataset* dataset, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<Dataset> m_dataset;
};

// Paints the buttons "打开", "追加" and "删除" in every row and reports a click
// on one of them with its number (0, 1, 2) and the row.
class TQuickListButtonsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static const QStringList& Captions();

    explicit TQuickListButtonsDelegate(std::function<void(int button, int row)> clicked, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    // The button under x within a cell of the given rectangle, or -1.
    static int buttonAt(const QRect& cell, int x);

private:
    std::function<void(int, int)> m_clicked;
};
