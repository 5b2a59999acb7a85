/*
 * TColumnFitter is parented to a table view and resizes its shown columns to fill the viewport
 * whenever the viewport resizes. It keeps a weight for each column, starting from the widths
 * present at construction and later taking widths a user drags. It also keeps a minimum for each
 * column, and passes both to FittedColumnWidths. The m_fitting flag tells its own resizes apart
 * from a user's, so fitting never rewrites the weights.
 */
#include "listening/uFitColumns.h"

#include "core/uColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

TColumnFitter::TColumnFitter(QTableView* view)
    : QObject(view)
    , m_view(view)
{
    QHeaderView* header = view->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // Each minimum starts at the header's minimum section size; setMinimumWidth overrides
        // single columns.
        m_weights.append(header->sectionSize(i));
        m_minimums.append(header->minimumSectionSize());
    }
    // Interactive mode lets the user drag columns; stretching the last section would fight the
    // fitted widths.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    view->viewport()->installEventFilter(this);
    // A column a user drags sets the proportions from then on.
    connect(header, &QHeaderView::sectionResized, this, [this](int, int, int) {
        // Resizes made by fit() are ignored; otherwise every fit would feed its own result back as
        // weights.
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
    // Hidden or zero-width columns keep their old weight, so a column hidden now gets its
    // proportion back when it is shown.
    for (int i = 0; i < header->count() && i < m_weights.size(); ++i)
        if (!header->isSectionHidden(i) && header->sectionSize(i) > 0)
            m_weights[i] = header->sectionSize(i);
}

int TColumnFitter::minimumGridWidth() const
{
    if (!m_view)
        return 0;
    QHeaderView* header = m_view->horizontalHeader();
    // Sums the row header, both frame edges, a scroll bar's width and each shown column's minimum.
    // For example, header 20, frame 1, bar 17 and minimums 60 and 80 give 179.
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
        // Only shown columns are passed, so a width of 0 here is a weight
        // not yet known, not a hidden column: it counts as one.
        weights.append(qMax(1, m_weights[i]));
        minimums.append(m_minimums[i]);
    }
    const QList<int> widths = FittedColumnWidths(weights, {}, m_view->viewport()->width(), minimums);
    // Set during the resizes so the sectionResized handler leaves the weights alone.
    m_fitting = true;
    for (qsizetype k = 0; k < shown.size(); ++k)
        header->resizeSection(shown[k], widths[k]);
    m_fitting = false;
}

bool TColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    // Only viewport resizes trigger a fit; the event still goes on.
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport())
        fit();
    return QObject::eventFilter(watched, event);
}
