#include "listening/uFitColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

QList<int> FitColumnWidths(const QList<int>& weights, const QList<int>& minimums, int available)
{
    const qsizetype n = weights.size();
    QList<int> widths(n, 0);
    QList<bool> held(n, false);
    for (;;) {
        int space = available;
        qint64 weight = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (held[i])
                space -= minimums.value(i);
            else
                weight += qMax(1, weights[i]);
        }
        bool changed = false;
        int given = 0;
        qsizetype last = -1;
        for (qsizetype i = 0; i < n; ++i) {
            if (held[i]) {
                widths[i] = minimums.value(i);
                continue;
            }
            widths[i] = weight > 0 ? int(qint64(qMax(0, space)) * qMax(1, weights[i]) / weight) : 0;
            given += widths[i];
            last = i;
            if (widths[i] < minimums.value(i)) {
                held[i] = true;
                changed = true;
            }
        }
        if (!changed) {
            // Rounding leftovers go to the last free column, so the row is filled exactly.
            if (last >= 0 && space > given)
                widths[last] += space - given;
            return widths;
        }
    }
}

TColumnFitter::TColumnFitter(QTableView* view)
    : QObject(view)
    , m_view(view)
{
    QHeaderView* header = view->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        m_weights.append(header->sectionSize(i));
        m_minimums.append(header->minimumSectionSize());
    }
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    view->viewport()->installEventFilter(this);
    // A column a user drags sets the proportions from then on.
    connect(header, &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!m_fitting)
            takeWeights();
    });
}

void TColumnFitter::setMinimumWidth(int column, int width)
{
    if (column >= 0 && column < m_minimums.size())
        m_minimums[column] = width;
}

void TColumnFitter::takeWeights()
{
    if (!m_view)
        return;
    QHeaderView* header = m_view->horizontalHeader();
    for (int i = 0; i < header->count() && i < m_weights.size(); ++i)
        if (!header->isSectionHidden(i) && header->sectionSize(i) > 0)
            m_weights[i] = header->sectionSize(i);
}

int TColumnFitter::minimumGridWidth() const
{
    if (!m_view)
        return 0;
    QHeaderView* header = m_view->horizontalHeader();
    int width = m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0;
    width += 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < header->count() && i < m_minimums.size(); ++i)
        if (!header->isSectionHidden(i))
            width += m_minimums[i];
    return width;
}

void TColumnFitter::fit()
{
    if (!m_view || m_fitting)
        return;
    QHeaderView* header = m_view->horizontalHeader();
    QList<int> shown;
    QList<int> weights;
    QList<int> minimums;
    for (int i = 0; i < header->count() && i < m_weights.size(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        shown.append(i);
        weights.append(m_weights[i]);
        minimums.append(m_minimums[i]);
    }
    const QList<int> widths = FitColumnWidths(weights, minimums, m_view->viewport()->width());
    m_fitting = true;
    for (qsizetype k = 0; k < shown.size(); ++k)
        header->resizeSection(shown[k], widths[k]);
    m_fitting = false;
}

bool TColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport())
        fit();
    return QObject::eventFilter(watched, event);
}
