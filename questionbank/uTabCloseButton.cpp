#include "questionbank/uTabCloseButton.h"

#include <QTabBar>
#include <QTabWidget>

void MakeTabCloseButtonAccessible(QTabWidget* tabs, int index)
{
    // The style decides on which side of the caption the button sits.
    for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
        if (QWidget* button = tabs->tabBar()->tabButton(index, side)) {
            button->setAccessibleName(QStringLiteral("关闭%1").arg(tabs->tabText(index)));
            button->setFocusPolicy(Qt::TabFocus);
            QWidget::setTabOrder(tabs->tabBar(), button);
        }
    }
}
