#pragma once

#include <QList>
#include <QString>

// The words a spell check looks at: runs of Latin letters, with apostrophes
// inside a run kept as part of the word (don't, it’s). Chinese text, digits
// and every other character separate words; a run that holds a digit (F2,
// mp3) is not a word to check.
namespace SpellWords {

struct Span {
    int start = -1;
    int length = 0;
    bool isEmpty() const { return length <= 0; }
    int end() const { return start + length; }
};

QList<Span> checkable(const QString& text);

} // namespace SpellWords
