#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QTableView;

// Keeps the shown columns of a grid filling its width ("automatic column
// widths"), in proportion to their weights: at first the widths the grid was
// given, later those a user drags or a stored layout sets. Each column keeps
// its minimum, so a narrow grid scrolls rather than cuts its buttons.
class TColumnFitter : public QObject {
    Q_OBJECT
public:
    explicit TColumnFitter(QTableView* view);

    void setMinimumWidth(int column, int width);
    // The current widths become the weights (after a stored layout is read).
    void takeWeights();
    // The width the shown columns need at least, with the row indicator and frame.
    int minimumGridWidth() const;
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTableView> m_view;
    QList<int> m_weights;
    QList<int> m_minimums;
    bool m_fitting = false;
};
