/*
 * Converts between HotKey values and their stored text. keyName and keyFromName map a single key
 * name each way through two tables, the main block and the numeric pad. The same Qt::Key (Minus,
 * Slash, Delete) gets a different name depending on the keypad flag. parseHotKey strips modifier
 * prefixes and then resolves the remaining name. hotKeyText writes the prefixes in the fixed
 * prefixes order, so parsing and writing again gives one canonical text.
 */
#include "platform/hotkeys/HotKeyText.h"

#include <array>

namespace {

struct NamedKey {
    Qt::Key key;
    const char* name;
};

// Keys with a name of their own; letters, digits and F1-F24 are derived.
constexpr std::array<NamedKey, 27> namedKeys{{
    {Qt::Key_Backspace, "BkSp"},
    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Escape, "Esc"},
    {Qt::Key_Return, "Enter"},
    {Qt::Key_Space, "Space"},
    {Qt::Key_PageUp, "PgUp"},
    {Qt::Key_PageDown, "PgDn"},
    {Qt::Key_End, "End"},
    {Qt::Key_Home, "Home"},
    {Qt::Key_Left, "Left"},
    {Qt::Key_Up, "Up"},
    {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},
    {Qt::Key_Insert, "Ins"},
    {Qt::Key_Delete, "Del"},
    {Qt::Key_Pause, "Pause"},
    {Qt::Key_Semicolon, ";"},
    {Qt::Key_Equal, "="},
    {Qt::Key_Comma, ","},
    {Qt::Key_Minus, "-"},
    {Qt::Key_Period, "."},
    {Qt::Key_Slash, "/"},
    {Qt::Key_QuoteLeft, "`"},
    {Qt::Key_BracketLeft, "["},
    {Qt::Key_Backslash, "\\"},
    {Qt::Key_BracketRight, "]"},
    {Qt::Key_Apostrophe, "'"},
}};

// The numeric pad's own keys; its digits are "Num 0".."Num 9".
constexpr std::array<NamedKey, 6> keypadKeys{{
    {Qt::Key_Asterisk, "Num *"},
    {Qt::Key_Plus, "Num +"},
    {Qt::Key_Minus, "Num -"},
    {Qt::Key_Delete, "Num Del"},
    {Qt::Key_Slash, "Num /"},
    {Qt::Key_Enter, "Num Enter"},
}};

struct Prefix {
    Qt::KeyboardModifier mod;
    QLatin1StringView text;
};

// The written order of the modifiers.
constexpr std::array<Prefix, 3> prefixes{{
    {Qt::ShiftModifier, QLatin1StringView("Shift+")},
    {Qt::ControlModifier, QLatin1StringView("Ctrl+")},
    {Qt::AltModifier, QLatin1StringView("Alt+")},
}};

// Returns empty for a key without a name in the chosen block. Letters and digits rely on Qt::Key
// values equal to their ASCII codes, so Key_Q gives "Q". F-keys are counted from Key_F1, so Key_F3
// gives "F3".
QString keyName(Qt::Key key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return QStringLiteral("Num %1").arg(key - Qt::Key_0);
        for (const auto& named : keypadKeys) {
            if (named.key == key)
                return QString::fromLatin1(named.name);
        }
        return {};
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(char16_t(key)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(char16_t(key)));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    for (const auto& named : namedKeys) {
        if (named.key == key)
            return QString::fromLatin1(named.name);
    }
    return {};
}

// Keypad names are tried first and set keypad; the main-block rules follow. An unknown name leaves
// keypad false and gives Key_unknown.
Qt::Key keyFromName(QStringView name, bool& keypad)
{
    keypad = false;
    // Exactly "Num " plus one digit, in any case: "num 7" gives Key_7 with keypad set.
    if (name.size() == 5 && name.startsWith(QLatin1StringView("Num "), Qt::CaseInsensitive) && name.back().isDigit()) {
        keypad = true;
        return Qt::Key(Qt::Key_0 + name.back().digitValue());
    }
    for (const auto& named : keypadKeys) {
        if (name.compare(QLatin1StringView(named.name), Qt::CaseInsensitive) == 0) {
            keypad = true;
            return named.key;
        }
    }
    // A single letter or digit is upper-cased, so "a" gives Key_A. Single punctuation characters
    // fall through to the namedKeys loop.
    if (name.size() == 1) {
        const char16_t c = name.front().toUpper().unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return Qt::Key(c);
    }
    // A lone "F" was already taken as the letter above. "f12" gives Key_F12, while "F25" fails
    // here and ends as Key_unknown.
    if (name.size() >= 2 && (name.front() == u'F' || name.front() == u'f')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // "F02" or "F+2" are not names the stored form ever holds.
        if (ok && n >= 1 && n <= 24 && name.mid(1) == QString::number(n))
            return Qt::Key(Qt::Key_F1 + n - 1);
    }
    for (const auto& named : namedKeys) {
        if (name.compare(QLatin1StringView(named.name), Qt::CaseInsensitive) == 0)
            return named.key;
    }
    return Qt::Key_unknown;
}

} // namespace

// Prefixes may come in any order and may repeat, since the loop runs until no prefix matches;
// "alt+Ctrl+ctrl+X" gives Ctrl|Alt with X. The rest is not trimmed again, so "Ctrl+ F2" names no
// key.
HotKey parseHotKey(const QString& text)
{
    QStringView rest = QStringView(text).trimmed();
    Qt::KeyboardModifiers mods;
    for (bool found = true; found;) {
        found = false;
        for (const auto& prefix : prefixes) {
            if (rest.startsWith(prefix.text, Qt::CaseInsensitive)) {
                mods |= prefix.mod;
                rest = rest.mid(prefix.text.size());
                found = true;
            }
        }
    }
    bool keypad = false;
    const Qt::Key key = keyFromName(rest, keypad);
    if (key == Qt::Key_unknown)
        return {};
    return {key, mods, keypad};
}

// An invalid key, or one with no name in its block, gives empty text even when modifiers are set.
// {Key_F2, Ctrl|Shift} gives "Shift+Ctrl+F2".
QString hotKeyText(const HotKey& key)
{
    const QString name = key.isValid() ? keyName(key.key, key.keypad) : QString();
    if (name.isEmpty())
        return {};
    QString text;
    for (const auto& prefix : prefixes) {
        if (key.mods.testFlag(prefix.mod))
            text += prefix.text;
    }
    return text + name;
}
