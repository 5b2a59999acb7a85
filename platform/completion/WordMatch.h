#pragma once

#include <QString>
#include <QStringList>

// The matching rule of English word completion: an entry matches a typed text
// when the entry begins with it, the letters a to z taken without regard to
// case (no other character changes case).
namespace WordMatch {

// The text with a to z turned into A to Z and everything else kept.
QString upperAscii(const QString& text);
// Every entry that matches `typed`, in list order, without a limit. An empty
// typed text matches every entry.
QStringList matching(const QStringList& words, const QString& typed);
// Whether the first character is not one of a to z (false for an empty text):
// such a typed word gets its completion with a capital first letter.
bool startsCapital(const QString& word);
// The word with its first character turned into a capital when it is one of a to z.
QString capitalised(const QString& word);

} // namespace WordMatch
