/*
 * Plays a second X client: it opens its own connection to the display named by the environment and
 * takes the first screen's root. With it a test can map and focus a window, grab and ungrab keys
 * on the root, and read the focus and modifier state. Grabs use checked requests, so a clash comes
 * back as an error. sync() makes a round trip, so earlier requests reach the server before the
 * next step.
 */
#include "tests/app/hotkeys/OtherXClient.h"

#include <QProcess>

#include <cstdlib>

#include <xcb/xcb_keysyms.h>

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

OtherXClient::OtherXClient()
    : m_c(xcb_connect(nullptr, nullptr))
{
    // The root is read only on a good connection; check ok() before any other call.
    if (ok())
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
}

OtherXClient::~OtherXClient()
{
    xcb_disconnect(m_c);
}

bool OtherXClient::ok() const
{
    return !xcb_connection_has_error(m_c);
}

void OtherXClient::sync()
{
    // Waiting for a reply makes the server handle every earlier request first; the reply itself is
    // discarded.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

bool OtherXClient::showFocusedWindow(int x, int y, int width, int height)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_window = xcb_generate_id(m_c);
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_root, qint16(x), qint16(y), quint16(width),
        quint16(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(m_c, m_window);
    sync();
    // Succeeds only if xdotool succeeded and the server also reports the focus on the new window.
    return xdotool({"windowfocus", "--sync", QString::number(m_window)}) && focus() == m_window;
}

xcb_window_t OtherXClient::focus()
{
    auto* reply = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
    const xcb_window_t window = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return window;
}

quint16 OtherXClient::modifierState()
{
    auto* reply = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr);
    // The low eight bits are the core modifiers (Shift, Lock, Control, Mod1–Mod5); button bits are
    // dropped.
    const quint16 mask = reply ? reply->mask & 0xff : 0;
    std::free(reply);
    return mask;
}

xcb_keycode_t OtherXClient::keycode(quint32 keysym)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // Takes the first keycode for the keysym, or 0 when none maps to it.
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

bool OtherXClient::grab(quint32 keysym, quint16 modifiers)
{
    // The grab is made on the root with asynchronous modes; xcb_request_check blocks until the
    // server answers, returning an error when another client holds the key.
    xcb_generic_error_t* error = xcb_request_check(m_c,
        xcb_grab_key_checked(m_c, 0, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
}

void OtherXClient::ungrab(quint32 keysym, quint16 modifiers)
{
    xcb_ungrab_key(m_c, keycode(keysym), m_root, modifiers);
    sync();
}

void OtherXClient::releaseLocks()
{
    const quint16 state = modifierState();
    // Each lock on in the mask is pressed once more to switch it off.
    if (state & XCB_MOD_MASK_LOCK)
        xdotool({"key", "Caps_Lock"});
    if (state & NumLockMask)
        xdotool({"key", "Num_Lock"});
}
