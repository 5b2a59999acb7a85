#include "core/uHotKeyEdit.h"

#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers hotKeyModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

Qt::Key keypadKey(int key)
{
    switch (key) {
    case Qt::Key_Insert: return Qt::Key_0;
    case Qt::Key_End: return Qt::Key_1;
    case Qt::Key_Down: return Qt::Key_2;
    case Qt::Key_PageDown: return Qt::Key_3;
    case Qt::Key_Left: return Qt::Key_4;
    case Qt::Key_Clear: return Qt::Key_5;
    case Qt::Key_Right: return Qt::Key_6;
    case Qt::Key_Home: return Qt::Key_7;
    case Qt::Key_Up: return Qt::Key_8;
    case Qt::Key_PageUp: return Qt::Key_9;
    case Qt::Key_Period: return Qt::Key_Delete;
    default: return Qt::Key(key);
    }
}

} // namespace

THotKeyEdit::THotKeyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void THotKeyEdit::setHotKey(const HotKey& key)
{
    // Only combinations the configuration can store are kept.
    const QString text = hotKeyText(key);
    const HotKey kept = text.isEmpty() ? HotKey{} : key;
    setText(text);
    if (kept == m_key)
        return;
    m_key = kept;
    emit hotKeyChanged(m_key);
}

bool THotKeyEdit::event(QEvent* event)
{
    // Every key belongs to the field while it has the focus, none to a shortcut;
    // Esc alone is the window's, as everywhere else.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Esc is never a hot key: it goes on to the dialog, which closes.
    if (key == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    event->accept();
    if (key == 0 || key == Qt::Key_unknown || isModifierKey(key))
        return;
    const Qt::KeyboardModifiers mods = event->modifiers() & hotKeyModifiers;
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier) {
        setHotKey({});
        return;
    }
    // A pad key is named the same with NumLock on or off ("Num 7", not Home).
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    const Qt::Key pressedKey = keypad ? keypadKey(key) : Qt::Key(key);
    const HotKey pressed{pressedKey, mods, keypad};
    // A key the stored form has no name for leaves the field as it was.
    if (!hotKeyText(pressed).isEmpty())
        setHotKey(pressed);
}
