/*
 * Implements the case rule with its own ASCII upper-casing, so only a to z change and no locale or
 * Unicode mapping applies. matching upper-cases the typed prefix once. It then compares each entry
 * character by character, without making upper-cased copies of the entries.
 */
#include "platform/completion/WordMatch.h"

namespace WordMatch {

namespace {

inline bool isLowerAscii(QChar c)
{
    return c >= u'a' && c <= u'z';
}

inline QChar upper(QChar c)
{
    // 'a' − 'A' is 32: 'q' (113) becomes 'Q' (81).
    return isLowerAscii(c) ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

} // namespace

QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = upper(c);
    return out;
}

QStringList matching(const QStringList& words, const QString& typed)
{
    const QString prefix = upperAscii(typed);
    QStringList out;
    for (const QString& word : words) {
        // An entry shorter than the prefix cannot begin with it; skipping it also keeps word.at(i)
        // in range.
        if (word.size() < prefix.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < prefix.size() && same; ++i)
            same = upper(word.at(i)) == prefix.at(i);
        if (same)
            out.append(word);
    }
    return out;
}

bool startsCapital(const QString& word)
{
    // "cat" gives false, while "Cat", "1st" and "-x" give true.
    return !word.isEmpty() && !isLowerAscii(word.front());
}

QString capitalised(const QString& word)
{
    if (word.isEmpty())
        return word;
    QString out = word;
    out[0] = upper(out.front());
    return out;
}

} // namespace WordMatch
