/*
 * Classifies each code point as Han, other letter or neutral, and joins neighbours of one kind
 * into runs.
 */
#include "platform/speech/LanguageRuns.h"

namespace {

enum class Script { Neutral, Han, Other };

// Ideographic space and CJK punctuation fall in these ranges, so they count as Han and not as
// neutral.
bool isHan(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) // radicals
        || (c >= 0x3000 && c <= 0x303F) // CJK symbols and punctuation
        || (c >= 0x3100 && c <= 0x312F) // bopomofo
        || (c >= 0x31A0 && c <= 0x31BF)
        || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) // compatibility forms
        || (c >= 0xFF00 && c <= 0xFFEF) // full-width forms
        || (c >= 0x20000 && c <= 0x3134F);
}

Script scriptOf(char32_t c)
{
    if (isHan(c))
        return Script::Han;
    // Letters of any script other than Han, Latin among them, make up the other-language runs;
    // digits and blanks are neutral.
    if (QChar::isLetter(c))
        return Script::Other;
    return Script::Neutral;
}

} // namespace

QList<LanguageRun> splitLanguageRuns(const QString& text)
{
    QList<LanguageRun> runs;
    QString pending; // neutral characters before the first letter
    // Taken as UCS-4 so that characters above U+FFFF, such as those from 0x20000, count as one
    // code each.
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        const char32_t c = char32_t(code);
        const QString ch = QString::fromUcs4(&c, 1);
        const Script script = scriptOf(c);
        if (script == Script::Neutral) {
            // Example: "  abc 中文!" gives {"  abc ", non-Han} and {"中文!", Han}: the leading blanks
            // join the first run, and "!" stays with the run it follows.
            if (runs.isEmpty())
                pending += ch;
            else
                runs.last().text += ch;
            continue;
        }
        const bool han = script == Script::Han;
        if (runs.isEmpty()) {
            runs.append({ pending + ch, han });
            pending.clear();
        } else if (runs.last().han == han) {
            runs.last().text += ch;
        } else {
            runs.append({ ch, han });
        }
    }
    if (runs.isEmpty() && !pending.isEmpty())
        runs.append({ pending, false });
    return runs;
}
