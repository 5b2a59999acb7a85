#pragma once

#include <QStringList>
#include <QtGlobal>

#include <xcb/xcb.h>

// Runs xdotool; true when it succeeded.
bool xdotool(const QStringList& args);

// Another program on the X display: a connection of its own, a window that
// takes the keyboard focus, and key grabs of its own.
class OtherXClient {
public:
    OtherXClient();
    ~OtherXClient();
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool ok() const;
    // Maps a window and gives it the keyboard focus; false when it did not get it.
    bool showFocusedWindow(int x, int y, int width, int height);
    xcb_window_t focus();
    // The core modifier bits now down or locked.
    quint16 modifierState();
    // Grabs the key on the root window as a hot-key program would; false when
    // another client holds it.
    bool grab(quint32 keysym, quint16 modifiers);
    void ungrab(quint32 keysym, quint16 modifiers);
    // Switches CapsLock and NumLock off again.
    void releaseLocks();

    // Where the default keymap of the X server puts NumLock.
    static constexpr quint16 NumLockMask = XCB_MOD_MASK_2;

private:
    xcb_keycode_t keycode(quint32 keysym);
    void sync();

    xcb_connection_t* m_c;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_window = XCB_NONE;
};
