#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class Dataset;
class QPoint;
class TGridHeader;

// The filter buttons of a grid's header: a click lists the texts of the
// column (each once, sorted, at most 300; "（空白）" for an empty one) under
// "（全部）", and the text chosen hides the rows that show another. The
// choices of several columns all apply; a filtered column's button shows so.
class TColumnFilters : public QObject {
    Q_OBJECT
public:
    using FieldOf = std::function<QString(int column)>;
    using RecordFilter = std::function<bool(int record)>;
    // `apply` receives the filter of dataset records, empty for none.
    TColumnFilters(TGridHeader* header, Dataset* dataset, FieldOf fieldOf, std::function<void(RecordFilter)> apply,
                   QObject* parent = nullptr);

signals:
    void changed();

private:
    void showMenu(int column, const QPoint& pos);
    void apply();

    TGridHeader* m_header;
    Dataset* m_dataset;
    FieldOf m_fieldOf;
    std::function<void(RecordFilter)> m_apply;
    QHash<int, QString> m_filters; // grid column -> shown text that rows must have
};
