#include "core/uKeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

TKeyPreview::TKeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> preview)
    : QObject(window)
    , m_window(window)
    , m_preview(std::move(preview))
{
    // Controls created later (cell editors, lists) are reached only from
    // the application.
    qApp->installEventFilter(this);
}

bool TKeyPreview::belongsToWindow(const QWidget* widget) const
{
    if (!widget || !m_window)
        return false;
    if (widget->window() == m_window)
        return true;
    // A drop-down list is a window of its own, opened by a control of ours
    // (a completer's list has no parent: the control keeps the focus).
    const QWidget* popup = widget->window();
    // A menu keeps its keys: Esc there dismisses the menu alone.
    if (popup->windowType() != Qt::Popup || qobject_cast<const QMenu*>(popup))
        return false;
    const QWidget* owner = popup->parentWidget() ? popup->parentWidget() : QApplication::focusWidget();
    return owner && owner != popup && owner->window() == m_window;
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (m_passing || !watched->isWidgetType())
        return false;
    // Every key press is announced by a shortcut override; a key that no
    // control takes then travels up to the parents as the same press: the
    // preview sees it at its first receiver only.
    if (event->type() == QEvent::ShortcutOverride) {
        m_armed = true;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_armed)
        return false;
    m_armed = false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!belongsToWindow(widget) || !m_window->isVisible())
        return false;
    const QPointer<QObject> alive(this);
    const bool consumed = m_preview(static_cast<QKeyEvent*>(event));
    return consumed || !alive;
}

void TKeyPreview::passOn(const QKeyEvent* key)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target || !belongsToWindow(target))
        target = QApplication::focusWidget();
    if (!target || !belongsToWindow(target))
        return;
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
    const QPointer<TKeyPreview> alive(this);
    m_passing = true;
    QApplication::sendEvent(target, &copy);
    if (alive)
        m_passing = false;
}
