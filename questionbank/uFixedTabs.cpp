/*
 * Gives tab bars a fixed thickness across the tab strip and, when the length is positive, a fixed
 * length along it. TFixedTabWidget installs such a bar.
 */
#include "questionbank/uFixedTabs.h"

TFixedTabBar::TFixedTabBar(int thickness, int length, QWidget* parent)
    : QTabBar(parent)
    , m_thickness(thickness)
    , m_length(length)
{
}

QSize TFixedTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    const bool beside = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest
        || shape() == TriangularEast;
    if (beside) {
        size.setWidth(m_thickness);
        // Zero or less keeps the style's own length. For example, (38, 0) with west tabs gives
        // tabs 38 wide at their natural height.
        if (m_length > 0)
            size.setHeight(m_length);
    } else {
        size.setHeight(m_thickness);
        if (m_length > 0)
            size.setWidth(m_length);
    }
    return size;
}

TFixedTabWidget::TFixedTabWidget(int thickness, int length, QWidget* parent)
    : QTabWidget(parent)
{
    setTabBar(new TFixedTabBar(thickness, length, this));
}
