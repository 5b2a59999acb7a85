#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QTableView;

// The footer row of a grid: a summary text that stands under one column and
// follows it as the column is resized, moved or scrolled.
class TGridFooter : public QWidget {
    Q_OBJECT
public:
    // `column` is asked again on every placing (the grid may not know it yet).
    TGridFooter(QTableView* grid, std::function<int()> column, QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }
    void place();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableView* m_grid;
    std::function<int()> m_column;
    QLabel* m_label;
};
