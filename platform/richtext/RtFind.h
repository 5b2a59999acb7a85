#pragma once

#include <QString>
#include <QTextCursor>

class QTextDocument;

struct RtFindOptions {
    bool caseSensitive = false;
    bool wholeWord = false;
    bool backward = false;
    bool wrap = false; // go on from the other end of the document
};

struct RtFindResult {
    QTextCursor cursor; // the match selected; null when there is none
    bool wrapped = false; // found only after going round the end
    bool found() const { return !cursor.isNull(); }
};

// Search and replacement over a document. Searching starts after the
// selection of `from` (before it when searching backward).
namespace RtFind {

RtFindResult find(const QTextDocument* doc, const QString& text, const QTextCursor& from, const RtFindOptions& options);
// Whether the selection of `cursor` is an occurrence of `text` under the options.
bool selectionMatches(const QTextCursor& cursor, const QString& text, const RtFindOptions& options);
// Replaces the selection with `replacement` in the format of the selection's first character.
void replaceSelection(QTextCursor& cursor, const QString& replacement);
// Replaces every occurrence in the document, as one editing step; direction
// and wrap do not matter. Returns the number of replacements.
int replaceAll(QTextDocument* doc, const QString& text, const QString& replacement, const RtFindOptions& options);

} // namespace RtFind
