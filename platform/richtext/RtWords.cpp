/*
 * Finds the word at a document position within one block. textItems splits the block into runs of
 * one character format, leaving out object characters. wordAt picks the run holding the character
 * before or after the position, then extends left and right over non-delimiters inside that run. A
 * word therefore never crosses a format change, an object or a block end.
 */
#include "platform/richtext/RtWords.h"

#include <QList>
#include <QTextBlock>
#include <QTextDocument>

namespace RtWords {

bool isDelimiter(QChar c)
{
    // Compares single UTF-16 units: the surrogate halves of characters beyond the basic plane are
    // not delimiters.
    switch (c.unicode()) {
    case u' ':
    case 0x00A0: // non-breaking blank
    case u'.':
    case u',':
    case u';':
    case u':':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'[':
    case u']':
    case u'<':
    case u'>':
    case u'/':
    case u'\\':
    case u'!':
    case u'?':
    case u'-':
    case u'+':
    case u'*':
    case u'=':
    case 0x2026: // ellipsis
    case u'"':
    case u'\'':
    case 0x2018: // typographic quotes
    case 0x2019:
    case 0x201A:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x00AB: // guillemets
    case 0x00BB:
    case 0x2039:
    case 0x203A:
    case u'\t':
    case 0x2028: // line separator
    case 0xFFFC: // object replacement
        return true;
    default:
        return false;
    }
}

namespace {

struct TextItem {
    int start;
    int end; // exclusive
};

// Runs of text of one format in the block; objects are not text.
QList<TextItem> textItems(const QTextBlock& block)
{
    QList<TextItem> out;
    int lastFormat = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid())
            continue;
        if (f.charFormat().objectType() != QTextFormat::NoObject) {
            // An object resets the last format, so text of equal format on both sides of it stays
            // two runs.
            lastFormat = -1;
            continue;
        }
        // A fragment joins the previous run only when it has the same format index and starts
        // exactly where that run ends.
        if (!out.isEmpty() && lastFormat == f.charFormatIndex() && out.last().end == f.position())
            out.last().end += f.length();
        else
            out.append({f.position(), f.position() + f.length()});
        lastFormat = f.charFormatIndex();
    }
    return out;
}

} // namespace

Span wordAt(const QTextDocument* doc, int position)
{
    Span none;
    none.start = none.end = position;
    const QTextBlock block = doc->findBlock(position);
    // A position outside every block gives the empty span at that position.
    if (!block.isValid())
        return none;
    const QString text = block.text();
    const int base = block.position();
    // False outside the block's text, so the scans below stop at the block's ends.
    const auto wordChar = [&](int pos) {
        const int i = pos - base;
        return i >= 0 && i < text.size() && !isDelimiter(text.at(i));
    };

    const QList<TextItem> items = textItems(block);
    const TextItem* before = nullptr; // holds the character before the position
    const TextItem* after = nullptr; // holds the character after it
    // before holds the character at position − 1 and after the one at position. With runs [0,2)
    // and [2,4), position 2 gives before = [0,2) and after = [2,4).
    for (const TextItem& item : items) {
        if (item.start < position && position <= item.end)
            before = &item;
        if (item.start <= position && position < item.end)
            after = &item;
    }
    const TextItem* holder = nullptr;
    // Inside one run, that run holds the position. At a border, the earlier run wins when its
    // touching character is a word character: in "ab|cd" split at 2, the word is "ab".
    if (before && before == after)
        holder = before;
    else if (before && wordChar(position - 1))
        holder = before;
    else if (after && wordChar(position))
        holder = after;
    if (!holder)
        return none;

    int start = position;
    while (start > holder->start && wordChar(start - 1))
        --start;
    int end = position;
    while (end < holder->end && wordChar(end))
        ++end;
    // Both neighbours within the holder are delimiters, for example a position between two blanks.
    if (start == end)
        return none;
    // Offsets into text are block-relative, hence start − base.
    return {start, end, text.mid(start - base, end - start)};
}

} // namespace RtWords
