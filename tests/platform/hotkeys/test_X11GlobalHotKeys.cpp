/*
 * Runs GlobalHotKeys against a live X server: the xdotool program synthesises keystrokes, and
 * OtherClient, a second X connection, plays another application that owns the focused window,
 * competes for key grabs and reports the modifier state. SetUp creates the hot keys, spies on
 * activated and moves the focus to the other client's window, so every activation shows a grab
 * that works while another program has the focus. Each test registers keys by id, sends keys, then
 * waits until the spy holds an exact count and checks the ids in order. TearDown switches Caps
 * Lock and Num Lock back off, and PressCounter counts raw presses so auto-repeat can be confirmed.
 */
#include "platform/hotkeys/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// Ids handed to registerKey and reported by activated; they only need to be distinct.
enum : int { idF2 = 1, idF3 = 2, idOther = 3 };

bool xdotool(const QStringList& args)
{
    // Blocks until xdotool exits; true only for exit code 0, so a program that cannot start also
    // gives false.
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// Another X client: its own connection, a window of its own that can take the
// focus, and grabs of its own.
class OtherClient {
public:
    // A null display name makes xcb use the DISPLAY environment variable.
    OtherClient()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    // Disconnecting also releases any grabs this connection still holds.
    ~OtherClient() { xcb_disconnect(m_c); }

    // xcb_connect returns a connection even on failure, so this flag must be checked before
    // relying on it.
    bool ok() const { return !xcb_connection_has_error(m_c); }

    xcb_window_t showWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 300, 200, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_c, window);
        // The input-focus round trip makes the server process the create and map before this
        // returns; the reply itself is unused.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        return window;
    }

    xcb_window_t focus()
    {
        auto* reply = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
        // With no reply the result is XCB_NONE.
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        free(reply);
        return window;
    }

    quint16 modifierState()
    {
        auto* reply = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr);
        // The low 8 bits are the Shift, Lock, Control and Mod1 to Mod5 bits; the pointer-button
        // bits above them are dropped.
        const quint16 mask = reply ? reply->mask & 0xff : 0;
        free(reply);
        return mask;
    }

    xcb_keycode_t keycode(xcb_keysym_t sym)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        // The first key code bound to the keysym, or 0 when none is.
        const xcb_keycode_t code = codes ? codes[0] : 0;
        free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    // True when the grab succeeded.
    bool grab(xcb_keysym_t sym, quint16 modifiers)
    {
        // The checked request waits for the server's answer, so an error means the grab was
        // refused.
        xcb_generic_error_t* error = xcb_request_check(m_c,
            xcb_grab_key_checked(m_c, 0, m_root, modifiers, keycode(sym), XCB_GRAB_MODE_ASYNC,
                XCB_GRAB_MODE_ASYNC));
        free(error);
        return error == nullptr;
    }

    void ungrab(xcb_keysym_t sym, quint16 modifiers)
    {
        xcb_ungrab_key(m_c, keycode(sym), m_root, modifiers);
        // The ungrab is unchecked, so a round trip makes sure the server has done it before
        // returning.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_root;
};

constexpr quint16 numLockMask = XCB_MOD_MASK_2; // where the server's default keymap puts it
// An X key grab matches one exact modifier state, so a key must be grabbed under all four Caps
// Lock and Num Lock combinations to fire whatever the locks.
const quint16 lockVariants[] = {0, XCB_MOD_MASK_LOCK, numLockMask, XCB_MOD_MASK_LOCK | numLockMask};

// Counts the presses of one key code that reach the application, repeats included.
class PressCounter : public QAbstractNativeEventFilter {
public:
    explicit PressCounter(xcb_keycode_t keycode)
        : m_keycode(keycode)
    {
        // The filter is installed for the object's lifetime, so counting covers exactly that span.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_key_press_event_t*>(message);
        // The event is read only after the type check; masking the top bit also counts events sent
        // by other clients.
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_KEY_PRESS
            && event->detail == m_keycode)
            ++presses;
        // Never consumes the event, so the hot keys still see every press.
        return false;
    }

    int presses = 0;

private:
    xcb_keycode_t m_keycode;
};

class X11GlobalHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(other.ok());
        hotKeys = GlobalHotKeys::create();
        ASSERT_TRUE(hotKeys->available());
        EXPECT_TRUE(hotKeys->takeUnavailableNotice().isEmpty());
        // The spy needs the hot-key object, so it is created after it.
        spy = std::make_unique<QSignalSpy>(hotKeys.get(), &GlobalHotKeys::activated);

        // The key presses go to another program's window.
        const xcb_window_t window = other.showWindow();
        // --sync waits until the focus has really moved; the next line confirms it through the
        // other connection.
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(window)}));
        ASSERT_EQ(other.focus(), window);
    }

    void TearDown() override
    {
        // Leave no lock switched on for the next test.
        const quint16 state = other.modifierState();
        if (state & XCB_MOD_MASK_LOCK)
            xdotool({"key", "Caps_Lock"});
        if (state & numLockMask)
            xdotool({"key", "Num_Lock"});
    }

    bool reg(int id, const char* text, QString* error = nullptr)
    {
        return hotKeys->registerKey(id, parseHotKey(QString::fromLatin1(text)), error);
    }

    // Waits for the activations so far to number COUNT.
    bool waitForActivations(int count)
    {
        // Processes events until at least count activations arrive or 3000 ms pass, then requires
        // exactly count, so an extra activation already received fails.
        return QTest::qWaitFor([&] { return spy->count() >= count; }, 3000) && spy->count() == count;
    }

    // The first argument of activated is the id.
    int activation(int index) const { return spy->at(index).at(0).toInt(); }

    OtherClient other;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(X11GlobalHotKeysTest, KeyReachesTheProgramWhileAnotherHasTheFocus)
{
    ASSERT_TRUE(reg(idF2, "F2"));
    // Ids need not match key names: Ctrl+F2 is registered under idF3.
    ASSERT_TRUE(reg(idF3, "Ctrl+F2"));
    ASSERT_TRUE(xdotool({"key", "F2"}));
    ASSERT_TRUE(waitForActivations(1));
    EXPECT_EQ(activation(0), idF2);
    ASSERT_TRUE(xdotool({"key", "ctrl+F2"}));
    ASSERT_TRUE(waitForActivations(2));
    EXPECT_EQ(activation(1), idF3);
}

TEST_F(X11GlobalHotKeysTest, KeyFiresWhateverTheLockKeys)
{
    ASSERT_TRUE(reg(idF2, "F2"));
    ASSERT_TRUE(reg(idF3, "Ctrl+F3"));
    const struct {
        QStringList toggles;
        quint16 state;
    } cases[] = {
        {{}, 0},
        {{"Caps_Lock"}, XCB_MOD_MASK_LOCK},
        {{"Num_Lock"}, numLockMask},
        {{"Caps_Lock", "Num_Lock"}, XCB_MOD_MASK_LOCK | numLockMask},
    };
    // Grows across the cases, since the spy is never cleared.
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        for (const QString& toggle : c.toggles)
            ASSERT_TRUE(xdotool({"key", toggle}));
        // Confirms the toggles really changed the lock state before any key is sent.
        ASSERT_EQ(other.modifierState(), c.state);

        ASSERT_TRUE(xdotool({"key", "F2"}));
        ASSERT_TRUE(waitForActivations(++expected));
        EXPECT_EQ(activation(expected - 1), idF2);
        ASSERT_TRUE(xdotool({"key", "ctrl+F3"}));
        ASSERT_TRUE(waitForActivations(++expected));
        EXPECT_EQ(activation(expected - 1), idF3);

        for (const QString& toggle : c.toggles)
            ASSERT_TRUE(xdotool({"key", toggle}));
        ASSERT_EQ(other.modifierState(), 0);
    }
}

TEST_F(X11GlobalHotKeysTest, UnregisteredKeyStaysSilent)
{
    ASSERT_TRUE(reg(idF2, "F2"));
    ASSERT_TRUE(reg(idF3, "F3"));
    hotKeys->unregisterKey(idF2);
    // F3 marks the end: had F2 fired, it would have come first.
    ASSERT_TRUE(xdotool({"key", "F2", "F3"}));
    ASSERT_TRUE(waitForActivations(1));
    EXPECT_EQ(activation(0), idF3);

    // The same id can be registered again, with another key.
    ASSERT_TRUE(reg(idF2, "F4"));
    ASSERT_TRUE(xdotool({"key", "F2", "F4"}));
    ASSERT_TRUE(waitForActivations(2));
    EXPECT_EQ(activation(1), idF2);

    hotKeys->unregisterAll();
    ASSERT_TRUE(reg(idOther, "F5"));
    // After unregisterAll only the newly registered F5 may fire.
    ASSERT_TRUE(xdotool({"key", "F3", "F4", "F5"}));
    ASSERT_TRUE(waitForActivations(3));
    EXPECT_EQ(activation(2), idOther);
}

TEST_F(X11GlobalHotKeysTest, ReleasedKeysAreFreeForTheNextProgramAtOnce)
{
    ASSERT_TRUE(reg(idF2, "F2"));
    ASSERT_TRUE(reg(idF3, "Ctrl+F3"));
    // While this program holds F2, the other client cannot grab it.
    EXPECT_FALSE(other.grab(XK_F2, 0));
    // No event processing in between: the release itself waits for the server.
    hotKeys->unregisterAll();
    for (quint16 lock : lockVariants) {
        // Each lock combination can be grabbed at once, so unregisterAll released every one before
        // returning.
        EXPECT_TRUE(other.grab(XK_F2, lock)) << lock;
        EXPECT_TRUE(other.grab(XK_F3, XCB_MOD_MASK_CONTROL | lock)) << lock;
    }
}

TEST_F(X11GlobalHotKeysTest, ShiftF6FiresOnShiftF6Only)
{
    ASSERT_TRUE(reg(idOther, "Shift+F6"));
    ASSERT_TRUE(reg(idF3, "F3"));
    // Plain F6 and Ctrl+Shift+F6 must not fire Shift+F6; modifiers must match exactly, and F3
    // marks the end.
    ASSERT_TRUE(xdotool({"key", "F6", "ctrl+shift+F6", "F3"}));
    ASSERT_TRUE(waitForActivations(1));
    EXPECT_EQ(activation(0), idF3);
    ASSERT_TRUE(xdotool({"key", "shift+F6"}));
    ASSERT_TRUE(waitForActivations(2));
    EXPECT_EQ(activation(1), idOther);
}

TEST_F(X11GlobalHotKeysTest, KeyHeldByAnotherProgramIsReported)
{
    // The other program holds only the plain F7.
    ASSERT_TRUE(other.grab(XK_F7, 0));
    ASSERT_TRUE(reg(idF2, "F2"));
    QString error;
    // Registration fails because the plain F7 is taken, and the error names the key and the other
    // program.
    EXPECT_FALSE(reg(idOther, "F7", &error));
    EXPECT_TRUE(error.contains("F7")) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("其他程序"))) << error.toStdString();
    // The failure leaves other keys free to register.
    ASSERT_TRUE(reg(idF3, "F3"));

    // The lock variants that had succeeded were given back.
    for (quint16 lock : lockVariants) {
        if (lock != 0) {
            EXPECT_TRUE(other.grab(XK_F7, lock)) << lock;
        }
    }

    ASSERT_TRUE(xdotool({"key", "F2", "F3"}));
    ASSERT_TRUE(waitForActivations(2));
    EXPECT_EQ(activation(0), idF2);
    EXPECT_EQ(activation(1), idF3);

    // Once the other program lets go, the key can be had.
    for (quint16 lock : lockVariants)
        other.ungrab(XK_F7, lock);
    ASSERT_TRUE(reg(idOther, "F7"));
    ASSERT_TRUE(xdotool({"key", "F7"}));
    ASSERT_TRUE(waitForActivations(3));
    EXPECT_EQ(activation(2), idOther);
}

TEST_F(X11GlobalHotKeysTest, SameKeyTwiceInOneProgramIsRefused)
{
    ASSERT_TRUE(reg(idF2, "F2"));
    QString error;
    // The same key written in another case is refused as a duplicate, and text naming no key is
    // refused too, each with a message.
    EXPECT_FALSE(reg(idOther, "f2", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(reg(idOther, "Foo", &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(xdotool({"key", "F2"}));
    ASSERT_TRUE(waitForActivations(1));
    EXPECT_EQ(activation(0), idF2);
}

TEST_F(X11GlobalHotKeysTest, HeldKeyFiresOnceDespiteAutoRepeat)
{
    // The key code comes from the other connection's keymap, which is the same server's.
    PressCounter counter(other.keycode(XK_F2));
    ASSERT_TRUE(reg(idF2, "F2"));
    ASSERT_TRUE(reg(idF3, "F3"));

    ASSERT_TRUE(xdotool({"keydown", "F2"}));
    QTest::qWait(1000); // past the server's repeat delay
    ASSERT_TRUE(xdotool({"keyup", "F2"}));
    ASSERT_TRUE(xdotool({"key", "F3"}));
    ASSERT_TRUE(waitForActivations(2));
    EXPECT_EQ(activation(0), idF2);
    EXPECT_EQ(activation(1), idF3);
    // At least three raw presses reached the application while only one activation came, so the
    // repeats were filtered.
    EXPECT_GE(counter.presses, 3) << "the server did not repeat the key";

    // After the release the next stroke counts again.
    ASSERT_TRUE(xdotool({"key", "F2"}));
    ASSERT_TRUE(waitForActivations(3));
    EXPECT_EQ(activation(2), idF2);
}

} // namespace
