/*
 * Finds and replaces text in a QTextDocument using the document's own find. One helper turns the
 * options into Qt find flags, so finding, checking a selection and replacing everything all use
 * the same case and whole-word rules.
 */
#include "platform/richtext/RtFind.h"

#include <QTextDocument>

namespace RtFind {
namespace {

// Wrap has no Qt flag; find handles it with a second search.
QTextDocument::FindFlags flags(const RtFindOptions& o)
{
    QTextDocument::FindFlags f;
    if (o.caseSensitive)
        f |= QTextDocument::FindCaseSensitively;
    if (o.wholeWord)
        f |= QTextDocument::FindWholeWords;
    if (o.backward)
        f |= QTextDocument::FindBackward;
    return f;
}

} // namespace

RtFindResult find(const QTextDocument* doc, const QString& text, const QTextCursor& from, const RtFindOptions& options)
{
    if (text.isEmpty())
        return {};
    QTextCursor start = from;
    // A null cursor, or one from another document, is replaced by one at the start (at the end
    // when searching backward), so the whole document is searched.
    if (start.isNull() || start.document() != doc) {
        start = QTextCursor(const_cast<QTextDocument*>(doc));
        if (options.backward)
            start.movePosition(QTextCursor::End);
    }
    QTextCursor hit = doc->find(text, start, flags(options));
    // Without wrap, a miss returns the null cursor, which reports not found.
    if (!hit.isNull() || !options.wrap)
        return {hit, false};
    QTextCursor edge(const_cast<QTextDocument*>(doc));
    edge.movePosition(options.backward ? QTextCursor::End : QTextCursor::Start);
    hit = doc->find(text, edge, flags(options));
    return {hit, !hit.isNull()};
}

bool selectionMatches(const QTextCursor& cursor, const QString& text, const RtFindOptions& options)
{
    if (!cursor.hasSelection() || text.isEmpty())
        return false;
    // Ask the document itself, so that whole-word and case rules are the same as find's.
    QTextCursor probe(cursor.document());
    probe.setPosition(cursor.selectionStart());
    // The forward search starts at the selection's start, so its first hit must span exactly the
    // selection; selecting "cat" in "cats" fails with whole words.
    RtFindOptions forward = options;
    forward.backward = false;
    const QTextCursor hit = cursor.document()->find(text, probe, flags(forward));
    return !hit.isNull() && hit.selectionStart() == cursor.selectionStart() && hit.selectionEnd() == cursor.selectionEnd();
}

void replaceSelection(QTextCursor& cursor, const QString& replacement)
{
    QTextCursor first(cursor.document());
    // The format at a position is that of the character before it, so selectionStart + 1 gives the
    // first selected character's format.
    first.setPosition(cursor.selectionStart() + 1);
    const QTextCharFormat format = first.charFormat();
    cursor.insertText(replacement, format);
}

int replaceAll(QTextDocument* doc, const QString& text, const QString& replacement, const RtFindOptions& options)
{
    if (text.isEmpty())
        return 0;
    RtFindOptions forward = options;
    forward.backward = false;
    int count = 0;
    QTextCursor edit(doc);
    // The edit block is document-wide, so replacements made through other cursors become one undo
    // step.
    edit.beginEditBlock();
    QTextCursor at(doc);
    while (true) {
        QTextCursor hit = doc->find(text, at, flags(forward));
        if (hit.isNull())
            break;
        replaceSelection(hit, replacement);
        ++count;
        at = hit; // after the inserted text: a replacement is never searched again
        at.clearSelection();
    }
    edit.endEditBlock();
    return count;
}

} // namespace RtFind
