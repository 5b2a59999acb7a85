#pragma once

#include <QTextOption>
#include <QWidget>

class QPainter;
class TPagedRichEdit;

// A ruler beside the paged editor, in centimetres from the page's margin.
// The horizontal one sits over the editor: dragging the ends of the white
// body moves the left and right page margins, and the three markers the
// first-line (hanging from the top edge), left and right indents (standing
// on the bottom edge) of the caret's paragraph (of the document's own paragraphs, not
// inside tables). Its tab stops are those of the caret's paragraph: a click on
// the body adds one of the chosen kind to the selected paragraphs, a drag
// moves one, and a drag off the ruler removes it. In a table it shows the
// column edges instead, and dragging one between two columns gives the width
// one column gains from its neighbour. The vertical one sits at
// the editor's left and moves the top and bottom margins of the page that
// holds the caret.
class TRuler : public QWidget {
    Q_OBJECT
public:
    TRuler(Qt::Orientation orientation, TPagedRichEdit* editor, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // What can be dragged, and where it is now on the ruler (pixels along it;
    // negative when it is not shown).
    enum Marker { None, MarginStart, MarginEnd, FirstIndent, LeftIndent, RightIndent, TabStop, NewTab, ColumnEdge };
    qreal markerPosition(Marker marker) const;
    // Where the caret paragraph's tab stops are on the ruler.
    QList<qreal> tabPositions() const;
    // Where the column edges of the caret's table are on the ruler, the
    // table's outer ones included; empty outside a table.
    QList<qreal> columnEdges() const;

    // The kind of tab stop a click adds (the ruler's item selector).
    QTextOption::TabType tabKind() const { return m_tabKind; }
    void setTabKind(QTextOption::TabType kind);
    // The next kind, in the order left, centre, right, decimal, left ...
    static QTextOption::TabType nextTabKind(QTextOption::TabType kind);

signals:
    // The user moved a margin; the editor already shows it (millimetres).
    void marginsChanged(const QMarginsF& marginsMm);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool horizontal() const { return m_orientation == Qt::Horizontal; }
    // Position along the ruler of the editor view's edge, and of the page's edge.
    qreal viewStart() const;
    // Position along the ruler of the horizontal layout's origin.
    qreal layoutStart() const;
    qreal pageStart() const;
    qreal paperLength() const;
    qreal along(const QPointF& p) const { return horizontal() ? p.x() : p.y(); }
    bool indentsShown() const;
    Marker markerAt(const QPointF& point, int* index = nullptr) const;
    void apply(Marker marker, qreal position);
    // Changes the tab stops of every selected paragraph: removes the stop at
    // `from` (layout pixels from the body's start; negative: none) and adds
    // one of `kind` at `to` (negative: none).
    void changeTabs(qreal from, qreal to, QTextOption::TabType kind);
    // Layout pixels from the body's start for a position on the ruler, and
    // the body's length in layout pixels.
    qreal fromBody(qreal position) const;
    qreal bodyLength() const;
    void drawTabMark(QPainter& p, qreal x, QTextOption::TabType kind) const;

    Qt::Orientation m_orientation;
    TPagedRichEdit* m_editor;
    Marker m_drag = None;
    qreal m_dragPos = 0;
    int m_dragIndex = -1;
    QTextOption::TabType m_tabKind = QTextOption::LeftTab;
};
