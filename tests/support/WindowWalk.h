#pragma once

#include "tests/support/AccessAudit.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// Shows the window and makes it the active one; false when it never became active.
inline bool ShowActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Everything a shown window gets wrong: names and roles, the Tab ring, small click targets.
inline QStringList WindowProblems(QWidget* window)
{
    return AccessAudit::Problems(window) + AccessAudit::SmallTargets(window);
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
