/*
 * Shows a modal context menu with one checkable entry per listed column, each hiding or showing
 * its header section, and returns once the menu closes.
 */
#include "core/uColumnChooser.h"

#include <QHeaderView>
#include <QMenu>

void ShowColumnChooser(QHeaderView* header, const QList<int>& columns, const QPoint& globalPos)
{
    QMenu menu(header);
    menu.setObjectName(QStringLiteral("mnuColumnChooser"));
    for (int column : columns) {
        const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
        QAction* action = menu.addAction(caption);
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        QObject::connect(action, &QAction::toggled, header, [header, column, columns, action](bool on) {
            // Hiding is refused while at most one listed column is shown: with columns {1, 2} and
            // 2 hidden, unchecking 1 counts one shown, re-checks the action and leaves the section
            // visible.
            if (!on) {
                int shown = 0;
                for (int c : columns)
                    shown += header->isSectionHidden(c) ? 0 : 1;
                if (shown <= 1) {
                    action->setChecked(true);
                    return;
                }
            }
            header->setSectionHidden(column, !on);
        });
    }
    // exec blocks until the menu closes; the menu, its actions and their connections are destroyed
    // when the function returns.
    menu.exec(globalPos);
}
