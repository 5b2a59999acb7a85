/*
 * Corrects a word in a text document just after it is finished. contentsChange() reacts only to a
 * single inserted character that ends a word. It takes the last checkable word of the block before
 * that character and asks AutoCorrectWord() for a replacement. AutoCorrectWord() tries two
 * capitalisation patterns before it tries the checker's suggestions. The replacement is queued and
 * made later, and m_correcting keeps the edit it causes from being handled as typing.
 */
#include "platform/spell/SpellAutoCorrect.h"

#include "platform/spell/SpellChecker.h"
#include "platform/spell/SpellWords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool allLetters(const QString& s, bool (QChar::*is)() const)
{
    for (const QChar c : s)
        if (!c.isLetter() || !(c.*is)())
            return false;
    return !s.isEmpty();
}

QString candidate(const SpellChecker& checker, const QString& word)
{
    // Example: hELLO becomes Hello.
    if (word.size() >= 2 && word[0].isLower() && allLetters(word.mid(1), &QChar::isUpper))
        return word[0].toUpper() + word.mid(1).toLower(); // cAPS LOCK
    // Example: THe becomes The. The rule needs three or more characters and lower-case letters
    // after the first two.
    if (word.size() >= 3 && word[0].isUpper() && word[1].isUpper() && allLetters(word.mid(2), &QChar::isLower))
        return word.left(1) + word[1].toLower() + word.mid(2); // TWo INitial CApitals
    const QStringList suggestions = checker.suggestions(word);
    // Several suggestions would leave a choice to make, so the word then stays as it is.
    return suggestions.size() == 1 ? suggestions.front() : word;
}

} // namespace

QString AutoCorrectWord(const SpellChecker& checker, const QString& word)
{
    if (!checker.isReady() || !checker.isMisspelled(word))
        return word;
    const QString corrected = candidate(checker, word);
    // A candidate is used only when the checker accepts it, so a wrong case fix or suggestion is
    // never written in.
    return corrected != word && !checker.isMisspelled(corrected) ? corrected : word;
}

SpellAutoCorrector::SpellAutoCorrector(SpellChecker* checker, QTextDocument* document)
    : QObject(document)
    , m_checker(checker)
    , m_document(document)
{
    connect(document, &QTextDocument::contentsChange, this, &SpellAutoCorrector::contentsChange);
}

void SpellAutoCorrector::contentsChange(int position, int removed, int added)
{
    // One typed character; a paste or recognised text is left as it came.
    if (m_correcting || !m_checker || removed != 0 || added != 1)
        return;
    const QChar typed = m_document->characterAt(position);
    const bool ends = typed.isSpace() || typed == QChar::ParagraphSeparator || typed.isPunct();
    // The apostrophe is punctuation but may sit inside a word (don't), so typing it ends nothing.
    if (!ends || typed == QLatin1Char('\'') || typed == QChar(0x2019))
        return;
    const QTextBlock block = m_document->findBlock(position - 1);
    // The word lies before the typed character, so the block is found from the character before
    // it. A character typed at the very start of a block ends no word.
    if (!block.isValid() || position <= block.position())
        return;
    const QString text = block.text().left(position - block.position());
    const QList<SpellWords::Span> words = SpellWords::checkable(text);
    // If the text before the typed character ends in anything other than a checkable word, no word
    // was just ended.
    if (words.isEmpty() || words.back().end() != text.size())
        return;
    const SpellWords::Span span = words.back();
    const QString word = text.mid(span.start, span.length);
    const QString corrected = AutoCorrectWord(*m_checker, word);
    if (corrected == word)
        return;
    // Not from inside the change the editor is still taking in: right after it.
    const int start = block.position() + span.start;
    QMetaObject::invokeMethod(
        this,
        [this, start, word, corrected] {
            QTextCursor c(m_document);
            c.setPosition(start);
            c.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
            if (c.selectedText() != word)
                return; // typed on meanwhile
            // The insert below triggers contentsChange() again, and this flag makes that call
            // return at once.
            m_correcting = true;
            c.beginEditBlock();
            c.insertText(corrected);
            c.endEditBlock();
            m_correcting = false;
        },
        Qt::QueuedConnection);
}
