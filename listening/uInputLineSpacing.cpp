/*
 * Keeps the paragraphs of a QTextEdit at the input line spacing by recording the span each edit
 * touches, then formatting only those paragraphs in it that lack the spacing. contentsChange
 * widens a pending range of positions, and the following contentsChanged applies the format and
 * resets that range. The m_applying flag keeps the class's own formatting edits from widening the
 * range again.
 */
#include "listening/uInputLineSpacing.h"

#include "listening/uEditorLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

TInputLineSpacing::TInputLineSpacing(QTextEdit* editor)
    : QObject(editor)
    , m_editor(editor)
{
    QTextDocument* doc = editor->document();
    connect(doc, &QTextDocument::contentsChange, this,
        [this](int position, int, int added) { noteChange(position, added); });
    connect(doc, &QTextDocument::contentsChanged, this, &TInputLineSpacing::applyToChange);
    // Treats the whole document as changed, so the first pass covers every paragraph already in
    // the editor.
    noteChange(0, doc->characterCount());
    applyToChange();
}

void TInputLineSpacing::noteChange(int position, int added)
{
    if (m_applying)
        return;
    // Several changes before one contentsChanged merge into a single span: a change at 10 adding
    // 5, then one at 3 adding 2, give 3 to 15.
    m_from = m_from < 0 ? position : qMin(m_from, position);
    m_to = qMax(m_to, position + added);
}

void TInputLineSpacing::applyToChange()
{
    if (m_applying || m_from < 0)
        return;
    QTextDocument* doc = m_editor->document();
    // Clamping to the last character index keeps findBlock inside a document that a deletion has
    // shrunk. end is the block after the last one touched, or invalid at the document's end.
    const int last = doc->characterCount() - 1;
    const QTextBlock first = doc->findBlock(qBound(0, m_from, last));
    const QTextBlock end = doc->findBlock(qBound(0, m_to, last)).next();
    // The range is cleared before formatting, so the merges below do not add to it.
    m_from = m_to = -1;
    QList<int> unspaced;
    for (QTextBlock b = first; b.isValid() && b != end; b = b.next()) {
        if (!HasInputLineSpacing(b.blockFormat()))
            unspaced.append(b.position());
    }
    if (unspaced.isEmpty())
        return;
    // With nothing to undo (a new or cleared editor) the spacing is how the
    // editor starts, not a step of its own.
    const bool fresh = doc->availableUndoSteps() == 0;
    m_applying = true;
    QTextCursor cursor(doc);
    // Joining the user's last edit block puts the format into that undo step, so a single undo
    // takes back both.
    cursor.joinPreviousEditBlock();
    for (const int position : unspaced) {
        cursor.setPosition(position);
        cursor.mergeBlockFormat(InputLineSpacing());
    }
    cursor.endEditBlock();
    if (fresh)
        doc->clearUndoRedoStacks(QTextDocument::UndoStack);
    m_applying = false;
}
