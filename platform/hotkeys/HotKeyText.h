#pragma once

#include <QString>
#include <Qt>

// One key combination as the configuration stores it: a key and the Shift,
// Ctrl and Alt modifiers.
struct HotKey {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods;
    // A key of the numeric pad ("Num 5", "Num *"), told apart from the key of
    // the main block that types the same character.
    bool keypad = false;

    // False for a text that named no key.
    bool isValid() const { return key != Qt::Key_unknown; }
    bool operator==(const HotKey& other) const = default;
};

// Reads a shortcut text such as "F2" or "Ctrl+F2": optional "Shift+", "Ctrl+"
// and "Alt+" prefixes, then the key's name, without regard to case. The names
// are the framework's: letters, digits, F1-F24, BkSp, Tab, Esc, Enter, Space,
// PgUp, PgDn, End, Home, Left, Up, Right, Down, Ins, Del, Pause, the
// punctuation keys by their character (";", "=", ",", "-", ".", "/", "`", "[",
// "\", "]", "'") and the numeric pad ("Num 0".."Num 9", "Num *", "Num +",
// "Num -", "Num Del", "Num /", "Num Enter"). A text that names no key gives an
// invalid HotKey.
HotKey parseHotKey(const QString& text);

// Writes the shortcut text in the stored form: "Shift+", "Ctrl+", "Alt+" in
// that order, then the key's name ("Ctrl+F2"). An invalid HotKey gives "".
QString hotKeyText(const HotKey& key);
