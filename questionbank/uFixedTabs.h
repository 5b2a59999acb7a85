#pragma once

#include <QTabBar>
#include <QTabWidget>

// A page control whose tabs have a fixed size: `thickness` across the tab
// strip (the height of tabs above or below the pages, the width of tabs
// beside them) and, unless 0, `length` along it.
class TFixedTabBar : public QTabBar {
    Q_OBJECT
public:
    TFixedTabBar(int thickness, int length, QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    int m_thickness;
    int m_length;
};

class TFixedTabWidget : public QTabWidget {
    Q_OBJECT
public:
    TFixedTabWidget(int thickness, int length, QWidget* parent = nullptr);
};
