#include "docexport/uPagedRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QWheelEvent>
#include <functional>

namespace {

// The zoom of the pages on screen.
constexpr qreal Zoom = 1.2;
constexpr qreal PixelsPerMm = 96.0 / 25.4 * Zoom;
// Grey space around the pages and between two of them.
constexpr int Gap = 12;

} // namespace

TPagedRichEdit::TPagedRichEdit(QWidget* parent)
    : RichEditor(parent)
{
    setObjectName(QStringLiteral("sRichEdtExport"));
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setFrameShape(QFrame::NoFrame);
    // Laid out for a device of 120 % of the screen's resolution, the text and
    // pictures show at 120 % and stay editable where they are drawn.
    m_zoomDevice.setDotsPerMeterX(qRound(96.0 * Zoom / 0.0254));
    m_zoomDevice.setDotsPerMeterY(qRound(96.0 * Zoom / 0.0254));
    document()->documentLayout()->setPaintDevice(&m_zoomDevice);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { viewport()->update(); });
    reformat();
}

void TPagedRichEdit::setPage(const QSizeF& paperMm, const QMarginsF& marginsMm)
{
    m_paperMm = paperMm;
    m_marginsMm = marginsMm;
    reformat();
    emit pageChanged();
}

qreal TPagedRichEdit::pixelsPerMm()
{
    return PixelsPerMm;
}

qreal TPagedRichEdit::zoom()
{
    return Zoom;
}

QPointF TPagedRichEdit::pageOrigin(int page) const
{
    return {pageLeft() - horizontalScrollBar()->value(), page * paperPixels().height() - verticalScrollBar()->value()};
}

int TPagedRichEdit::caretPage() const
{
    const qreal y = cursorRect().center().y() + verticalScrollBar()->value();
    return qBound(0, int(y / paperPixels().height()), pageCount() - 1);
}

QSizeF TPagedRichEdit::paperPixels() const
{
    return m_paperMm * PixelsPerMm;
}

int TPagedRichEdit::pageCount() const
{
    return qMax(1, document()->pageCount());
}

qreal TPagedRichEdit::pageLeft() const
{
    return qMax<qreal>(Gap, (viewport()->width() - paperPixels().width()) / 2);
}

void TPagedRichEdit::reformat()
{
    // The document is as wide as the view: grey bands at both sides of the
    // page belong to its left and right margins, so the page stays centred
    // whatever the skin does to the view's frame.
    const QSizeF paper = paperPixels();
    const qreal side = pageLeft();
    // Frame margins are scaled by the layout's zoom; the page size is not.
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    root.setLeftMargin((side + m_marginsMm.left() * PixelsPerMm) / Zoom);
    root.setTopMargin(m_marginsMm.top() * PixelsPerMm / Zoom);
    root.setRightMargin((side + m_marginsMm.right() * PixelsPerMm) / Zoom);
    root.setBottomMargin(m_marginsMm.bottom() * PixelsPerMm / Zoom);
    document()->rootFrame()->setFrameFormat(root);
    const int width = int(paper.width() + 2 * side);
    // Tables make Qt's layout a pixel wider than it was given: no scroll
    // bar for that while the whole page fits.
    setHorizontalScrollBarPolicy(viewport()->width() >= paper.width() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setLineWrapColumnOrWidth(width);
    // The text edit lays out one endless page of that width; pages of the
    // paper's height make the layout move lines that would cross a page end.
    document()->setPageSize(QSizeF(width, paper.height()));
    viewport()->update();
}

void TPagedRichEdit::resizeEvent(QResizeEvent* e)
{
    RichEditor::resizeEvent(e);
    reformat();
}

void TPagedRichEdit::paintEvent(QPaintEvent* e)
{
    const QSizeF paper = paperPixels();
    const qreal dx = pageLeft() - horizontalScrollBar()->value();
    const qreal dy = -verticalScrollBar()->value();
    const QColor grey = QColor::fromRgb(BackgroundColor);
    const auto visiblePages = [&](const std::function<void(int, qreal)>& paint) {
        for (int page = 0; page < pageCount(); ++page) {
            const qreal top = page * paper.height() + dy;
            if (top <= e->rect().bottom() && top + paper.height() >= e->rect().top())
                paint(page, top);
        }
    };
    {
        QPainter painter(viewport());
        painter.fillRect(e->rect(), grey);
        visiblePages([&](int, qreal top) { painter.fillRect(QRectF(dx, top, paper.width(), paper.height()), Qt::white); });
    }
    RichEditor::paintEvent(e);
    QPainter painter(viewport());
    const QRectF margins(m_marginsMm.left() * PixelsPerMm, m_marginsMm.top() * PixelsPerMm,
        paper.width() - (m_marginsMm.left() + m_marginsMm.right()) * PixelsPerMm,
        paper.height() - (m_marginsMm.top() + m_marginsMm.bottom()) * PixelsPerMm);
    painter.setPen(QPen(QColor(190, 190, 190), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    drawTableGrid(painter, QPointF(-horizontalScrollBar()->value(), dy), e->rect());
    visiblePages([&](int page, qreal top) {
        painter.drawRect(margins.translated(dx, top));
        if (page > 0)
            painter.fillRect(QRectF(dx, top - Gap / 2.0, paper.width(), Gap), grey);
    });
}

void TPagedRichEdit::drawTableGrid(QPainter& painter, const QPointF& offset, const QRect& clip) const
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    QList<QTextFrame*> frames = document()->rootFrame()->childFrames();
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        frames += frame->childFrames();
        const auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || table->format().border() > 0)
            continue;
        const QRectF box = layout->frameBoundingRect(frame).translated(offset);
        if (!box.intersects(clip))
            continue;
        // Row tops from the first cell of each row, column edges from the first row.
        QList<qreal> rowTops, columnLefts;
        for (int r = 0; r < table->rows(); ++r)
            rowTops.append(layout->blockBoundingRect(table->cellAt(r, 0).firstCursorPosition().block()).top() + offset.y());
        for (int c = 0; c < table->columns(); ++c)
            columnLefts.append(layout->blockBoundingRect(table->cellAt(0, c).firstCursorPosition().block()).left() + offset.x());
        for (const qreal y : rowTops)
            painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        painter.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.right(), box.bottom()));
        for (const qreal x : columnLefts)
            painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        painter.drawLine(QPointF(box.right(), box.top()), QPointF(box.right(), box.bottom()));
    }
}

void TPagedRichEdit::wheelEvent(QWheelEvent* e)
{
    // Ctrl+wheel would zoom a read-only text edit; here the wheel only scrolls.
    QWheelEvent plain(e->position(), e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(),
        e->modifiers() & ~Qt::ControlModifier, e->phase(), e->inverted(), e->source());
    QAbstractScrollArea::wheelEvent(&plain);
    e->setAccepted(plain.isAccepted());
}
