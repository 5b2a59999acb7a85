#include "docexport/uTableColumns.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

namespace {

// A column keeps at least this much room for its text (format pixels).
constexpr qreal MinTextWidth = 8;

struct ColumnBox {
    qreal left = -1;
    qreal right = -1;
    qreal padding = 0; // left and right padding together, format pixels
    qreal least = 0; // the narrowest box the column's text fits in, layout pixels; 0 unless asked for
};

// The width of the block's longest word as laid out now; the editor would
// break a word that does not fit, letter by letter.
qreal longestWord(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, block.text());
    qreal widest = 0;
    for (int start = 0, at = words.toNextBoundary(); at >= 0; start = at, at = words.toNextBoundary()) {
        if (!(words.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
            continue;
        const QTextLine line = layout->lineForTextPosition(start);
        if (line.isValid() && at <= line.textStart() + line.textLength())
            widest = qMax(widest, qAbs(line.cursorToX(at) - line.cursorToX(start)));
    }
    return widest;
}

qreal cellPadding(const QTextTableCellFormat& cell, const QTextTableFormat& table, QTextFormat::Property side)
{
    return cell.hasProperty(side) ? cell.doubleProperty(side) : table.cellPadding();
}

// The outer box (padding included) of each column, from the laid-out text of
// its first cell that belongs to it alone: a block is laid out from the
// cell's padding edge over the width the cell gives it. The narrowest boxes
// take a walk over every word of the table: only a drag needs them, not the
// ruler's painting and hovering.
QList<ColumnBox> columnBoxes(const QTextTable* table, qreal scale, bool withLeast)
{
    QAbstractTextDocumentLayout* layout = table->document()->documentLayout();
    const QTextTableFormat tf = table->format();
    QList<ColumnBox> boxes(table->columns());
    for (int c = 0; c < table->columns(); ++c) {
        // Narrower than its longest word, a column would break the word.
        qreal least = MinTextWidth * scale;
        for (int r = 0; r < table->rows(); ++r) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.columnSpan() != 1)
                continue;
            if (boxes[c].left < 0) {
                const QTextBlock block = table->document()->findBlock(cell.firstPosition());
                const QTextBlockFormat bf = block.blockFormat();
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const qreal padLeft = cellPadding(cf, tf, QTextFormat::TableCellLeftPadding);
                const qreal padRight = cellPadding(cf, tf, QTextFormat::TableCellRightPadding);
                const QRectF text = layout->blockBoundingRect(block);
                boxes[c].left = text.left() - padLeft * scale;
                boxes[c].right = text.right() + (bf.leftMargin() + bf.rightMargin() + padRight) * scale;
                boxes[c].padding = padLeft + padRight;
                if (!withLeast)
                    break;
            }
            for (QTextBlock b = table->document()->findBlock(cell.firstPosition());
                 b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
                const QTextBlockFormat bf = b.blockFormat();
                least = qMax(least, longestWord(b) + (bf.leftMargin() + bf.rightMargin()) * scale);
            }
        }
        if (boxes[c].left < 0)
            return {};
        if (withLeast)
            boxes[c].least = least + boxes[c].padding * scale;
    }
    return boxes;
}

} // namespace

QList<qreal> TableColumnEdges(const QTextTable* table, qreal scale)
{
    const QList<ColumnBox> boxes = columnBoxes(table, scale, false);
    if (boxes.isEmpty())
        return {};
    // Between two columns the edge is the middle of the spacing and borders.
    QList<qreal> edges {boxes.first().left};
    for (qsizetype c = 1; c < boxes.size(); ++c)
        edges.append((boxes[c - 1].right + boxes[c].left) / 2);
    edges.append(boxes.last().right);
    return edges;
}

bool MoveTableColumnEdge(QTextTable* table, int edge, qreal x, qreal scale)
{
    const QList<ColumnBox> boxes = columnBoxes(table, scale, true);
    if (edge < 1 || edge >= boxes.size())
        return false;
    const ColumnBox& before = boxes[edge - 1];
    const ColumnBox& after = boxes[edge];
    const qreal at = (before.right + after.left) / 2;
    // A pixel to spare, so rounding never wraps the longest word.
    const qreal lowest = before.left + before.least + 1;
    const qreal highest = after.right - after.least - 1;
    if (lowest >= highest)
        return false;
    const qreal shift = qBound(lowest, x, highest) - at;
    if (qAbs(shift) < 0.5)
        return false;
    // A fixed width is the column's whole box, padding included, in format
    // pixels; borders and spacing come on top of it, as before.
    QList<QTextLength> widths;
    for (qsizetype c = 0; c < boxes.size(); ++c) {
        qreal width = boxes[c].right - boxes[c].left;
        if (c == edge - 1)
            width += shift;
        else if (c == edge)
            width -= shift;
        widths.append(QTextLength(QTextLength::FixedLength, width / scale));
    }
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(widths);
    QTextCursor step(table->document());
    step.beginEditBlock();
    table->setFormat(format);
    step.endEditBlock();
    return true;
}
