/*
 * Fits a grid's columns into its viewport width in two ways that share one routine,
 * FittedColumnWidths, which splits the room the fixed columns leave among the others in proportion
 * to their widths, with a floor for each column. ColumnFitter is made by FitColumnsToWidth and
 * owned by the grid; it remembers a preferred width for each logical column, refits when the
 * viewport is resized or shown and when the header changes, and turns a live drag into new
 * proportions. TColumnFitter keeps weights by logical column and refits only on viewport resize.
 * Both raise a flag while they resize sections, so their own resizes are not taken as user
 * changes.
 */
#include "core/uColumnFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>

QList<int> FittedColumnWidths(const QList<int>& widths, const QList<bool>& fixed, int room, int least, int keepBefore)
{
    // Gives every column the same floor and defers to the list form.
    return FittedColumnWidths(widths, fixed, room, QList<int>(widths.size(), least), keepBefore);
}

QList<int> FittedColumnWidths(
    const QList<int>& widths, const QList<bool>& fixed, int room, const QList<int>& least, int keepBefore)
{
    QList<int> out = widths;
    // Indexes past the end of `least` count as 0, through QList::value.
    const auto leastOf = [&](const QList<int>& columns) {
        int sum = 0;
        for (int i : columns)
            sum += least.value(i);
        return sum;
    };
    // A column with no entry in `fixed` is flexible, so an empty `fixed` makes every shown column
    // flexible.
    const auto isFixed = [&](int i) { return i < fixed.size() && fixed.at(i); };
    int taken = 0;
    QList<int> flexible;
    for (int i = 0; i < widths.size(); ++i) {
        // Hidden columns (width 0 or less) take no room and keep their value in `out`.
        if (widths.at(i) <= 0)
            continue;
        if (isFixed(i) || i < keepBefore)
            taken += widths.at(i);
        else
            flexible.append(i);
    }
    int space = room - taken;
    // Keeping the left columns is only worth it while the right ones can still reach their floors;
    // otherwise the whole row is fitted again with keepBefore 0.
    if (keepBefore > 0 && (flexible.isEmpty() || space < leastOf(flexible)))
        return FittedColumnWidths(widths, fixed, room, least, 0);
    if (flexible.isEmpty())
        return out;
    // Columns that would fall below the least width take it; the others share
    // what is left in proportion.
    QList<int> shared = flexible;
    for (bool settled = false; !settled;) {
        settled = true;
        // When even the floors do not fit, each remaining column takes its floor and the row is
        // wider than `room`.
        if (space < leastOf(shared)) {
            for (int i : shared)
                out[i] = least.value(i);
            return out;
        }
        qint64 total = 0;
        for (int i : shared)
            total += widths.at(i);
        qint64 before = 0;
        int end = 0;
        // Rounds the running total rather than each share, so the shares add up to exactly
        // `space`. For widths 100, 200 and 100 in 300 px, the running totals 100, 300 and 400 map
        // to 75, 225 and 300, which gives 75, 150 and 75.
        for (int i : shared) {
            before += widths.at(i);
            const int next = int(before * space / std::max<qint64>(1, total));
            out[i] = next - end;
            end = next;
        }
        // Pins only the first column found below its floor, then shares the rest again. For widths
        // 10 and 90 in 100 px with a floor of 24, the first pass gives 10 and 90; the first column
        // is pinned at 24 and the second gets the remaining 76.
        for (int k = 0; k < shared.size(); ++k) {
            if (out[shared.at(k)] < least.value(shared.at(k))) {
                out[shared.at(k)] = least.value(shared.at(k));
                space -= least.value(shared.at(k));
                shared.removeAt(k);
                settled = false;
                break;
            }
        }
    }
    return out;
}

namespace {

class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView* grid, const QList<int>& fixedColumns, std::function<int(int)> least)
        : QObject(grid), m_grid(grid), m_fixed(fixedColumns), m_least(std::move(least))
    {
        QHeaderView* header = grid->horizontalHeader();
        // The fitter sets every width itself; a stretching last section would fight it.
        header->setStretchLastSection(false);
        // The columns always fill the viewport, so there is nothing to scroll to.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->viewport()->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int) { resized(logical); });
        // Count changes and moves are deferred, so a burst of them (a stored layout being applied)
        // is fitted once.
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { later(); });
        connect(header, &QHeaderView::sectionMoved, this, [this] { later(); });
        grid->setProperty("fitsColumns", true);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returns false so the viewport still handles the event.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            fit(0);
        return false;
    }

private:
    void resized(int logical)
    {
        // Resizes made by fit itself must not become preferred widths.
        if (m_applying || !m_grid)
            return;
        QHeaderView* header = m_grid->horizontalHeader();
        if (header->sectionSize(logical) > 0)
            m_preferred.insert(logical, header->sectionSize(logical));
        // A drag on the header: the columns right of the edge make room at
        // once, and the result is the new proportion. Any other change (a
        // stored layout, a column shown or hidden) is fitted as a whole when
        // it is complete.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
            // keepBefore is the visual index one past the dragged column, so it and every column
            // left of it keep their widths while the columns to the right absorb the difference.
            fit(header->visualIndex(logical) + 1);
            // After the drag, every shown width becomes preferred, so later fits keep the
            // proportion the user made.
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    m_preferred.insert(i, header->sectionSize(i));
        } else {
            later();
        }
    }

    void later()
    {
        // At most one fit is queued at a time; the timer's context object is this fitter, so the
        // fit is dropped if the fitter is deleted first.
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit(0);
        });
    }

    void fit(int keepBefore)
    {
        if (!m_grid || m_applying)
            return;
        QHeaderView* header = m_grid->horizontalHeader();
        const int room = m_grid->viewport()->width();
        // A zero-width viewport (not yet laid out) or an empty header gives nothing to fit.
        if (room <= 0 || header->count() == 0)
            return;
        QList<int> widths;
        QList<bool> fixed;
        QList<int> least;
        // Every column's floor is at least 24 px, even when the header allows less.
        const int headerLeast = std::max(header->minimumSectionSize(), 24);
        // The lists are built in visual order, as FittedColumnWidths expects, while m_fixed,
        // m_least and m_preferred are keyed by logical index.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            // The proportions come from the widths chosen, not from a fit
            // into a smaller space that squeezed some to the least width.
            if (!header->isSectionHidden(logical) && !m_preferred.contains(logical))
                m_preferred.insert(logical, header->sectionSize(logical));
            widths.append(header->isSectionHidden(logical) ? 0 : m_preferred.value(logical, header->sectionSize(logical)));
            fixed.append(m_fixed.contains(logical) || header->sectionResizeMode(logical) == QHeaderView::Fixed);
            least.append(std::max(headerLeast, m_least ? m_least(logical) : 0));
        }
        const QList<int> fitted = FittedColumnWidths(widths, fixed, room, least, keepBefore);
        m_applying = true;
        for (int visual = 0; visual < fitted.size(); ++visual) {
            const int logical = header->logicalIndex(visual);
            // Hidden columns are never resized, and a section already at its fitted size is left
            // alone, which avoids needless sectionResized signals.
            if (widths.at(visual) > 0 && fitted.at(visual) != header->sectionSize(logical))
                header->resizeSection(logical, fitted.at(visual));
        }
        m_applying = false;
    }

    QPointer<QTableView> m_grid;
    QList<int> m_fixed;
    std::function<int(int)> m_least;
    // Widths chosen by a drag or a stored layout, used as proportions, never as widths squeezed by
    // a narrow window.
    QHash<int, int> m_preferred; // by logical column
    bool m_applying = false;
    bool m_pending = false;
};

} // namespace

void FitColumnsToWidth(QTableView* grid, const QList<int>& fixedColumns, std::function<int(int logical)> least)
{
    // The fitter is a child of the grid, which owns and deletes it.
    if (grid)
        new ColumnFitter(grid, fixedColumns, std::move(least));
}

// The weights and minimums are sized to the header's column count at construction; columns added
// later are skipped by every loop below.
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
        // fit raises m_fitting, so only resizes made by someone else change the weights.
        if (!m_fitting)
            takeWeights();
    });
}

void TColumnFitter::setMinimumWidth(int column, int width)
{
    // An out-of-range column is ignored.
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
    // Adds the row indicator, both frame edges and the vertical scroll bar's hinted width to the
    // sum of the shown columns' minimums.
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
    // Nothing is marked fixed, and the result lines up with `shown`: widths[k] belongs to logical
    // column shown[k]. The horizontal scroll policy is left as it is, so columns held at their
    // minimums can make the grid scroll.
    const QList<int> widths = FittedColumnWidths(weights, {}, m_view->viewport()->width(), minimums);
    m_fitting = true;
    for (qsizetype k = 0; k < shown.size(); ++k)
        header->resizeSection(shown[k], widths[k]);
    m_fitting = false;
}

bool TColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport())
        fit();
    // The event is passed on to the base class after the refit.
    return QObject::eventFilter(watched, event);
}
