#include "docexport/uPagedRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextFrame>
#include <QWheelEvent>

namespace {

constexpr qreal PixelsPerMm = 96.0 / 25.4;
// Grey space around the pages and between two of them.
constexpr int Gap = 12;

} // namespace

TPagedRichEdit::TPagedRichEdit(QWidget* parent)
    : RichEditor(parent)
{
    setObjectName(QStringLiteral("sRichEdtExport"));
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(BackgroundColor));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Base);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { viewport()->update(); });
    reformat();
}

void TPagedRichEdit::setPage(const QSizeF& paperMm, const QMarginsF& marginsMm)
{
    m_paperMm = paperMm;
    m_marginsMm = marginsMm;
    reformat();
}

QSizeF TPagedRichEdit::paperPixels() const
{
    return m_paperMm * PixelsPerMm;
}

int TPagedRichEdit::pageCount() const
{
    return qMax(1, document()->pageCount());
}

void TPagedRichEdit::reformat()
{
    const QSizeF paper = paperPixels();
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    root.setLeftMargin(m_marginsMm.left() * PixelsPerMm);
    root.setTopMargin(m_marginsMm.top() * PixelsPerMm);
    root.setRightMargin(m_marginsMm.right() * PixelsPerMm);
    root.setBottomMargin(m_marginsMm.bottom() * PixelsPerMm);
    document()->rootFrame()->setFrameFormat(root);
    setLineWrapColumnOrWidth(int(paper.width()));
    // The text edit lays out one endless page of that width; pages of the
    // paper's height make the layout move lines that would cross a page end.
    document()->setPageSize(paper);
    const int side = qMax(Gap, (width() - int(paper.width()) - verticalScrollBar()->sizeHint().width()) / 2);
    setViewportMargins(side, Gap, side, Gap);
    viewport()->update();
}

void TPagedRichEdit::resizeEvent(QResizeEvent* e)
{
    RichEditor::resizeEvent(e);
    reformat();
}

void TPagedRichEdit::paintEvent(QPaintEvent* e)
{
    RichEditor::paintEvent(e);
    QPainter painter(viewport());
    const QSizeF paper = paperPixels();
    const qreal dx = -horizontalScrollBar()->value();
    const qreal dy = -verticalScrollBar()->value();
    const QRectF margins(m_marginsMm.left() * PixelsPerMm, m_marginsMm.top() * PixelsPerMm,
        paper.width() - (m_marginsMm.left() + m_marginsMm.right()) * PixelsPerMm,
        paper.height() - (m_marginsMm.top() + m_marginsMm.bottom()) * PixelsPerMm);
    const QColor grey = QColor::fromRgb(BackgroundColor);
    for (int page = 0; page < pageCount(); ++page) {
        const qreal top = page * paper.height() + dy;
        if (top > e->rect().bottom() || top + paper.height() < e->rect().top())
            continue;
        painter.setPen(QPen(QColor(190, 190, 190), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(margins.translated(dx, top));
        if (page > 0)
            painter.fillRect(QRectF(dx, top - Gap / 2.0, paper.width(), Gap), grey);
    }
    // Below the last page.
    const qreal end = pageCount() * paper.height() + dy;
    if (end < viewport()->height())
        painter.fillRect(QRectF(0, end, viewport()->width(), viewport()->height() - end), grey);
    if (paper.width() + dx < viewport()->width())
        painter.fillRect(QRectF(paper.width() + dx, 0, viewport()->width(), viewport()->height()), grey);
}

void TPagedRichEdit::wheelEvent(QWheelEvent* e)
{
    // Ctrl+wheel would zoom a read-only text edit; here the wheel only scrolls.
    QWheelEvent plain(e->position(), e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(),
        e->modifiers() & ~Qt::ControlModifier, e->phase(), e->inverted(), e->source());
    QAbstractScrollArea::wheelEvent(&plain);
    e->setAccepted(plain.isAccepted());
}
