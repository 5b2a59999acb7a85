/*
 * Lays a document out for paper and paints it page by page. layOut reads the paper size in
 * millimetres from the device's page layout, turns it and the body inside the margins into 96-dpi
 * layout pixels, and takes the copy that layoutCopy makes. Because print and pageCount both go
 * through layOut, they agree on the number of pages. The copy has no document margin, its pictures
 * are shrunk to the body, and its page size is the body size, so each page is one body height of
 * the layout. print scales from layout pixels to the device's logical dpi and draws each page's
 * slice, clipped to the body.
 */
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
// 96 / 25.4 is about 3.78 layout pixels per millimetre, so paper 210 mm wide is about 794 pixels.
constexpr qreal PixelsPerMm = LayoutDpi / 25.4;

struct Layout {
    std::unique_ptr<RtDocument> doc;
    QSizeF paper; // layout pixels
    QRectF body; // layout pixels, on the paper
};

// An RtDocument copies itself. Any other document is encoded with its picture data and decoded
// into a new RtDocument with the same default font. Either way, the picture fitting and page size
// below act on the copy.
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

// A picture is scaled with its aspect kept, by the smaller ratio: a 1200×600 picture in a 600×900
// body gets min(0.5, 1.5) = 0.5 and becomes 600×300. Pictures without a set width and height (≤ 0)
// are left alone.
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
            // Each object character of the fragment gets its own entry. Formats are applied only
            // after the walk, so setCharFormat never changes the fragments while they are being
            // iterated.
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

// With margins 15, 15, 10, 10 on 210×297 mm paper, the body starts 15 mm (about 56.7 px) from the
// left and is 185 mm (about 699 px) wide.
QRectF bodyRect(const QSizeF& paperMm, const RtPageSetup& setup)
{
    const QMarginsF& m = setup.marginsMm;
    return QRectF(m.left() * PixelsPerMm, m.top() * PixelsPerMm, (paperMm.width() - m.left() - m.right()) * PixelsPerMm,
        (paperMm.height() - m.top() - m.bottom()) * PixelsPerMm);
}

Layout layOut(const QTextDocument& doc, QPagedPaintDevice* device, const RtPageSetup& setup)
{
    Layout l;
    const QSizeF paperMm = device->pageLayout().fullRect(QPageLayout::Millimeter).size();
    l.paper = paperMm * PixelsPerMm;
    l.body = bodyRect(paperMm, setup);
    // layoutCopy recomputes the body from the same paper size and setup, so l.body matches the
    // copy's page size.
    l.doc = RtPagePrinter::layoutCopy(doc, paperMm, setup);
    return l;
}

} // namespace

std::unique_ptr<RtDocument> RtPagePrinter::layoutCopy(const QTextDocument& doc, const QSizeF& paperMm, const RtPageSetup& setup)
{
    const QSizeF body = bodyRect(paperMm, setup).size();
    std::unique_ptr<RtDocument> copy = copyOf(doc);
    // Undo is off, so the picture edits are not recorded. A zero document margin puts the text's
    // top left at the body's top left.
    copy->setUndoRedoEnabled(false);
    copy->setDocumentMargin(0);
    fitPictures(copy.get(), body);
    // The page size is set after fitting, so the layout splits into pages of the body height, and
    // pageCount counts those pages.
    copy->setPageSize(body);
    return copy;
}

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
    // On failure, nothing is painted and 0 is returned, but the full-page or margin change above
    // has already been made on the device.
    if (!painter.begin(device))
        return 0;
    // This is the scale from layout pixels to device units: at 600 dpi, sx = 6.25.
    const qreal sx = device->logicalDpiX() / LayoutDpi;
    const qreal sy = device->logicalDpiY() / LayoutDpi;
    // The painter resolves point sizes at the device's resolution: the header
    // is drawn before the layout scale, or it would grow by that scale again.
    QFont headerFont = l.doc->defaultFont();
    headerFont.setPointSizeF(10);
    // Device units: the rectangle runs the full paper width, from headerMm below the paper's top
    // edge down to the top margin.
    const QRectF headerRect(0, setup.headerMm * PixelsPerMm * sy, l.paper.width() * sx, l.body.top() * sy);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device->newPage();
        // save and restore undo each page's scale, translation and clip, so the next header is
        // drawn unscaled again.
        painter.save();
        if (!setup.headerFormat.isEmpty()) {
            painter.setFont(headerFont);
            painter.setPen(Qt::black);
            painter.drawText(headerRect, Qt::AlignHCenter | Qt::AlignTop, setup.headerFormat.arg(page + 1));
        }
        painter.scale(sx, sy);
        painter.translate(l.body.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), l.body.size()));
        // The order matters: scale, move to the body corner, clip to the body, then shift up by
        // whole pages. For page index 1 with a body 1084 px high, layout y 1084 to 2168 lands in
        // the body.
        painter.translate(0, -page * l.body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // Document coordinates of this page's slice, matching the shift above, so the layout draws
        // only this page.
        context.clip = QRectF(0, page * l.body.height(), l.body.width(), l.body.height());
        context.palette.setColor(QPalette::Text, Qt::black);
        l.doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return pages;
}
