#pragma once

#include <QString>

class QTextDocument;

// Words as the editors see them: runs of characters between delimiters,
// within one text item (a run of characters with one format).
namespace RtWords {

// Blank, non-breaking blank, . , ; : ( ) { } [ ] < > / \ ! ? - + * = and the
// ellipsis, straight and typographic quotation marks and guillemets; also the
// characters that end a text item here: tab, line separator and object characters.
bool isDelimiter(QChar c);

struct Span {
    int start = -1; // document positions; start == end for no word
    int end = -1;
    QString text;
    bool isEmpty() const { return text.isEmpty(); }
};

// The longest run of non-delimiter characters touching `position` on either
// side within the text item holding it. At the border of two items the item
// whose touching character is part of a word holds it, the one before first.
// Empty when the position is not in text or touches no word character.
Span wordAt(const QTextDocument* doc, int position);

} // namespace RtWords
