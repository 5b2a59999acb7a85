#pragma once

#include <QWidget>

class TPagedRichEdit;

// A ruler beside the paged editor, in centimetres from the page's margin.
// The horizontal one sits over the editor: dragging the ends of the white
// body moves the left and right page margins, and the three markers the
// first-line (hanging from the top edge), left and right indents (standing
// on the bottom edge) of the caret's paragraph (of the document's own paragraphs, not
// inside tables). The vertical one sits at
// the editor's left and moves the top and bottom margins of the page that
// holds the caret.
class TRuler : public QWidget {
    Q_OBJECT
public:
    TRuler(Qt::Orientation orientation, TPagedRichEdit* editor, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // What can be dragged, and where it is now on the ruler (pixels along it;
    // negative when it is not shown).
    enum Marker { None, MarginStart, MarginEnd, FirstIndent, LeftIndent, RightIndent };
    qreal markerPosition(Marker marker) const;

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
    // Position along the ruler of the page's edge.
    qreal pageStart() const;
    qreal paperLength() const;
    qreal along(const QPointF& p) const { return horizontal() ? p.x() : p.y(); }
    bool indentsShown() const;
    Marker markerAt(const QPointF& point) const;
    void apply(Marker marker, qreal position);

    Qt::Orientation m_orientation;
    TPagedRichEdit* m_editor;
    Marker m_drag = None;
    qreal m_dragPos = 0;
};
