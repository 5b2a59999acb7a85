/*
 * Scans the text once, from left to right. It collects runs of Latin letters and digits, joined
 * across single apostrophes, and keeps only the runs that hold no digit.
 */
#include "platform/spell/SpellWords.h"

namespace {

bool isWordChar(QChar c)
{
    return c.isDigit() || (c.isLetter() && c.script() == QChar::Script_Latin);
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

} // namespace

namespace SpellWords {

QList<Span> checkable(const QString& text)
{
    QList<Span> words;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (!isWordChar(text.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        bool digit = false;
        while (i < n) {
            const QChar c = text.at(i);
            if (isWordChar(c)) {
                digit = digit || c.isDigit();
                ++i;
            } else if (isApostrophe(c) && i + 1 < n && isWordChar(text.at(i + 1))) {
                ++i;
            } else {
                break;
            }
        }
        if (!digit)
            words.append(Span{start, i - start});
    }
    return words;
}

} // namespace SpellWords
