/*
 * Keeps a label lined up under one column of a table view. The constructor sends every header
 * change, every horizontal scroll and the footer's own resize to place(). place() asks the column
 * callback each time, then either hides the label or gives it the column's x position and width.
 */
#include "questionbank/uGridFooter.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

TGridFooter::TGridFooter(QTableView* grid, std::function<int()> column, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_column(std::move(column))
    , m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    // The height is fixed at the label's natural height plus 6 pixels, so the row does not stretch
    // with the layout.
    setFixedHeight(m_label->sizeHint().height() + 6);
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &TGridFooter::place);
    connect(header, &QHeaderView::sectionMoved, this, &TGridFooter::place);
    connect(header, &QHeaderView::sectionCountChanged, this, &TGridFooter::place);
    connect(header, &QHeaderView::geometriesChanged, this, &TGridFooter::place);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TGridFooter::place);
}

void TGridFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TGridFooter::place()
{
    const QHeaderView* header = m_grid->horizontalHeader();
    const int column = m_column();
    // The label is hidden when the column is negative, out of range or hidden, so it never sits at
    // an old position.
    if (column < 0 || column >= header->count() || header->isSectionHidden(column)) {
        m_label->hide();
        return;
    }
    // The column's left edge in the grid's viewport, then in this row.
    QWidget* top = window();
    // sectionViewportPosition already allows for scrolling. Mapping through the top-level window
    // turns that viewport point into this widget's coordinates, so the footer need not share a
    // parent with the grid.
    const QPoint left = mapFrom(top, m_grid->viewport()->mapTo(top, QPoint(header->sectionViewportPosition(column), 0)));
    m_label->setGeometry(left.x(), 0, header->sectionSize(column), height());
    m_label->show();
}
