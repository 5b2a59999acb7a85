#pragma once

#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/KeyRepeatFilter.h"

#include <QAbstractNativeEventFilter>

#include <map>
#include <vector>

#include <xcb/xcb.h>

// Global hot keys as passive key grabs on the root windows, made on the
// application's own X connection and answered from its native event filter.
// Each key is grabbed with and without CapsLock and NumLock, since X matches a
// grab only on the exact modifier state.
class X11GlobalHotKeys final : public GlobalHotKeys, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11GlobalHotKeys(xcb_connection_t* connection, QObject* parent = nullptr);
    ~X11GlobalHotKeys() override;

    bool available() const override { return true; }
    bool registerKey(int id, const HotKey& key, QString* error = nullptr) override;
    void unregisterKey(int id) override;
    void unregisterAll() override;

private:
    struct GrabVariant {
        xcb_window_t root;
        xcb_keycode_t keycode;
        quint16 modifiers;
    };
    struct Registration {
        HotKey key;
        std::vector<GrabVariant> grabs;
        quint64 serial;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool isRoot(xcb_window_t window) const;
    const std::pair<const int, Registration>* find(xcb_keycode_t keycode, quint16 state) const;
    void ungrab(const Registration& registration);
    // Waits for the server to have handled every request sent so far.
    void sync();
    bool connected() const;

    xcb_connection_t* m_connection;
    std::vector<xcb_window_t> m_roots;
    std::map<int, Registration> m_registrations;
    KeyRepeatFilter m_repeat;
    quint64 m_nextSerial = 1;
};
