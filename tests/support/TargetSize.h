#pragma once

#include "tests/support/AccessAudit.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

// Buttons of a shown window smaller than a finger or an unsteady mouse hits
// easily; a window whose definition fixes a smaller size lists it in `fixed`.
// A table's corner button is left out: its size is that of the two headers.
inline QStringList SmallTargets(QWidget* window, const QList<QWidget*>& fixed = {}, int minimum = 24)
{
    QStringList problems;
    for (QWidget* w : AccessAudit::Controls(window)) {
        if (!qobject_cast<QAbstractButton*>(w) || fixed.contains(w) || w->inherits("QTableCornerButton"))
            continue;
        if (w->width() < minimum || w->height() < minimum)
            problems << QStringLiteral("smaller than %1x%1 (%2x%3): ").arg(minimum).arg(w->width()).arg(w->height())
                    + AccessAudit::Describe(w);
    }
    return problems;
}
