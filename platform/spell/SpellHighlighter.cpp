/*
 * Underlines misspelled words one block at a time. For each span that SpellWords::checkable()
 * finds in the block text, it asks the checker about the word. The constructor rehighlights the
 * whole document when the ignore list changes. If the checker is not ready yet, it also
 * rehighlights after a successful load, because blocks highlighted before then got no marks.
 */
#include "platform/spell/SpellHighlighter.h"

#include "platform/spell/SpellChecker.h"

#include <QTextBlock>
#include <QTextDocument>

SpellHighlighter::SpellHighlighter(SpellChecker* checker, QTextDocument* document)
    : QSyntaxHighlighter(document)
    , m_checker(checker)
{
    // Marks appear once the dictionaries have arrived.
    if (checker)
        connect(checker, &SpellChecker::ignoredChanged, this, &QSyntaxHighlighter::rehighlight);
    if (checker && !checker->isReady())
        connect(checker, &SpellChecker::loaded, this, [this](bool ok) {
            if (ok)
                rehighlight();
        });
}

QTextCharFormat SpellHighlighter::markFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!m_checker || !m_checker->isReady())
        return;
    const QTextCharFormat mark = markFormat();
    for (const SpellWords::Span& word : SpellWords::checkable(text)) {
        if (m_checker->isMisspelled(text.mid(word.start, word.length)))
            setFormat(word.start, word.length, mark);
    }
}

SpellWords::Span SpellHighlighter::misspelledWordAt(int position) const
{
    if (!m_checker || !m_checker->isReady() || !document())
        return {};
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return {};
    const QString text = block.text();
    const int offset = position - block.position();
    for (const SpellWords::Span& word : SpellWords::checkable(text)) {
        // An offset equal to the word's end still matches, so a caret right after the word finds
        // it. In "teh cat", offsets 0 to 3 all give the span that starts at 0 with length 3.
        if (offset < word.start || offset > word.end())
            continue;
        if (m_checker->isMisspelled(text.mid(word.start, word.length)))
            return SpellWords::Span{block.position() + word.start, word.length};
    }
    return {};
}
