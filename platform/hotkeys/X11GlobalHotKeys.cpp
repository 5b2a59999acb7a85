/*
 * Makes hot keys as passive key grabs on every root window and recognises them in the native event
 * filter. registerKey turns a HotKey into a keysym and finds its keycodes and the Alt and NumLock
 * masks. It then sends one checked grab per root, keycode and lock combination and checks all
 * replies, releasing the successful grabs if any failed. Presses that match a grab pass the repeat
 * filter and emit activated through a queued call. That call compares the registration's serial,
 * so a key unregistered or re-registered in between stays silent.
 */
#include "platform/hotkeys/X11GlobalHotKeys.h"

#include "platform/hotkeys/X11KeySym.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

namespace {

// xcb replies and keycode lists are malloc'd and released by the caller with free.
template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter<T>>;

struct KeySymbolsDeleter {
    void operator()(xcb_key_symbols_t* p) const { xcb_key_symbols_free(p); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter>;

// Core modifier state bits; the higher bits of an event's state are buttons
// and the keyboard group.
constexpr quint16 modifierBits = 0xff;

// Collects every keycode that produces SYM. The list ends at XCB_NO_SYMBOL and is copied out
// before it is freed.
std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t sym)
{
    std::vector<xcb_keycode_t> codes;
    XcbPtr<xcb_keycode_t> list(xcb_key_symbols_get_keycode(symbols, sym));
    for (const xcb_keycode_t* p = list.get(); p && *p != XCB_NO_SYMBOL; ++p)
        codes.push_back(*p);
    return codes;
}

// alt falls back to Mod1 when the keymap puts no Alt key on a modifier. A numLock of 0 means no
// NumLock variants are grabbed.
struct ModifierMasks {
    quint16 alt = XCB_MOD_MASK_1;
    quint16 numLock = 0;
};

// NumLock and Alt sit on whichever ModN the keymap puts them.
ModifierMasks readModifierMasks(xcb_connection_t* c, xcb_key_symbols_t* symbols)
{
    ModifierMasks masks;
    XcbPtr<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!map)
        return masks;
    const xcb_keycode_t* mapped = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    // Walks the eight modifier rows (Shift, Lock, Control, Mod1-Mod5), each with
    // keycodes_per_modifier slots where 0 marks an unused slot. Returns the bit of the first row
    // holding a keycode of sym: Num_Lock in row 4 gives 0x10.
    auto maskOf = [&](xcb_keysym_t sym) -> quint16 {
        const std::vector<xcb_keycode_t> codes = keycodesOf(symbols, sym);
        for (int mod = 0; mod < 8; ++mod) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = mapped[mod * perModifier + i];
                if (code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end())
                    return quint16(1u << mod);
            }
        }
        return 0;
    };
    masks.numLock = maskOf(XK_Num_Lock);
    quint16 alt = maskOf(XK_Alt_L);
    if (alt == 0)
        alt = maskOf(XK_Alt_R);
    if (alt != 0)
        masks.alt = alt;
    return masks;
}

} // namespace

// The roots are read once, so every grab covers every screen.
X11GlobalHotKeys::X11GlobalHotKeys(xcb_connection_t* connection, QObject* parent)
    : GlobalHotKeys(parent)
    , m_connection(connection)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        m_roots.push_back(it.data->root);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// Runs only while the application exists. unregisterAll waits for the server, so the keys are free
// when the object is gone.
X11GlobalHotKeys::~X11GlobalHotKeys()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        unregisterAll();
    }
}

// Once the application is gone or the connection is broken, no request is sent.
bool X11GlobalHotKeys::connected() const
{
    return QCoreApplication::instance() && !xcb_connection_has_error(m_connection);
}

bool X11GlobalHotKeys::registerKey(int id, const HotKey& key, QString* error)
{
    // The old keys of ID are released first, so a failed call leaves ID with no key.
    unregisterKey(id);
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!key.isValid())
        return fail(QStringLiteral("没有指定快捷键的按键。"));
    const QString text = hotKeyText(key);
    // The comparison includes the keypad flag, so Num 5 and 5 do not collide.
    for (const auto& [otherId, other] : m_registrations) {
        if (other.key == key)
            return fail(QStringLiteral("快捷键 %1 已在本程序中使用。").arg(text));
    }
    const quint32 sym = key.keypad ? x11KeypadKeySym(key.key) : x11KeySym(key.key);
    if (sym == 0 || text.isEmpty())
        return fail(QStringLiteral("该按键不能用作全局快捷键。"));
    if (!connected())
        return fail(unavailableMessage());

    KeySymbols symbols(xcb_key_symbols_alloc(m_connection));
    const std::vector<xcb_keycode_t> keycodes = keycodesOf(symbols.get(), sym);
    if (keycodes.empty())
        return fail(QStringLiteral("键盘上没有快捷键 %1 的按键。").arg(text));
    const ModifierMasks masks = readModifierMasks(m_connection, symbols.get());

    // Example: Ctrl+Alt with Alt on Mod1 gives Control 0x04 | Mod1 0x08 = 0x0c.
    quint16 base = 0;
    if (key.mods.testFlag(Qt::ShiftModifier))
        base |= XCB_MOD_MASK_SHIFT;
    if (key.mods.testFlag(Qt::ControlModifier))
        base |= XCB_MOD_MASK_CONTROL;
    if (key.mods.testFlag(Qt::AltModifier))
        base |= masks.alt;
    // With NumLock on Mod2 (0x10) the variants are 0, 0x02, 0x10 and 0x12. There are roots ×
    // keycodes × locks grabs in all.
    std::vector<quint16> locks{0, XCB_MOD_MASK_LOCK};
    if (masks.numLock != 0) {
        locks.push_back(masks.numLock);
        locks.push_back(XCB_MOD_MASK_LOCK | masks.numLock);
    }

    // All grabs are sent before any reply is checked, so a single wait covers them.
    std::vector<std::pair<GrabVariant, xcb_void_cookie_t>> requests;
    for (xcb_window_t root : m_roots) {
        for (xcb_keycode_t keycode : keycodes) {
            for (quint16 lock : locks) {
                const GrabVariant variant{root, keycode, quint16(base | lock)};
                // owner_events off: the event always goes to the root window, even
                // when one of our own windows has the focus.
                requests.emplace_back(variant,
                    xcb_grab_key_checked(m_connection, 0, root, variant.modifiers, keycode,
                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
    }

    // The serial is unique per registration and lets the queued activation tell a replaced
    // registration from the current one.
    Registration registration{key, {}, m_nextSerial++};
    int errorCode = 0;
    // The first error code is kept for the message. Successful variants are recorded so they can
    // be ungrabbed.
    for (const auto& [variant, cookie] : requests) {
        XcbPtr<xcb_generic_error_t> err(xcb_request_check(m_connection, cookie));
        if (err)
            errorCode = errorCode ? errorCode : err->error_code;
        else
            registration.grabs.push_back(variant);
    }
    if (errorCode != 0) {
        // Half a hot key would fire only in some lock states: give back the rest.
        ungrab(registration);
        sync();
        // XCB_ACCESS means another client already holds the grab.
        if (errorCode == XCB_ACCESS)
            return fail(QStringLiteral("快捷键 %1 已被其他程序占用。").arg(text));
        return fail(QStringLiteral("无法注册快捷键 %1（X 错误 %2）。").arg(text).arg(errorCode));
    }
    m_registrations.emplace(id, std::move(registration));
    return true;
}

// The repeat state of each keycode is forgotten as well, so the first press after a later
// registration counts.
void X11GlobalHotKeys::ungrab(const Registration& registration)
{
    for (const GrabVariant& grab : registration.grabs) {
        xcb_ungrab_key(m_connection, grab.keycode, grab.root, grab.modifiers);
        m_repeat.forget(grab.keycode);
    }
}

// When disconnected, the registration is only dropped.
void X11GlobalHotKeys::unregisterKey(int id)
{
    const auto it = m_registrations.find(id);
    if (it == m_registrations.end())
        return;
    if (connected()) {
        ungrab(it->second);
        sync();
    }
    m_registrations.erase(it);
}

void X11GlobalHotKeys::unregisterAll()
{
    if (connected()) {
        for (const auto& [id, registration] : m_registrations)
            ungrab(registration);
        sync();
    }
    m_registrations.clear();
}

// The server handles requests in order, so the reply to GetInputFocus proves that every earlier
// request is done; the reply itself is discarded.
void X11GlobalHotKeys::sync()
{
    XcbPtr<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool X11GlobalHotKeys::isRoot(xcb_window_t window) const
{
    return std::find(m_roots.begin(), m_roots.end(), window) != m_roots.end();
}

// Needs an exact match of keycode and modifier state against a recorded grab.
const std::pair<const int, X11GlobalHotKeys::Registration>* X11GlobalHotKeys::find(
    xcb_keycode_t keycode, quint16 state) const
{
    for (const auto& entry : m_registrations) {
        for (const GrabVariant& grab : entry.second.grabs) {
            if (grab.keycode == keycode && grab.modifiers == state)
                return &entry;
        }
    }
    return nullptr;
}

// Returning true consumes matched presses and the releases of held keys, so nothing else sees
// them.
bool X11GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is masked off, so such events are
    // matched too.
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // Only events reported to a root window come from the grabs.
    if (!isRoot(key->event))
        return false;

    if (type == XCB_KEY_RELEASE)
        return m_repeat.release(key->detail, key->time);

    // Buttons and the keyboard group are masked off, so they do not prevent a match.
    const auto* entry = find(key->detail, key->state & modifierBits);
    if (!entry)
        return false;
    // A repeated press is still consumed but emits nothing.
    if (m_repeat.press(key->detail, key->time)) {
        // The handler may run a modal loop: never inside the event filter. A key
        // switched off before the queued call arrives stays silent.
        const int id = entry->first;
        const quint64 serial = entry->second.serial;
        QMetaObject::invokeMethod(this, [this, id, serial] {
            const auto it = m_registrations.find(id);
            if (it != m_registrations.end() && it->second.serial == serial)
                emit activated(id);
        }, Qt::QueuedConnection);
    }
    return true;
}
