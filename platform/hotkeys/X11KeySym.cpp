/*
 * Maps Qt keys to the X keysyms that registerKey looks up to find keycodes. It returns 0 for any
 * key without a mapping, which registerKey rejects as unusable.
 */
#include "platform/hotkeys/X11KeySym.h"

#include <X11/keysym.h>

quint32 x11KeySym(Qt::Key key)
{
    // Letters map to the unshifted lower-case keysyms. Both ranges are contiguous, so Key_C gives
    // XK_a + 2, which is XK_c.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    // F1-F24 are contiguous in both sets: Key_F5 gives XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return XK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Tab: return XK_Tab;
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Return: return XK_Return;
    case Qt::Key_Space: return XK_space;
    // X names Page Up and Page Down Prior and Next.
    case Qt::Key_PageUp: return XK_Prior;
    case Qt::Key_PageDown: return XK_Next;
    case Qt::Key_End: return XK_End;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_Insert: return XK_Insert;
    case Qt::Key_Delete: return XK_Delete;
    case Qt::Key_Pause: return XK_Pause;
    case Qt::Key_Semicolon: return XK_semicolon;
    case Qt::Key_Equal: return XK_equal;
    case Qt::Key_Comma: return XK_comma;
    case Qt::Key_Minus: return XK_minus;
    case Qt::Key_Period: return XK_period;
    case Qt::Key_Slash: return XK_slash;
    case Qt::Key_QuoteLeft: return XK_grave;
    case Qt::Key_BracketLeft: return XK_bracketleft;
    case Qt::Key_Backslash: return XK_backslash;
    case Qt::Key_BracketRight: return XK_bracketright;
    case Qt::Key_Apostrophe: return XK_apostrophe;
    default: return 0;
    }
}

// The keypad digits are contiguous: Key_3 gives XK_KP_3.
quint32 x11KeypadKeySym(Qt::Key key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_KP_0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return XK_KP_Multiply;
    case Qt::Key_Plus: return XK_KP_Add;
    case Qt::Key_Minus: return XK_KP_Subtract;
    // The keypad's Del is its decimal key.
    case Qt::Key_Delete: return XK_KP_Decimal;
    case Qt::Key_Slash: return XK_KP_Divide;
    case Qt::Key_Enter: return XK_KP_Enter;
    default: return 0;
    }
}
