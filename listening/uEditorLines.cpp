#include "listening/uEditorLines.h"

#include "core/uSkinContrast.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

constexpr qreal InputLineHeight = 200; // percent of single spacing
constexpr double MinimumRunContrast = 3.0;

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

void SetEditorRuns(QTextEdit* editor, const QList<RtfReader::Run>& runs)
{
    editor->clear();
    QTextCursor cursor(editor->document());
    cursor.beginEditBlock();
    for (const RtfReader::Run& run : runs) {
        QTextCharFormat format;
        if (run.format.bold)
            format.setFontWeight(QFont::Bold);
        format.setFontItalic(run.format.italic);
        format.setFontUnderline(run.format.underline);
        format.setFontStrikeOut(run.format.strikeOut);
        if (run.format.halfPoints > 0)
            format.setFontPointSize(run.format.halfPoints / 2.0);
        // A colour that would vanish into the skin's ground (black text of a
        // file on the dark skin) leaves the text in the skin's own colour.
        const QColor color = QColor(QRgb(run.format.rgb));
        if (run.format.hasColor && ContrastRatio(color, editor->palette().color(QPalette::Base)) >= MinimumRunContrast)
            format.setForeground(color);
        cursor.insertText(run.text, format);
    }
    cursor.endEditBlock();
}

QString EditorStoredText(const QTextEdit* editor)
{
    return EditorLines(editor).join(QLatin1String("\r\n"));
}

QTextBlockFormat InputLineSpacing()
{
    QTextBlockFormat spacing;
    spacing.setLineHeight(InputLineHeight, QTextBlockFormat::ProportionalHeight);
    return spacing;
}

bool HasInputLineSpacing(const QTextBlockFormat& format)
{
    return format.lineHeightType() == QTextBlockFormat::ProportionalHeight && format.lineHeight() == InputLineHeight;
}

void ApplyInputLineSpacing(QTextEdit* editor)
{
    QTextDocument* doc = editor->document();
    bool needed = false;
    for (QTextBlock block = doc->begin(); block.isValid() && !needed; block = block.next())
        needed = !HasInputLineSpacing(block.blockFormat());
    if (!needed)
        return;
    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(InputLineSpacing());
    cursor.endEditBlock();
}
