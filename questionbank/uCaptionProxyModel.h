#pragma once

#include <QHash>
#include <QSortFilterProxyModel>
#include <functional>

class Dataset;

// A dataset as a grid shows it: columns captioned for the user (a column
// without a caption shows its field name), sorting by a header click, and
// the records a filter refuses hidden.
class TCaptionProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TCaptionProxyModel(Dataset* dataset, QObject* parent = nullptr);
    Dataset* dataset() const { return m_dataset; }
    void setCaption(const QString& field, const QString& caption);
    // The column showing a field (any letter case), or -1.
    int columnOfField(const QString& field) const;

    // The filter gets the dataset's record number; an empty one shows all.
    void setRecordFilter(std::function<bool(int record)> filter);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::function<bool(int)> m_recordFilter;
    Dataset* m_dataset;
    QHash<QString, QString> m_captions; // by lower-case field name
};
