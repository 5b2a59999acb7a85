/*
 * Checks that AlertWindow::show makes a window that accessibility reports as an alert message. Its
 * name must be the title and its description the text, and showing it must send an Alert event.
 * The recording handler and the active platform accessibility are switched on only around the show
 * call.
 */
#include "core/uAlertWindow.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct SeenEvent {
    QObject* object;
    QAccessible::Event type;
};
// File-level because the update handler is a plain function pointer and cannot capture a list.
QList<SeenEvent> seen;

void RecordEvent(QAccessibleEvent* event)
{
    seen.append({event->object(), event->type()});
}

} // namespace

TEST(AlertWindow, NoteIsNamedAndAnnouncedAsAnAlert)
{
    // As if a screen reader were listening: events are only sent then.
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_TRUE(platform);
    platform->setActive(true);
    QAccessible::installUpdateHandler(&RecordEvent);
    seen.clear();
    QPointer<AlertWindow> alert = AlertWindow::show(QStringLiteral("提示"), QStringLiteral("截取快捷键失效！"));
    // Removed right after the show, so later events are not added to seen and other tests run with
    // accessibility off.
    QAccessible::installUpdateHandler(nullptr);
    platform->setActive(false);
    // A QPointer becomes null if its window is deleted, so this checks the window still exists.
    ASSERT_TRUE(alert);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(alert.data());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("提示"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("截取快捷键失效！"));
    const bool announced = std::any_of(seen.begin(), seen.end(),
        [&](const SeenEvent& e) { return e.object == alert.data() && e.type == QAccessible::Alert; });
    EXPECT_TRUE(announced);
    delete alert.data();
}
