#pragma once

#include "core/uFlowToolBar.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

// Every caption of a module's toolbar stands on the line of what it names:
// its buddy field, or the control after it in its toolbar item.
inline void ExpectCaptionsBesideTheirControls(QWidget* module)
{
    auto* bar = module->findChild<TFlowToolBar*>();
    ASSERT_NE(bar, nullptr);
    for (QLabel* caption : bar->findChildren<QLabel*>()) {
        SCOPED_TRACE(caption->text().toStdString());
        QWidget* next = caption->buddy();
        if (!next) {
            const QList<QWidget*> siblings = caption->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            const qsizetype at = siblings.indexOf(caption);
            next = at >= 0 && at + 1 < siblings.size() ? siblings[at + 1] : nullptr;
        }
        ASSERT_NE(next, nullptr);
        const QRect own(caption->mapTo(bar, QPoint()), caption->size());
        const int middle = next->mapTo(bar, next->rect().center()).y();
        EXPECT_TRUE(own.top() <= middle && middle <= own.bottom()) << own.top() << ".." << own.bottom() << " / " << middle;
    }
}
