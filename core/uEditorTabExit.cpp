#include "core/uEditorTabExit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

bool TabIsContent(const QObject* object)
{
    if (auto* edit = qobject_cast<const QTextEdit*>(object))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(object))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    if (auto* view = qobject_cast<const QAbstractItemView*>(object))
        return view->tabKeyNavigation();
    return false;
}

bool TEditorTabExit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::ControlModifier || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        || !TabIsContent(watched))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Ours, not a shortcut's (a tab page switch, say).
        event->accept();
        return true;
    }
    // A plain Tab sent to the window moves the focus on from the editor, with
    // every rule of Qt's own focus chain.
    auto* editor = static_cast<QWidget*>(watched);
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(editor->window(), &tab);
    return true;
}
