/*
 * Draws a ruler beside a TPagedRichEdit and turns mouse drags on it into page margins, paragraph
 * indents, tab stops and table column edges. Positions are converted between three spaces: ruler
 * pixels along the widget, which viewStart aligns with the editor's viewport; screen pixels per
 * millimetre for margins; and layout pixels scaled by the zoom for indents, tabs and columns. A
 * press picks a marker through markerAt, moves only redraw a dotted guide, and the release applies
 * the change to the document or the page set-up. The horizontal ruler follows page 0 and the
 * caret's paragraph, the vertical one the caret's page.
 */
#include "docexport/uRuler.h"

#include "docexport/uPagedRichEdit.h"
#include "docexport/uTableColumns.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace {

// Thickness is the ruler's fixed size across, in pixels; Grab is how close, in pixels along the
// ruler, a press must fall to take a marker, tab or edge.
constexpr int Thickness = 25;
// A page keeps at least this much body between its margins.
constexpr qreal MinBodyMm = 20;
constexpr qreal Grab = 5;
// Depth of the indent markers from the ruler's edges.
constexpr qreal IndentBand = 9;

} // namespace

TRuler::TRuler(Qt::Orientation orientation, TPagedRichEdit* editor, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_editor(editor)
{
    setObjectName(horizontal() ? QStringLiteral("rulerHorizontal") : QStringLiteral("rulerVertical"));
    setMouseTracking(true);
    if (horizontal())
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
    // The ruler repaints on every change that moves what it shows: page set-up, caret, either
    // scroll bar and document content.
    const auto refresh = [this] { update(); };
    connect(editor, &TPagedRichEdit::pageChanged, this, refresh);
    connect(editor, &TPagedRichEdit::cursorPositionChanged, this, refresh);
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    connect(editor->document(), &QTextDocument::contentsChanged, this, refresh);
}

QSize TRuler::sizeHint() const
{
    return horizontal() ? QSize(200, Thickness) : QSize(Thickness, 200);
}

qreal TRuler::viewStart() const
{
    // The skin's border around the editor moves its view off the ruler's origin.
    const QPoint offset = m_editor->viewport()->mapToGlobal(QPoint()) - mapToGlobal(QPoint());
    // Only the component along the ruler's axis matters; the other one is taken care of by the
    // layout that holds the ruler.
    return horizontal() ? offset.x() : offset.y();
}

qreal TRuler::layoutStart() const
{
    // The ruler lines up with the editor's view, which shows the layout scrolled.
    return viewStart() - m_editor->horizontalScrollBar()->value();
}

qreal TRuler::pageStart() const
{
    // Horizontally every page has the same left edge, so page 0 serves; vertically the caret's
    // page is measured, so the vertical ruler jumps when the caret moves to another page.
    const QPointF origin = m_editor->pageOrigin(horizontal() ? 0 : m_editor->caretPage());
    return viewStart() + (horizontal() ? origin.x() : origin.y());
}

qreal TRuler::paperLength() const
{
    return horizontal() ? m_editor->paperPixels().width() : m_editor->paperPixels().height();
}

// Indents and tabs belong to paragraphs, so they appear only on the horizontal ruler and not while
// the caret is in a table, where column edges are shown instead.
bool TRuler::indentsShown() const
{
    return horizontal() && !m_editor->textCursor().currentTable();
}

qreal TRuler::markerPosition(Marker marker) const
{
    const QMarginsF m = m_editor->marginsMm();
    const qreal mm = TPagedRichEdit::pixelsPerMm();
    // Margins are millimetres converted with pixelsPerMm, while indents are layout pixels from the
    // block format scaled by the zoom, added from the body's start or, for the right indent,
    // subtracted from its end.
    const qreal bodyStart = pageStart() + (horizontal() ? m.left() : m.top()) * mm;
    const qreal bodyEnd = pageStart() + paperLength() - (horizontal() ? m.right() : m.bottom()) * mm;
    const QTextBlockFormat block = m_editor->textCursor().blockFormat();
    const qreal zoom = TPagedRichEdit::zoom();
    switch (marker) {
    case MarginStart:
        return bodyStart;
    case MarginEnd:
        return bodyEnd;
    case FirstIndent:
        // -1 marks a marker that is not shown; callers test for at >= 0 before using the position.
        return indentsShown() ? bodyStart + (block.leftMargin() + block.textIndent()) * zoom : -1;
    case LeftIndent:
        return indentsShown() ? bodyStart + block.leftMargin() * zoom : -1;
    case RightIndent:
        return indentsShown() ? bodyEnd - block.rightMargin() * zoom : -1;
    case None:
        break;
    }
    return -1;
}

QList<qreal> TRuler::tabPositions() const
{
    QList<qreal> out;
    if (!indentsShown())
        return out;
    const qreal start = markerPosition(MarginStart);
    for (const QTextOption::Tab& tab : m_editor->textCursor().blockFormat().tabPositions())
        out.append(start + tab.position * TPagedRichEdit::zoom());
    return out;
}

void TRuler::setTabKind(QTextOption::TabType kind)
{
    m_tabKind = kind;
    update();
}

// Cycles left, centre, right, decimal and back to left; any other kind also gives left.
QTextOption::TabType TRuler::nextTabKind(QTextOption::TabType kind)
{
    switch (kind) {
    case QTextOption::LeftTab:
        return QTextOption::CenterTab;
    case QTextOption::CenterTab:
        return QTextOption::RightTab;
    case QTextOption::RightTab:
        return QTextOption::DelimiterTab;
    case QTextOption::DelimiterTab:
        break;
    }
    return QTextOption::LeftTab;
}

qreal TRuler::bodyLength() const
{
    // Dividing by the zoom gives the body in layout pixels, the unit of block margins and tab
    // positions.
    return (markerPosition(MarginEnd) - markerPosition(MarginStart)) / TPagedRichEdit::zoom();
}

qreal TRuler::fromBody(qreal position) const
{
    // The clamp keeps a tab or indent dropped left of the body at 0, and one dropped past its end
    // at the body's length.
    return qBound<qreal>(0, (position - markerPosition(MarginStart)) / TPagedRichEdit::zoom(), bodyLength());
}

void TRuler::changeTabs(qreal from, qreal to, QTextOption::TabType kind)
{
    QTextCursor cursor = m_editor->textCursor();
    QTextDocument* doc = m_editor->document();
    // Every block from the selection's first to the one holding selectionEnd gets the change; with
    // no selection, only the caret's block changes.
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        QList<QTextOption::Tab> tabs = b.blockFormat().tabPositions();
        // Stops within half a layout pixel count as the same stop. A from of -1 skips the removal,
        // so the call only adds; a to of -1 skips adding, so the call only deletes.
        if (from >= 0)
            tabs.removeIf([&](const QTextOption::Tab& t) { return qAbs(t.position - from) < 0.5; });
        if (to >= 0) {
            // Stops already at the target are removed first, so dropping onto an existing stop
            // replaces it instead of doubling it.
            tabs.removeIf([&](const QTextOption::Tab& t) { return qAbs(t.position - to) < 0.5; });
            tabs.append(QTextOption::Tab(to, kind, kind == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
        }
        // The stops stay sorted by position, the order in which tabPositions lists them and
        // paintEvent pairs them with their kinds.
        std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
            return a.position < b.position;
        });
        QTextBlockFormat change;
        change.setTabPositions(tabs);
        QTextCursor c(b);
        c.mergeBlockFormat(change);
        if (b == last)
            break;
    }
    cursor.endEditBlock();
}

QList<qreal> TRuler::columnEdges() const
{
    const QTextTable* table = horizontal() ? m_editor->textCursor().currentTable() : nullptr;
    if (!table)
        return {};
    // Adding layoutStart moves the edges from layout pixels into ruler coordinates, following the
    // horizontal scroll.
    QList<qreal> edges = TableColumnEdges(table, TPagedRichEdit::zoom());
    const qreal shift = layoutStart();
    for (qreal& x : edges)
        x += shift;
    return edges;
}

TRuler::Marker TRuler::markerAt(const QPointF& point, int* index) const
{
    // The edges between a table's columns come before anything else; its
    // outer edges are the margins'.
    const QList<qreal> edges = columnEdges();
    // Only the inner edges, index 1 to size - 2, can be taken; the index handed back points into
    // this full list and is what MoveTableColumnEdge receives.
    for (qsizetype i = 1; i + 1 < edges.size(); ++i) {
        if (qAbs(edges[i] - along(point)) <= Grab) {
            if (index)
                *index = int(i);
            return ColumnEdge;
        }
    }
    // Markers on one spot are told apart by the band of the ruler: the
    // first-line indent hangs in the top band, the other indents stand in the
    // bottom band, margins are taken in the middle.
    const qreal across = horizontal() ? point.y() : point.x();
    QList<Marker> candidates = {MarginStart, MarginEnd};
    // With IndentBand 9 and Thickness 25, a press at y 5 tests only the first-line indent, one at
    // y 20 the left and right indents, and one at y 12 the margins; the vertical ruler tests only
    // margins.
    if (horizontal() && across < IndentBand)
        candidates = {FirstIndent};
    else if (horizontal() && across > Thickness - IndentBand)
        candidates = {LeftIndent, RightIndent};
    for (Marker m : candidates) {
        const qreal at = markerPosition(m);
        if (at >= 0 && qAbs(at - along(point)) <= Grab)
            return m;
    }
    // Tab stops are not taken from the top band. Any other press between the margins that hits no
    // stop starts a new tab of the chosen kind.
    if (!indentsShown() || across < IndentBand)
        return None;
    const QList<qreal> tabs = tabPositions();
    for (int i = 0; i < tabs.size(); ++i) {
        if (qAbs(tabs[i] - along(point)) <= Grab) {
            if (index)
                *index = i;
            return TabStop;
        }
    }
    const qreal p = along(point);
    return p > markerPosition(MarginStart) && p < markerPosition(MarginEnd) ? NewTab : None;
}

// The mark of a tab stop, as word processors draw it: an upright stroke and
// a foot to the side the text goes (both sides for centre, a dot for decimal).
void TRuler::drawTabMark(QPainter& p, qreal x, QTextOption::TabType kind) const
{
    // The mark spans the bottom band, from just inside IndentBand down to 4 pixels above the
    // ruler's edge.
    const qreal bottom = Thickness - 4, top = Thickness - IndentBand + 1;
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    if (kind != QTextOption::RightTab)
        p.drawLine(QPointF(x, bottom), QPointF(x + 5, bottom));
    // Centre stops get feet on both sides; right stops only the left foot; left and decimal stops
    // only the right foot.
    if (kind != QTextOption::LeftTab && kind != QTextOption::DelimiterTab)
        p.drawLine(QPointF(x - 5, bottom), QPointF(x, bottom));
    if (kind == QTextOption::DelimiterTab)
        p.drawPoint(QPointF(x + 3, top + 2));
}

void TRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(TPagedRichEdit::BackgroundColor));
    const qreal start = pageStart();
    const qreal length = paperLength();
    const qreal bodyStart = markerPosition(MarginStart);
    const qreal bodyEnd = markerPosition(MarginEnd);
    const auto band = [&](qreal from, qreal to) {
        // Each band leaves 3 pixels at both sides across the ruler: grey under the whole paper,
        // white under the body.
        return horizontal() ? QRectF(from, 3, to - from, Thickness - 6) : QRectF(3, from, Thickness - 6, to - from);
    };
    p.fillRect(band(start, start + length), QColor(200, 200, 200));
    p.fillRect(band(bodyStart, bodyEnd), Qt::white);

    // Centimetres from the body's start, both ways, numbered every centimetre.
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    p.setPen(QColor(60, 60, 60));
    const qreal mm = TPagedRichEdit::pixelsPerMm();
    // k starts at minus the whole millimetres from the paper's start to the body's start, so ticks
    // run from the paper's start to its end, with 0 at the body's start.
    for (int k = -int((bodyStart - start) / mm); bodyStart + k * mm <= start + length; ++k) {
        const qreal at = bodyStart + k * mm;
        // Millimetre ticks leave room beside the numbers.
        const int r = ((k % 10) + 10) % 10;
        const qreal tick = r == 0 || r == 1 || r == 9 ? 0 : (r == 5 ? 6 : 3);
        // Numbers are absolute centimetres, so both sides count up from the body's start, which
        // itself has no number.
        if (k % 10 == 0 && k != 0) {
            const QString label = QString::number(qAbs(k / 10));
            const QRectF box = horizontal() ? QRectF(at - 10, 3, 20, Thickness - 6) : QRectF(3, at - 10, Thickness - 6, 20);
            p.drawText(box, Qt::AlignCenter, label);
        } else if (tick > 0) {
            const qreal mid = Thickness / 2.0;
            if (horizontal())
                p.drawLine(QPointF(at, mid - tick / 2), QPointF(at, mid + tick / 2));
            else
                p.drawLine(QPointF(mid - tick / 2, at), QPointF(mid + tick / 2, at));
        }
    }

    if (indentsShown()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(80, 80, 80));
        p.setBrush(QColor(235, 235, 235));
        const auto triangle = [&](qreal x, bool down) {
            QPainterPath path;
            const qreal tip = down ? IndentBand : Thickness - IndentBand;
            const qreal base = down ? 2 : Thickness - 2;
            path.moveTo(x, tip);
            path.lineTo(x - 5, base);
            path.lineTo(x + 5, base);
            path.closeSubpath();
            p.drawPath(path);
        };
        triangle(markerPosition(FirstIndent), true);
        triangle(markerPosition(LeftIndent), false);
        triangle(markerPosition(RightIndent), false);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 2));
        const QList<QTextOption::Tab> tabs = m_editor->textCursor().blockFormat().tabPositions();
        const QList<qreal> at = tabPositions();
        // tabs and at come from the same block format in the same order, so index i pairs each
        // position with its kind.
        for (int i = 0; i < at.size(); ++i)
            drawTabMark(p, at[i], tabs[i].type);
    }
    // Column edges as grid marks in the bottom band, where the tab stops
    // stand, so that the numbers above them stay readable.
    const QList<qreal> edges = columnEdges();
    p.setPen(QColor(80, 80, 80));
    p.setBrush(QColor(170, 170, 170));
    for (const qreal x : edges)
        p.drawRect(QRectF(x - 3, Thickness - IndentBand + 1, 6, IndentBand - 5));
    // While dragging, a dotted line shows where the marker will land; nothing changes until the
    // button is released.
    if (m_drag != None) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        if (horizontal())
            p.drawLine(QPointF(m_dragPos, 0), QPointF(m_dragPos, height()));
        else
            p.drawLine(QPointF(0, m_dragPos), QPointF(width(), m_dragPos));
    }
}

void TRuler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The marker and, for tabs and column edges, its index are fixed at the press; a press on
    // nothing sets m_drag to None, and later moves only update the cursor shape.
    m_drag = markerAt(e->position(), &m_dragIndex);
    m_dragPos = along(e->position());
    update();
}

void TRuler::mouseMoveEvent(QMouseEvent* e)
{
    if (m_drag == None) {
        const Marker m = markerAt(e->position());
        setCursor(m == MarginStart || m == MarginEnd || m == ColumnEdge
                ? (horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor)
                : Qt::ArrowCursor);
        return;
    }
    m_dragPos = along(e->position());
    update();
}

void TRuler::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_drag == None || e->button() != Qt::LeftButton)
        return;
    const Marker marker = m_drag;
    m_drag = None;
    if (marker == TabStop || marker == NewTab) {
        // A stop dragged off the ruler goes; one let go on it moves or is added there.
        const qreal across = horizontal() ? e->position().y() : e->position().x();
        // Off the ruler means more than one thickness beyond either edge across it: for the
        // horizontal ruler, y below -25 or above 50.
        const bool off = across < -Thickness || across > 2 * Thickness;
        const QList<QTextOption::Tab> tabs = m_editor->textCursor().blockFormat().tabPositions();
        const bool known = marker == TabStop && m_dragIndex >= 0 && m_dragIndex < tabs.size();
        const qreal from = known ? tabs[m_dragIndex].position : -1;
        const QTextOption::TabType kind = known ? tabs[m_dragIndex].type : m_tabKind;
        // A new tab dropped off the ruler does nothing. An existing one dropped off is removed (to
        // is -1), otherwise it moves and keeps its kind; a new tab takes m_tabKind.
        if (marker == TabStop || !off)
            changeTabs(from, off ? -1 : fromBody(along(e->position())), kind);
        update();
        return;
    }
    if (marker == ColumnEdge) {
        // Subtracting layoutStart reverses the shift columnEdges applied, giving the drop point in
        // layout coordinates.
        if (QTextTable* table = m_editor->textCursor().currentTable())
            MoveTableColumnEdge(table, m_dragIndex, along(e->position()) - layoutStart(),
                TPagedRichEdit::zoom());
        update();
        return;
    }
    apply(marker, along(e->position()));
    update();
}

void TRuler::apply(Marker marker, qreal position)
{
    const qreal mm = TPagedRichEdit::pixelsPerMm();
    const qreal paperMm = paperLength() / mm;
    QMarginsF m = m_editor->marginsMm();
    // The drop point in millimetres from the start of the paper.
    const qreal fromStart = (position - pageStart()) / mm;
    if (marker == MarginStart || marker == MarginEnd) {
        const bool start = marker == MarginStart;
        const qreal other = horizontal() ? (start ? m.right() : m.left()) : (start ? m.bottom() : m.top());
        // Whole millimetres, as a page set-up dialog would give them.
        const qreal value =
            qBound<qreal>(0, qRound(start ? fromStart : paperMm - fromStart), std::floor(paperMm - other - MinBodyMm));
        if (horizontal())
            start ? m.setLeft(value) : m.setRight(value);
        else
            start ? m.setTop(value) : m.setBottom(value);
        m_editor->setPage(m_editor->paperMm(), m);
        // Listeners get the margins just stored in the editor.
        emit marginsChanged(m);
        return;
    }
    // Indents in layout pixels, within the body.
    const qreal body = bodyLength();
    const qreal fromBody = this->fromBody(position);
    QTextCursor cursor = m_editor->textCursor();
    QTextBlockFormat f = cursor.blockFormat();
    QTextBlockFormat change;
    if (marker == FirstIndent) {
        // The first-line indent is stored relative to the left margin: dropping at 30 with a left
        // margin of 10 gives a text indent of 20.
        change.setTextIndent(fromBody - f.leftMargin());
    } else if (marker == LeftIndent) {
        // The first line keeps its place, as the left indent moves under it.
        change.setLeftMargin(fromBody);
        // Example: left margin 10 and text indent 20 put the first line at 30; moving the left
        // indent to 25 sets the text indent to 10 + 20 - 25 = 5, and the first line stays at 30.
        change.setTextIndent(f.leftMargin() + f.textIndent() - fromBody);
    } else {
        // The right indent is the distance back from the body's end to the drop point.
        change.setRightMargin(body - fromBody);
    }
    // Merging through the editor's cursor changes every block its selection spans, as
    // QTextCursor::mergeBlockFormat does.
    cursor.mergeBlockFormat(change);
}
