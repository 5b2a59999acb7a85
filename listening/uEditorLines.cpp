#include "listening/uEditorLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

constexpr qreal InputLineHeight = 200; // percent of single spacing

} // namespace

QStringList EditorLines(const QTextEdit* editor)
{
    const QString text = editor->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void AddEditorLines(QTextEdit* editor, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    const bool empty = editor->document()->isEmpty();
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!empty)
        cursor.insertBlock();
    cursor.insertText(lines.join(QLatin1Char('\n')));
    cursor.endEditBlock();
}

QString EditorStoredText(const QTextEdit* editor)
{
    return EditorLines(editor).join(QLatin1String("\r\n"));
}

void ApplyInputLineSpacing(QTextEdit* editor)
{
    QTextDocument* doc = editor->document();
    bool needed = false;
    for (QTextBlock block = doc->begin(); block.isValid() && !needed; block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        needed = format.lineHeightType() != QTextBlockFormat::ProportionalHeight
                 || format.lineHeight() != InputLineHeight;
    }
    if (!needed)
        return;
    QTextBlockFormat spacing;
    spacing.setLineHeight(InputLineHeight, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(spacing);
    cursor.endEditBlock();
}
