#pragma once

#include "tests/support/AccessAudit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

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

// Shows the window and makes it the active one; false when it never became active.
inline bool ShowActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Everything a shown window gets wrong: names and roles, the Tab ring, small buttons.
inline QStringList WindowProblems(QWidget* window)
{
    return AccessAudit::Problems(window) + SmallTargets(window);
}

// One window of a walk: its name for messages and how it is built.
struct WalkCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Builds, shows and audits each window in turn.
inline void WalkWindows(std::initializer_list<WalkCase> cases)
{
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        ASSERT_TRUE(ShowActive(window.get()));
        const QStringList problems = WindowProblems(window.get());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
}
