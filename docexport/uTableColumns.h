#pragma once

#include <QList>

class QTextTable;

// Column edges of a table as the document layout placed it, in the layout's
// coordinates (at the layout's zoom `scale`, layout pixels per format pixel):
// the left edge of every column, then the right edge of the last one. Empty
// when a column has no cell of its own to measure (all its cells span).
QList<qreal> TableColumnEdges(const QTextTable* table, qreal scale);

// Moves the edge between columns `edge - 1` and `edge` to `x` (layout
// coordinates; it stops where a neighbour's longest word would no longer
// fit): the column before takes what the one after gives up, the others keep
// their widths.
// Every column gets a fixed width, so the layout keeps the edges where they
// were put. One editing step; false when nothing changed.
bool MoveTableColumnEdge(QTextTable* table, int edge, qreal x, qreal scale);
