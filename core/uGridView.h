#pragma once

#include <QAbstractItemView>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <functional>

class Dataset;

class QHeaderView;
class TTickColumnModel;

// Sorting and filtering of a grid. The tick column is neither sorted nor
// filtered; a record filter, when set, hides the records it refuses.
class TGridProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TGridProxyModel(int unsortableColumn, QObject* parent = nullptr);
    // The filter gets the dataset's record number.
    void setRecordFilter(std::function<bool(int record)> filter);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The header text of a column for the user (others show their field name).
    void setCaption(int column, const QString& caption);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // What a screen reader says for every cell of a column that draws
    // something else than its value (row buttons over an id).
    void setAccessibleText(int column, const QString& text);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_unsortableColumn;
    std::function<bool(int)> m_recordFilter;
    QHash<int, QString> m_captions;
    QHash<int, QString> m_accessibleTexts;
};

// A grid view of a dataset, as the list helpers see it: the item view, the
// sort/filter model it shows (visible rows in display order) and the dataset
// behind it (every record in record order). With a tick column, column 0 is
// the tick column and the dataset's field c is column c + 1; without one,
// field c is column c. Column indexes passed to the helpers are these.
class TGridView : public QObject {
    Q_OBJECT
public:
    TGridView(QAbstractItemView* view, Dataset* dataset, bool withTickColumn = true, QObject* parent = nullptr);

    QAbstractItemView* view() const { return m_view; }
    Dataset* dataset() const { return m_dataset; }
    TGridProxyModel* proxy() const { return m_proxy; }
    // nullptr without a tick column.
    TTickColumnModel* tickModel() const { return m_tickModel; }
    bool hasTickColumn() const { return m_tickModel != nullptr; }
    // -1 without a tick column.
    int tickColumn() const;
    QHeaderView* header() const;

    // The column showing a dataset field (names in any letter case), or -1.
    int columnOfField(const QString& field) const;
    // The dataset field a column shows; empty for the tick column.
    QString fieldOfColumn(int column) const;
    // Captions the column of a field (names in any letter case).
    void setCaption(const QString& field, const QString& caption);

    // Records and the rows on screen.
    int visibleRowCount() const;
    int recordOfVisibleRow(int row) const;
    int recordOfIndex(const QModelIndex& viewIndex) const;
    // The records of the selected rows, in display order.
    QList<int> selectedRecords() const;

    bool isTicked(int record) const;
    int headerImage() const;
    void setHeaderImage(int image);

signals:
    // A click on the tick column's header (the module decides what it does,
    // usually ToggleCheckColumn).
    void tickHeaderClicked();
    // A tick changed, by a click or by a helper.
    void ticksChanged();

private:
    QPointer<QAbstractItemView> m_view;
    Dataset* m_dataset;
    TTickColumnModel* m_tickModel = nullptr;
    TGridProxyModel* m_proxy;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
