/*
 * Fills an RtDocument for printing and export without needing a window: its style sheet, item
 * tables with two cells per item, quick dictation text, note tables and question documents read
 * from the database. Item counts per row come from IniOptions through PrintPerRow, which clamps
 * them to 1 to 10, and NotePrintColumns doubles them into the column counts that AddItemTable
 * takes. DisplayQuestions clears the document, appends each question's stored documents and then
 * evens out the line spacing of the style-0 paragraphs those documents brought.
 */
#include "docexport/uRTFDocLayout.h"

#include "core/uIniOptions.h"
#include "platform/db/SqlStatement.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFormat.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace {

// Appended documents bring the paragraph formats of their own style sheet:
// their paragraphs of the style take this document's line spacing for it.
void spreadLineSpacing(RtDocument& doc, int paraStyleNo)
{
    // Only the line height and its type are copied from the style into the merge format, so the
    // other block properties of the appended paragraphs stay as they are.
    const QTextBlockFormat look = doc.styles().blockFormat(paraStyleNo);
    QTextBlockFormat spacing;
    spacing.setLineHeight(look.lineHeight(), look.lineHeightType());
    QTextCursor edit(&doc);
    // One edit block around all the merges makes them a single undo step.
    edit.beginEditBlock();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        // Paragraphs of other styles, and those already at the style's spacing, are skipped.
        if (RtFormat::paraStyleNo(f) != paraStyleNo
            || (f.lineHeightType() == look.lineHeightType() && f.lineHeight() == look.lineHeight()))
            continue;
        QTextCursor c(b);
        c.mergeBlockFormat(spacing);
    }
    edit.endEditBlock();
}

} // namespace

int PrintPerRow(int stored)
{
    return qBound(1, stored, 10);
}

void InitExportStyles(RtDocument& doc)
{
    RtParaStyle normal = doc.styles().paraStyle(0);
    normal.look.setLeftMargin(0);
    normal.look.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    doc.setParaStyle(0, normal);
}

QTextTable* AddItemTable(RtDocument& doc, const QStringList& Items, int ColCount, int TextOnly)
{
    // Example: ColCount 7 gives perRow 3 and columns max(7, 6) = 7, so the last column stays
    // empty. ColCount 1 gives perRow 1 and columns 2, because each item needs a pair. Ten items at
    // perRow 3 make (10 + 2) / 3 = 4 rows, the last holding one item.
    const int perRow = qMax(1, ColCount / 2);
    const int columns = qMax(ColCount, 2 * perRow);
    const int rows = (int(Items.size()) + perRow - 1) / perRow;
    if (rows == 0)
        return nullptr;
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / columns)));
    // The name is computed before the table is added, so it counts the items that already exist
    // plus one.
    const QString name = QStringLiteral("PrintTable%1").arg(doc.items().size() + 1);
    // One edit step: the document is laid out once, not after every cell.
    QTextCursor step(&doc);
    step.beginEditBlock();
    QTextTable* table = doc.addTable(rows, columns, name, format);
    for (int k = 0; k < Items.size(); ++k) {
        const int row = k / perRow;
        const int column = 2 * (k % perRow);
        const QString& item = Items[k];
        // eq is -1 for text-only tables and for items without '=', and both put the whole item in
        // the first cell of its pair. Otherwise only the first '=' splits, so "a=b=c" gives "a"
        // and "b=c".
        const int eq = TextOnly ? -1 : int(item.indexOf(QLatin1Char('=')));
        if (eq < 0) {
            doc.setCellText(table, row, column, item, 0);
        } else {
            doc.setCellText(table, row, column, item.left(eq), 0);
            doc.setCellText(table, row, column + 1, item.mid(eq + 1), 0);
        }
    }
    step.endEditBlock();
    return table;
}

void DisplayQuickChi2Eng(RtDocument& doc, const QString& Title, const QString& Content, int ColCount, bool ClearOld)
{
    // CR LF is tried first in the alternation, so a CR LF pair counts as one break and does not
    // leave an empty line between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Content.split(lineBreak);
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (ClearOld)
        doc.clear();
    doc.addText(Title, 1, RtDocument::Continue);
    AddItemTable(doc, lines, ColCount, 1);
}

TNotePrintColumns NotePrintColumns()
{
    // Each clamped per-row count is doubled because AddItemTable gives every item two columns: a
    // stored 4 words per row gives Word = 8.
    return {PrintPerRow(IniOptions->PrintWordPerRow) * 2, PrintPerRow(IniOptions->PrintPhrasePerRow) * 2,
        PrintPerRow(IniOptions->PrintSentencePerRow) * 2};
}

void AddNoteTables(RtDocument& doc, const TNotePrintLines& note, int eType, const TNotePrintColumns& columns)
{
    doc.addText(note.Title, 1, 0);
    // eType goes in as TextOnly, so type 0 splits each line at '=' into two cells, while any other
    // type keeps the line whole in the first cell.
    AddItemTable(doc, note.WordItems, columns.Word, eType);
    AddItemTable(doc, note.PhraseItems, columns.Phrase, eType);
    AddItemTable(doc, note.SentenceItems, columns.Sentence, eType);
}

QStringList DisplayQuestions(RtDocument& doc, SqlConnection& connection, const QStringList& ids, TExportOptions eOptions)
{
    // Column names paired with their export flags, in the order the documents are printed.
    static const struct {
        TExportAllOptions option;
        const char* column;
    } documents[] = {{oQuestion, "Question"}, {oAnswer, "Answer"}, {oAnnex, "Annex"}};
    doc.clear();
    QStringList unreadable;
    // One prepared statement serves every id; reset before each bind lets it run again.
    SqlStatement query(connection, QStringLiteral("select rowid, a.* from tb_question a where a.id = ?"));
    for (int i = 0; i < ids.size(); ++i) {
        query.reset();
        query.bind(0, ids[i]);
        const bool found = query.next();
        // The number shown is the rowid from column 0 of the select, not the id, and it is 0 when
        // no row matched; i + 1 numbers the headings from 1 in the order of ids.
        const QString heading =
            QStringLiteral("%1.（编号：%2）").arg(i + 1).arg(found ? query.value(0).toLongLong() : 0);
        doc.addText(heading, 0, 0);
        if (!found)
            continue;
        for (const auto& d : documents) {
            if (!(eOptions & exportFlag(d.option)))
                continue;
            // A failed append only records the heading, once per question, and the loop goes on
            // with the question's next document.
            if (!RtBlob::append(query.value(QLatin1String(d.column)).toByteArray(), &doc).ok()
                && !unreadable.contains(heading))
                unreadable.append(heading);
        }
    }
    // The spacing runs after all appends, so it covers paragraphs from every appended document.
    spreadLineSpacing(doc, 0);
    return unreadable;
}
