#pragma once

#include "core/uGridView.h"

#include <QHash>

class Dataset;

// A dataset as a grid shows it: columns captioned for the user (a column
// without a caption shows its field name), sorting by a header click, and
// the records a filter refuses hidden (setRecordFilter).
class TCaptionProxyModel : public TGridProxyModel {
    Q_OBJECT
public:
    explicit TCaptionProxyModel(Dataset* dataset, QObject* parent = nullptr);
    Dataset* dataset() const { return m_dataset; }
    void setCaption(const QString& field, const QString& caption);
    // The column showing a field (any letter case), or -1.
    int columnOfField(const QString& field) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Dataset* m_dataset;
    QHash<QString, QString> m_captions; // by lower-case field name
};
