#include "questionbank/uTabCloseButton.h"

#include "core/uSkin.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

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

namespace {

void showOnCurrent(QTabWidget* tabs)
{
    const int current = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i)
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = tabs->tabBar()->tabButton(i, side))
                button->setVisible(i == current);
}

} // namespace

void ShowCloseButtonOnCurrentTabOnly(QTabWidget* tabs)
{
    if (!tabs->property("closeOnCurrentTab").toBool()) {
        tabs->setProperty("closeOnCurrentTab", true);
        // The tab bar's own signal: the page control's may be blocked while pages are loaded.
        QObject::connect(tabs->tabBar(), &QTabBar::currentChanged, tabs, [tabs] { showOnCurrent(tabs); });
    }
    showOnCurrent(tabs);
}
