// The capture alerts under a real window manager on a desktop without a panel,
// where the main window takes the whole screen: each alert is stacked above
// the main window, so the pupil sees it.
#include "tests/app/hotkeys/FakeGlobalHotKeys.h"
#include "tests/support/Openbox.h"
#include "tests/support/TempAppPath.h"

#include "app/uCaptureHotKeys.h"
#include "app/uTolvarnMain.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(50);
    return done();
}

// The managed windows bottom to top, as the window manager stacks them.
QList<WId> stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(5000);
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = hex.globalMatch(text); match.hasNext();)
        ids.append(WId(match.next().captured().toULongLong(nullptr, 16)));
    return ids;
}

QWidget* shownAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("alertWindow") && widget->isVisible())
            return widget;
    return nullptr;
}

class AlertStackingX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(wm.start()); }
    static void TearDownTestSuite() { wm.stop(); }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        AppPath = appPath.path();
        IniOptions->LoadFromFile(appPath.file(QStringLiteral("absent.ini")));
        CaptureState = 0;
        window = std::make_unique<TfrmTolvarnMain>();
        InstallCaptureHotKeys(*window, std::make_unique<FakeGlobalHotKeys>(&log));
        window->ShowInWorkArea();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // No panel: the work area is the whole screen, and the window fills it.
        const QRect screen = window->screen()->geometry();
        ASSERT_EQ(window->screen()->availableGeometry(), screen);
        ASSERT_TRUE(waitFor([&] { return window->frameGeometry() == screen; }))
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    }

    void TearDown() override
    {
        if (QWidget* alert = shownAlert())
            alert->close();
        window.reset();
        AppPath.clear();
    }

    // Whether the alert now shown ends up stacked above the main window.
    ::testing::AssertionResult alertAboveWindow()
    {
        QWidget* alert = nullptr;
        if (!waitFor([&] { return (alert = shownAlert()) != nullptr; }))
            return ::testing::AssertionFailure() << "no alert shown";
        const WId alertId = alert->winId();
        const WId windowId = window->winId();
        // Looked at while the alert is up (it goes by itself after a while).
        QList<WId> seen;
        const bool above = waitFor([&] {
            const QList<WId> order = stackingOrder();
            if (order.contains(alertId))
                seen = order;
            return order.contains(windowId) && order.indexOf(alertId) > order.indexOf(windowId);
        }, 2000);
        if (above)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "alert at " << seen.indexOf(alertId) << ", main window at "
                                             << seen.indexOf(windowId) << " of " << seen.size() << " (bottom first)";
    }

    static inline OpenboxSession wm;
    TempAppPath appPath;
    QStringList log;
    std::unique_ptr<TfrmTolvarnMain> window;
};

TEST_F(AlertStackingX11, TheRefusalOfACaptureIsStackedAboveTheWindow)
{
    // F3 with no question page: refused with an alert, the window stays.
    window->actCapture_DaAn->trigger();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(alertAboveWindow());
}

TEST_F(AlertStackingX11, TheKeysOffAndOnAlertsAreStackedAboveTheWindow)
{
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        window->SetCaptureHotKeysActive(state);
        EXPECT_TRUE(alertAboveWindow());
        if (QWidget* alert = shownAlert())
            alert->close();
        QTest::qWait(100);
    }
}

} // namespace
