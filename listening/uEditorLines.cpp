/*
 * Treats a QTextEdit as a list of plain lines. Lines can be read, appended, or replaced by an
 * RtfReader::Result, where each run becomes a character format and each line a block with its
 * paragraph format. SetEditorText walks the runs with one cursor and advances a shared paragraph
 * index at every line break, so paragraph i of the result formats the i-th block. EditorStoredText
 * is built on EditorLines. ApplyInputLineSpacing uses HasInputLineSpacing to decide whether to
 * merge InputLineSpacing into every block.
 */
#include "listening/uEditorLines.h"

#include "core/uSkinContrast.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Proportional line height in percent, so 200 is double spacing; HasInputLineSpacing compares
// against this exact value.
constexpr qreal InputLineHeight = 200; // percent of single spacing
// A run keeps its own colour only when its contrast ratio against the editor's base colour reaches
// this; a ratio of 2.5, for example, drops the colour.
constexpr double MinimumRunContrast = 3.0;

} // namespace

QStringList EditorLines(const QTextEdit* editor)
{
    // toPlainText joins blocks with '\n', so the split gives one entry per paragraph. An empty
    // text would split into one empty string, hence the explicit empty list.
    const QString text = editor->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void AddEditorLines(QTextEdit* editor, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // Read before editing. An empty document already holds one empty block, and the first line
    // goes into that block instead of leaving a blank paragraph above it.
    const bool empty = editor->document()->isEmpty();
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    // One edit block makes the whole append a single undo step.
    cursor.beginEditBlock();
    if (!empty)
        cursor.insertBlock();
    // Each '\n' makes insertText open a new block, so appending {"a","b"} to an editor holding "x"
    // gives three paragraphs: x, a, b.
    cursor.insertText(lines.join(QLatin1Char('\n')));
    cursor.endEditBlock();
}

namespace {

// Layout pixels are 1/96 inch: 15 twips each.
constexpr qreal TwipsPerPixel = 15.0;

// Builds the Qt character format of one run; ground is the editor's base colour, used for the
// contrast check.
QTextCharFormat charFormat(const RtfReader::CharFormat& f, const QColor& ground)
{
    QTextCharFormat format;
    if (f.bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(f.italic);
    format.setFontUnderline(f.underline);
    format.setFontStrikeOut(f.strikeOut);
    // The size counts half points, so 24 gives 12 pt; zero or less keeps the editor's own size.
    if (f.halfPoints > 0)
        format.setFontPointSize(f.halfPoints / 2.0);
    // The Western font first; Chinese characters it lacks come from the
    // file's font for Chinese text.
    QStringList families;
    // Empty names and duplicates are skipped, so identical Western and East Asian families give a
    // single entry.
    for (const QString& family : {f.fontFamily, f.eastAsianFontFamily})
        if (!family.isEmpty() && !families.contains(family))
            families.append(family);
    if (!families.isEmpty())
        format.setFontFamilies(families);
    // A colour that would vanish into the skin's ground (black text of a
    // file on the dark skin) leaves the text in the skin's own colour.
    const QColor color = QColor(QRgb(f.rgb));
    if (f.hasColor && ContrastRatio(color, ground) >= MinimumRunContrast)
        format.setForeground(color);
    return format;
}

// Translates one paragraph format; left alignment, zero indents and an empty tab list leave the Qt
// defaults in place.
QTextBlockFormat blockFormat(const RtfReader::ParaFormat& p)
{
    using Align = RtfReader::ParaFormat::Align;
    using Kind = RtfReader::TabStop::Kind;
    QTextBlockFormat format;
    switch (p.align) {
    case Align::Left:
        break;
    case Align::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case Align::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    case Align::Justify:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    // Twips become layout pixels: 1440 twips (one inch) give 96 pixels.
    if (p.leftIndentTwips != 0)
        format.setLeftMargin(p.leftIndentTwips / TwipsPerPixel);
    if (p.rightIndentTwips != 0)
        format.setRightMargin(p.rightIndentTwips / TwipsPerPixel);
    if (p.firstLineIndentTwips != 0)
        format.setTextIndent(p.firstLineIndentTwips / TwipsPerPixel);
    QList<QTextOption::Tab> tabs;
    for (const RtfReader::TabStop& tab : p.tabs) {
        const qreal at = tab.positionTwips / TwipsPerPixel;
        switch (tab.kind) {
        case Kind::Left:
            tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
            break;
        case Kind::Center:
            tabs.append(QTextOption::Tab(at, QTextOption::CenterTab));
            break;
        case Kind::Right:
            tabs.append(QTextOption::Tab(at, QTextOption::RightTab));
            break;
        case Kind::Decimal:
            // Decimal tabs align on the '.' character.
            tabs.append(QTextOption::Tab(at, QTextOption::DelimiterTab, QLatin1Char('.')));
            break;
        }
    }
    if (!tabs.isEmpty())
        format.setTabPositions(tabs);
    return format;
}

} // namespace

void SetEditorText(QTextEdit* editor, const RtfReader::Result& text)
{
    // Clearing first leaves the cursor in the document's single empty block, which receives
    // paragraph 0's format.
    editor->clear();
    // The palette's base colour is the ground each run's colour is tested against.
    const QColor ground = editor->palette().color(QPalette::Base);
    QTextCursor cursor(editor->document());
    cursor.beginEditBlock();
    qsizetype line = 0;
    // When there are more lines than paragraph formats, a default ParaFormat is used, so a short
    // paragraphs list is never indexed past its end.
    const auto paragraph = [&](qsizetype i) {
        return blockFormat(i < text.paragraphs.size() ? text.paragraphs[i] : RtfReader::ParaFormat());
    };
    cursor.setBlockFormat(paragraph(line));
    for (const RtfReader::Run& run : text.runs) {
        const QTextCharFormat format = charFormat(run.format, ground);
        const QStringList lines = run.text.split(QLatin1Char('\n'));
        // Only a '\n' inside a run opens a block and advances line. For example, runs "ab\nc" and
        // "d" give blocks "ab" (paragraph 0) and "cd" (paragraph 1), because a run without a break
        // continues the current block.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(paragraph(++line), format);
            // An empty piece inserts nothing; the block just opened already carries the run's
            // format.
            if (!lines[i].isEmpty())
                cursor.insertText(lines[i], format);
        }
    }
    cursor.endEditBlock();
}

// Lines joined with CR LF: paragraphs "a" and "b" give "a\r\nb", and an empty editor gives an
// empty string.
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
    // Exact match only: a block at 150 percent, or with a fixed height, counts as lacking the
    // spacing.
    return format.lineHeightType() == QTextBlockFormat::ProportionalHeight && format.lineHeight() == InputLineHeight;
}

void ApplyInputLineSpacing(QTextEdit* editor)
{
    QTextDocument* doc = editor->document();
    bool needed = false;
    // Stops at the first block that lacks the spacing. When every block has it, nothing is edited
    // and the undo stack stays as it was.
    for (QTextBlock block = doc->begin(); block.isValid() && !needed; block = block.next())
        needed = !HasInputLineSpacing(block.blockFormat());
    if (!needed)
        return;
    QTextCursor cursor(doc);
    // Joining the previous edit block folds this formatting into the last undo step instead of
    // adding a new one.
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    // Merging sets only the line height, so alignment, margins and tabs set by SetEditorText are
    // kept.
    cursor.mergeBlockFormat(InputLineSpacing());
    cursor.endEditBlock();
}
