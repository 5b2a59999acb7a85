/*
 * Checks the conversion between hot-key text and HotKey values: parseHotKey reads the stored form
 * and hotKeyText writes it back, and every key name that can be read must also map to a nonzero
 * X11 keysym. The cases show that reading ignores case, surrounding blanks and modifier order,
 * while writing uses fixed capitalisation and the order Shift, Ctrl, Alt. Text that names no key
 * parses to an invalid HotKey, which writes as an empty string. Keys on the numeric pad carry
 * their own flag, so Num 5 and 5 are different keys.
 */
#include "platform/hotkeys/HotKeyText.h"
#include "platform/hotkeys/X11KeySym.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

// key is Qt::Key_unknown when no valid HotKey is expected; key and mods are checked only for valid
// results.
struct TextCase {
    const char* text;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* written; // "" when the text names no key
};

const TextCase textCases[] = {
    // The stored defaults.
    {"F2", Qt::Key_F2, {}, "F2"},
    {"F3", Qt::Key_F3, {}, "F3"},
    {"F5", Qt::Key_F5, {}, "F5"},
    {"Ctrl+F2", Qt::Key_F2, Qt::ControlModifier, "Ctrl+F2"},
    {"Ctrl+F3", Qt::Key_F3, Qt::ControlModifier, "Ctrl+F3"},
    {"Ctrl+F5", Qt::Key_F5, Qt::ControlModifier, "Ctrl+F5"},
    {"F4", Qt::Key_F4, {}, "F4"},
    // Case and modifier order do not matter when reading.
    {"ctrl+f2", Qt::Key_F2, Qt::ControlModifier, "Ctrl+F2"},
    {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier, "Shift+F6"},
    {"alt+ctrl+SHIFT+a", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, "Shift+Ctrl+Alt+A"},
    {"Alt+Shift+F12", Qt::Key_F12, Qt::ShiftModifier | Qt::AltModifier, "Shift+Alt+F12"},
    {" Ctrl+F24 ", Qt::Key_F24, Qt::ControlModifier, "Ctrl+F24"},
    {"Ctrl+7", Qt::Key_7, Qt::ControlModifier, "Ctrl+7"},
    {"pgdn", Qt::Key_PageDown, {}, "PgDn"},
    {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter"},
    {"Ctrl+Del", Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Del"},
    // Texts that name no key.
    {"Foo", Qt::Key_unknown, {}, ""},
    {"", Qt::Key_unknown, {}, ""},
    {"Ctrl+", Qt::Key_unknown, {}, ""},
    {"Ctrl+Foo", Qt::Key_unknown, {}, ""},
    {"F0", Qt::Key_unknown, {}, ""},
    {"F25", Qt::Key_unknown, {}, ""},
    {"F02", Qt::Key_unknown, {}, ""},
    {"Ctrl+F2+F3", Qt::Key_unknown, {}, ""},
    {"AB", Qt::Key_unknown, {}, ""},
    {"Meta+F2", Qt::Key_unknown, {}, ""},
};

TEST(HotKeyText, ParsesAndWritesTheStoredForm)
{
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.text);
        const HotKey key = parseHotKey(QString::fromUtf8(c.text));
        EXPECT_EQ(key.isValid(), c.key != Qt::Key_unknown);
        if (key.isValid()) {
            EXPECT_EQ(key.key, c.key);
            EXPECT_EQ(key.mods, c.mods);
        }
        // Compared for invalid keys too, where the expected written text is empty.
        EXPECT_EQ(hotKeyText(key), QString::fromUtf8(c.written));
    }
}

// Every key name the stored form knows, in the capitalisation hotKeyText writes.
QStringList everyKeyName()
{
    QStringList names{"BkSp", "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End", "Home",
                      "Left", "Up", "Right", "Down", "Ins", "Del"};
    for (char c = 'A'; c <= 'Z'; ++c)
        names << QString(QChar(c));
    for (char c = '0'; c <= '9'; ++c)
        names << QString(QChar(c));
    for (int n = 1; n <= 24; ++n)
        names << QStringLiteral("F%1").arg(n);
    names << "Pause" << ";" << "=" << "," << "-" << "." << "/" << "`" << "[" << "\\" << "]" << "'";
    for (int n = 0; n <= 9; ++n)
        names << QStringLiteral("Num %1").arg(n);
    names << "Num *" << "Num +" << "Num -" << "Num Del" << "Num /" << "Num Enter";
    return names;
}

TEST(HotKeyText, EveryKeyNameRoundTripsAndCanBeGrabbed)
{
    for (const QString& name : everyKeyName()) {
        // Each name is tried bare and with all three modifiers, in the order the writer puts them.
        for (const QString& prefix : {QString(), QStringLiteral("Shift+Ctrl+Alt+")}) {
            const QString text = prefix + name;
            SCOPED_TRACE(text.toStdString());
            const HotKey key = parseHotKey(text);
            ASSERT_TRUE(key.isValid());
            EXPECT_EQ(hotKeyText(key), text);
            // Lowercased text must parse to the same key.
            EXPECT_EQ(parseHotKey(text.toLower()), key);
            // Pad keys go through the keypad table; a nonzero keysym means the key can be grabbed.
            EXPECT_NE(key.keypad ? x11KeypadKeySym(key.key) : x11KeySym(key.key), 0u);
        }
    }
}

TEST(HotKeyText, KeysOfTheNumericPadAreTheirOwn)
{
    EXPECT_NE(parseHotKey(QStringLiteral("Num 5")), parseHotKey(QStringLiteral("5")));
    EXPECT_NE(parseHotKey(QStringLiteral("Ctrl+Num -")), parseHotKey(QStringLiteral("Ctrl+-")));
    // The third member marks a pad key; written, it gains the Num prefix after the modifiers.
    EXPECT_EQ(hotKeyText({Qt::Key_5, Qt::ControlModifier, true}), QStringLiteral("Ctrl+Num 5"));
    EXPECT_EQ(x11KeypadKeySym(Qt::Key_5), quint32(XK_KP_5));
    // The pad's Delete maps to the keypad decimal keysym.
    EXPECT_EQ(x11KeypadKeySym(Qt::Key_Delete), quint32(XK_KP_Decimal));
    // A key the pad does not have is none.
    EXPECT_EQ(hotKeyText({Qt::Key_A, {}, true}), QString());
}

TEST(HotKeyText, KeysWithoutANameWriteNothing)
{
    EXPECT_EQ(hotKeyText({}), QString());
    // F25 has no name even with a modifier, and the Meta key alone has none.
    EXPECT_EQ(hotKeyText({Qt::Key_F25, Qt::ControlModifier}), QString());
    EXPECT_EQ(hotKeyText({Qt::Key_Meta, {}}), QString());
    // Modifiers the stored form has no prefix for are left out.
    EXPECT_EQ(hotKeyText({Qt::Key_F2, Qt::MetaModifier | Qt::ControlModifier}), QStringLiteral("Ctrl+F2"));
}

TEST(X11KeySym, MapsKeysToUnshiftedKeysyms)
{
    EXPECT_EQ(x11KeySym(Qt::Key_F2), quint32(XK_F2));
    EXPECT_EQ(x11KeySym(Qt::Key_F24), quint32(XK_F24));
    // Letters map to lowercase keysyms, the unshifted symbols.
    EXPECT_EQ(x11KeySym(Qt::Key_A), quint32(XK_a));
    EXPECT_EQ(x11KeySym(Qt::Key_Z), quint32(XK_z));
    EXPECT_EQ(x11KeySym(Qt::Key_0), quint32(XK_0));
    EXPECT_EQ(x11KeySym(Qt::Key_Return), quint32(XK_Return));
    EXPECT_EQ(x11KeySym(Qt::Key_PageDown), quint32(XK_Next));
    EXPECT_EQ(x11KeySym(Qt::Key_Escape), quint32(XK_Escape));
    // Keys with no mapping return 0, the Shift key itself included.
    EXPECT_EQ(x11KeySym(Qt::Key_F25), 0u);
    EXPECT_EQ(x11KeySym(Qt::Key_Shift), 0u);
}

} // namespace
