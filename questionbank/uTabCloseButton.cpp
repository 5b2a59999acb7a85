#include "questionbank/uTabCloseButton.h"

#include "core/uSkin.h"

#include <QTabBar>
#include <QTabWidget>

void MakeTabCloseButtonAccessible(QTabWidget* tabs, int index, bool fullTarget)
{
    // The style decides on which side of the caption the button sits.
    for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
        if (QWidget* button = tabs->tabBar()->tabButton(index, side)) {
            button->setAccessibleName(QStringLiteral("关闭%1").arg(tabs->tabText(index)));
            button->setFocusPolicy(Qt::TabFocus);
            // Lets the skins draw its focus frame behind the icon.
            button->setAttribute(Qt::WA_StyledBackground);
            QWidget::setTabOrder(tabs->tabBar(), button);
            if (fullTarget)
                button->setFixedSize(TProgramStyle::MinimumTarget, TProgramStyle::MinimumTarget);
        }
    }
}
