#pragma once

#include "platform/spell/SpellWords.h"

#include <QPointer>
#include <QSyntaxHighlighter>

class SpellChecker;

// Live spelling marks: a red wavy underline under every misspelled word of a
// document. The marks live in the document's layout only, so they are never
// saved with the document, never enter its undo history and do not mark it
// modified. Deleting the highlighter clears them.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellHighlighter(SpellChecker* checker, QTextDocument* document);

    // The marked word that contains or touches the document position, or an
    // empty span.
    SpellWords::Span misspelledWordAt(int position) const;
    // The look of a mark.
    static QTextCharFormat markFormat();

protected:
    void highlightBlock(const QString& text) override;

private:
    QPointer<SpellChecker> m_checker;
};
