/*
 * Audits a shown window for what screen-reader and keyboard users meet. Controls gathers the
 * window's own visible, enabled widgets outside item views that either take Tab focus or are
 * buttons. UnnamedControls, TabProblems and SmallTargets each walk that list and return one
 * message per problem, built with Describe. TabProblems moves the window's real focus and sends
 * key events as a side effect. Problems joins the name/role and Tab checks, and SmallTargets is
 * called on its own.
 */
#include "tests/support/AccessAudit.h"

#include "core/uEditorTabExit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace AccessAudit {
namespace {

bool takesTabFocus(const QWidget* w)
{
    // A widget with a focus proxy hands its focus to that proxy, so only the proxy counts as
    // taking Tab itself; both StrongFocus and TabFocus pass this bit test.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// Parts of an item view (its corner button, a cell's editor) are reached
// through the view's own cells and headers, not as controls of the window.
bool insideItemView(const QWidget* w)
{
    // Walks every ancestor, not just the parent, so a widget nested deeper inside a cell is
    // excluded too.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

bool usable(QWidget* window, QWidget* w)
{
    // The window() check drops widgets of child top-level windows that findChildren also returns;
    // an empty size drops collapsed widgets.
    return w->window() == window && w->isVisible() && w->isEnabled() && !w->size().isEmpty() && !insideItemView(w);
}

// Roles that say nothing of what a control is.
bool vagueRole(QAccessible::Role role)
{
    return role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane
        || role == QAccessible::Grouping;
}

// Containers named by what they hold.
bool namedByChildren(QAccessible::Role role)
{
    return role == QAccessible::PageTabList || role == QAccessible::ToolBar || role == QAccessible::MenuBar
        || role == QAccessible::ScrollBar;
}

QWidget* firstControl(QWidget* window, const QList<QWidget*>& controls)
{
    // The focus chain order, which is the order Tab follows.
    QWidget* w = window;
    // Starts at the window itself and stops on coming back to it or on a null link, returning the
    // first listed control in Tab order that takes Tab focus; NoFocus buttons are skipped.
    do {
        w = w->nextInFocusChain();
        if (controls.contains(w) && takesTabFocus(w))
            return w;
    } while (w && w != window);
    return nullptr;
}

} // namespace

QString Describe(QWidget* widget)
{
    // Example: a QPushButton btnOk with text OK inside a QDialog named TfrmX gives: QPushButton
    // btnOk "OK" in QDialog TfrmX.
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char(' ') + widget->objectName();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->text());
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        // Names starting with qt_ belong to Qt's internal widgets such as scroll-area viewports,
        // so the first ancestor named otherwise is reported and the walk stops there.
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            text += QStringLiteral(" in %1 %2").arg(QString::fromLatin1(p->metaObject()->className()), p->objectName());
            break;
        }
    }
    return text;
}

QList<QWidget*> Controls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!usable(window, w))
            continue;
        // Buttons are kept even without Tab focus so the name and size checks still see them;
        // TabProblems filters them out again with takesTabFocus.
        if (takesTabFocus(w) || qobject_cast<QAbstractButton*>(w))
            controls.append(w);
    }
    return controls;
}

QStringList UnnamedControls(QWidget* window)
{
    QStringList problems;
    for (QWidget* w : Controls(window)) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface) {
            problems << QStringLiteral("no accessible interface: ") + Describe(w);
            continue;
        }
        const QAccessible::Role role = iface->role();
        // A vague role is reported instead of a missing name, so such a control gets one message;
        // the role is printed as the enum's integer.
        if (vagueRole(role))
            problems << QStringLiteral("no proper role (%1): ").arg(int(role)) + Describe(w);
        else if (!namedByChildren(role) && iface->text(QAccessible::Name).trimmed().isEmpty())
            problems << QStringLiteral("no name: ") + Describe(w);
    }
    return problems;
}

QStringList TabProblems(QWidget* window)
{
    const QList<QWidget*> controls = Controls(window);
    QWidget* start = firstControl(window, controls);
    // With only one control Tab can land on, the focus may rightly stay put, so the trap check
    // below needs more than one.
    const auto tabControls = std::count_if(controls.begin(), controls.end(), takesTabFocus);
    if (!start)
        return {};
    start->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached { start };
    QStringList problems;
    // Two full passes plus slack: with 5 controls the loop reports a trap at step 18 if start was
    // never reached again.
    const int limit = 2 * int(controls.size()) + 8;
    QWidget* now = start;
    for (int step = 0;; ++step) {
        if (step == limit) {
            problems << QStringLiteral("focus trap: Tab never comes back to %1, last at %2")
                            .arg(Describe(start), now ? Describe(now) : QStringLiteral("nothing"));
            break;
        }
        // The real focus is read each step, since a key handler may move it elsewhere or to
        // another window.
        QWidget* from = QApplication::focusWidget();
        if (!from || from->window() != window) {
            problems << QStringLiteral("the focus left the window after %1").arg(now ? Describe(now) : QString());
            break;
        }
        // Controls for which TabIsContent is true get Ctrl+Tab instead of Tab.
        QTest::keyClick(from, Qt::Key_Tab, TabIsContent(from) ? Qt::ControlModifier : Qt::NoModifier);
        now = QApplication::focusWidget();
        if (now == from && tabControls > 1) {
            problems << QStringLiteral("focus trap: Tab stays in ") + Describe(from);
            break;
        }
        if (now == start)
            break;
        // A null focus is not recorded; the next step then reports the focus leaving the window.
        if (now)
            reached.insert(now);
    }
    for (QWidget* w : controls) {
        if (takesTabFocus(w) && !reached.contains(w))
            problems << QStringLiteral("never reached by Tab: ") + Describe(w);
    }
    return problems;
}

QStringList SmallTargets(QWidget* window)
{
    QStringList problems;
    for (QWidget* w : Controls(window)) {
        if (w->width() < 24 || w->height() < 24)
            problems << QStringLiteral("%1x%2 click target: ").arg(w->width()).arg(w->height()) + Describe(w);
    }
    return problems;
}

QStringList Problems(QWidget* window)
{
    return UnnamedControls(window) + TabProblems(window);
}

} // namespace AccessAudit
