#include "platform/richtext/RtPagePrinter.h"

#include "platform/richtext/RtCodec.h"
#include "platform/richtext/RtDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Layout units: pixels at 96 dpi, as on screen.
constexpr qreal LayoutDpi = 96.0;
constexpr qreal PixelsPerMm = LayoutDpi / 25.4;

struct Layout {
    std::unique_ptr<RtDocument> doc;
    QSizeF paper; // layout pixels
    QRectF body; // layout pixels, on the paper
};

std::unique_ptr<RtDocument> copyOf(const QTextDocument& doc)
{
    if (const auto* rt = qobject_cast<const RtDocument*>(&doc))
        return rt->copy();
    auto copy = std::make_unique<RtDocument>();
    copy->setDefaultFont(doc.defaultFont());
    QTextCursor c(copy.get());
    RtCodec::insertBody(RtCodec::encodeBody(doc, RtCodec::Pictures::WithData), c, copy.get(), true);
    return copy;
}

void fitPictures(RtDocument* doc, const QSizeF& body)
{
    struct Fit {
        int position;
        QTextImageFormat format;
    };
    QList<Fit> fits;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat())
                continue;
            QTextImageFormat img = f.charFormat().toImageFormat();
            const qreal w = img.width(), h = img.height();
            if (w <= 0 || h <= 0 || (w <= body.width() && h <= body.height()))
                continue;
            const qreal scale = qMin(body.width() / w, body.height() / h);
            img.setWidth(w * scale);
            img.setHeight(h * scale);
            for (int i = 0; i < f.length(); ++i)
                fits.append({f.position() + i, img});
        }
    }
    for (const Fit& fit : fits) {
        QTextCursor c(doc);
        c.setPosition(fit.position);
        c.setPosition(fit.position + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(fit.format);
    }
}

Layout layOut(const QTextDocument& doc, QPagedPaintDevice* device, const RtPageSetup& setup)
{
    Layout l;
    const QRectF paperMm = device->pageLayout().fullRect(QPageLayout::Millimeter);
    l.paper = paperMm.size() * PixelsPerMm;
    const QMarginsF& m = setup.marginsMm;
    l.body = QRectF(m.left() * PixelsPerMm, m.top() * PixelsPerMm,
        (paperMm.width() - m.left() - m.right()) * PixelsPerMm, (paperMm.height() - m.top() - m.bottom()) * PixelsPerMm);
    l.doc = copyOf(doc);
    l.doc->setUndoRedoEnabled(false);
    l.doc->setDocumentMargin(0);
    fitPictures(l.doc.get(), l.body.size());
    l.doc->setPageSize(l.body.size());
    return l;
}

} // namespace

int RtPagePrinter::pageCount(const QTextDocument& doc, QPagedPaintDevice* device, const RtPageSetup& setup)
{
    return layOut(doc, device, setup).doc->pageCount();
}

int RtPagePrinter::print(const QTextDocument& doc, QPagedPaintDevice* device, const RtPageSetup& setup)
{
    // Paint in paper coordinates: our own margins replace the device's.
    if (auto* printer = dynamic_cast<QPrinter*>(device))
        printer->setFullPage(true);
    else
        device->setPageMargins(QMarginsF(0, 0, 0, 0));

    const Layout l = layOut(doc, device, setup);
    const int pages = l.doc->pageCount();
    QPainter painter;
    if (!painter.begin(device))
        return 0;
    const qreal sx = device->logicalDpiX() / LayoutDpi;
    const qreal sy = device->logicalDpiY() / LayoutDpi;
    QFont headerFont = l.doc->defaultFont();
    headerFont.setPointSizeF(10);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device->newPage();
        painter.save();
        painter.scale(sx, sy);
        if (!setup.headerFormat.isEmpty()) {
            painter.setFont(headerFont);
            painter.setPen(Qt::black);
            const QRectF headerRect(0, setup.headerMm * PixelsPerMm, l.paper.width(), l.body.top());
            painter.drawText(headerRect, Qt::AlignHCenter | Qt::AlignTop, setup.headerFormat.arg(page + 1));
        }
        painter.translate(l.body.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), l.body.size()));
        painter.translate(0, -page * l.body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * l.body.height(), l.body.width(), l.body.height());
        context.palette.setColor(QPalette::Text, Qt::black);
        l.doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return pages;
}
