/*
 * Draws a horizontal header that can show caption overrides and a funnel-shaped filter button at
 * the right edge of a section. Three per-section collections hold the state: captions, filterable
 * sections and filtered sections. The setters change them and repaint the viewport, and
 * paintSection, sectionSizeFromContents and mousePressEvent read them. A left press inside a
 * filterable section's button emits filterClicked with a global point and is consumed, so it does
 * not reach the normal click handling.
 */
#include "questionbank/uGridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {
// The width in pixels kept for the filter button at a section's right edge. Painting and
// hit-testing both use it through buttonRect.
constexpr int ButtonWidth = 16;
}

TGridHeader::TGridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TGridHeader::setCaption(int section, const QString& caption)
{
    // Captions are keyed by logical index, so a caption stays with its column when sections are
    // moved.
    m_captions[section] = caption;
    viewport()->update();
}

QString TGridHeader::caption(int section) const
{
    return m_captions.contains(section) ? m_captions.value(section)
                                        : model()->headerData(section, orientation(), Qt::DisplayRole).toString();
}

// Empties all three collections, so the filter marks go along with the captions.
void TGridHeader::clearCaptions()
{
    m_captions.clear();
    m_filterable.clear();
    m_filtered.clear();
}

void TGridHeader::setFilterable(int section, bool on)
{
    if (on)
        m_filterable.insert(section);
    else
        m_filterable.remove(section);
    viewport()->update();
}

void TGridHeader::setFiltered(int section, bool on)
{
    if (on)
        m_filtered.insert(section);
    else
        m_filtered.remove(section);
    viewport()->update();
}

QRect TGridHeader::buttonRect(const QRect& section) const
{
    // QRect::right() is left + width - 1. For a section at x 0 that is 100 wide, the button covers
    // x 83 to 98.
    return QRect(section.right() - ButtonWidth, section.top(), ButtonWidth, section.height());
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.textAlignment = Qt::AlignCenter;
    option.text = caption(logicalIndex);
    option.icon = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole).value<QIcon>();
    option.iconAlignment = Qt::AlignCenter;
    // Ascending order is drawn with the SortDown arrow.
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        option.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                          : QStyleOptionHeader::SortUp;
    // On filterable sections the label area is narrowed, so centred text and the sort arrow stay
    // left of the button.
    if (m_filterable.contains(logicalIndex))
        option.rect.setRight(rect.right() - ButtonWidth);
    painter->save();
    // The frame is drawn across the whole section with no text or icon, and the label only over
    // the narrowed area. The button area therefore gets the section background and no text.
    QStyleOptionHeader frame = option;
    frame.rect = rect;
    frame.text.clear();
    frame.icon = QIcon();
    style()->drawControl(QStyle::CE_HeaderSection, &frame, painter, this);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    if (option.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = option;
        // The arrow is 10 pixels wide and placed 12 pixels in from the label area's right edge,
        // which puts it just left of the button when there is one.
        arrow.rect = QRect(option.rect.right() - 12, rect.top(), 10, rect.height());
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }
    if (m_filterable.contains(logicalIndex)) {
        // Shrinks the button to a small box around the middle. On a 28-pixel section at y 0 it
        // runs from y 11 to 17 and is 10 pixels wide after 3 pixels are cut from each side. The
        // triangle fills that box.
        const QRect button = buttonRect(rect).adjusted(3, rect.height() / 2 - 3, -3, -(rect.height() / 2 - 4));
        // The highlight colour marks a filtered column; an unfiltered one uses the button-text
        // colour.
        const QColor color = m_filtered.contains(logicalIndex) ? palette().color(QPalette::Highlight)
                                                               : palette().color(QPalette::ButtonText);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        const QPolygon funnel{button.topLeft(), button.topRight(), QPoint(button.center().x(), button.bottom())};
        painter->drawPolygon(funnel);
    }
    painter->restore();
}

QSize TGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // A set caption replaces the model-based width with the caption's text advance plus 24 pixels.
    if (m_captions.contains(logicalIndex))
        size.setWidth(fontMetrics().horizontalAdvance(m_captions.value(logicalIndex)) + 24);
    return size;
}

void TGridHeader::mousePressEvent(QMouseEvent* event)
{
    // Rebuilds the same section rect that painting gets, from the section's viewport position and
    // size, so the hit area matches the drawn button.
    const int section = logicalIndexAt(event->position().toPoint());
    if (section >= 0 && m_filterable.contains(section) && event->button() == Qt::LeftButton) {
        const QRect rect(sectionViewportPosition(section), 0, sectionSize(section), height());
        if (buttonRect(rect).contains(event->position().toPoint())) {
            // Emits the global bottom-left of the button. The press is accepted and not passed on,
            // so it neither sorts nor selects.
            emit filterClicked(section, mapToGlobal(buttonRect(rect).bottomLeft()));
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}
