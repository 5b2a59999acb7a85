#pragma once

#include "platform/richtext/RichEditor.h"

#include <QImage>
#include <QMarginsF>
#include <QSizeF>

class QPainter;

// The editor of the export document, shown as pages at 120 %: white sheets of the
// paper size centred on a grey background, a grey band where one page ends
// and the next begins, the margin rectangle and the cells of borderless
// tables drawn (on screen only). The document is laid out in pages of
// the paper size with the margins as page margins, so a line never straddles
// two pages. The mouse wheel always scrolls, never zooms.
class TPagedRichEdit : public RichEditor {
    Q_OBJECT
public:
    // Grey of the background around the pages.
    static constexpr QRgb BackgroundColor = 0xFFACA899;

    explicit TPagedRichEdit(QWidget* parent = nullptr);

    // Paper size and margins (left, top, right, bottom) in millimetres.
    void setPage(const QSizeF& paperMm, const QMarginsF& marginsMm);
    QSizeF paperMm() const { return m_paperMm; }
    QMarginsF marginsMm() const { return m_marginsMm; }
    // Number of pages the document takes on screen.
    int pageCount() const;
    // Paper size in screen pixels, at the zoom of 120 %.
    QSizeF paperPixels() const;
    // Lays the document out in pages again (after it was cleared or replaced).
    void reformat();

    // Screen pixels per millimetre of paper, and per layout pixel (the zoom).
    static qreal pixelsPerMm();
    static qreal zoom();
    // Top-left corner of a page in the view's coordinates.
    QPointF pageOrigin(int page) const;
    // The page holding the caret.
    int caretPage() const;

signals:
    // Paper or margins changed.
    void pageChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // Left edge of the pages in the view, unscrolled.
    qreal pageLeft() const;
    // Dotted cell lines of tables without borders; they are never printed.
    void drawTableGrid(QPainter& painter, const QPointF& offset, const QRect& clip) const;

    QImage m_zoomDevice {1, 1, QImage::Format_RGB32};
    QSizeF m_paperMm {210, 297};
    QMarginsF m_marginsMm {15, 15, 10, 10};
};
