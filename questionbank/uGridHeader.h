#pragma once

#include <QHash>
#include <QHeaderView>
#include <QSet>

// The column header of the bank's grids: captions in place of field names,
// a minimum height, and a filter button on every filterable column that
// shows while the column is filtered in the highlight colour.
class TGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridHeader(QWidget* parent = nullptr);

    void setCaption(int section, const QString& caption);
    // The caption shown, the model's header text where none was set.
    QString caption(int section) const;
    void setFilterable(int section, bool on);
    bool isFilterable(int section) const { return m_filterable.contains(section); }
    void setFiltered(int section, bool on);
    bool isFiltered(int section) const { return m_filtered.contains(section); }
    void clearCaptions();

signals:
    // The filter button of a section was clicked; pos is global.
    void filterClicked(int section, const QPoint& pos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect buttonRect(const QRect& section) const;
    QHash<int, QString> m_captions;
    QSet<int> m_filterable;
    QSet<int> m_filtered;
};
