#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class RtDocument;

// How a document is laid out on paper. The paper size and orientation are
// those of the device; margins and the header distance are in millimetres.
struct RtPageSetup {
    QMarginsF marginsMm {15, 15, 10, 10}; // left, top, right, bottom
    qreal headerMm = 10; // from the top edge of the paper to the header
    QString headerFormat = QStringLiteral("- %1 -"); // %1: page number from 1; empty: no header
};

// Prints a document page by page. The document is laid out on a copy at
// screen resolution (pixel sizes mean what they mean on screen) and drawn
// scaled to the device; pictures wider or taller than the page body are
// scaled down to fit it.
class RtPagePrinter {
public:
    // Returns the number of pages printed; 0 when the device could not be painted on.
    static int print(const QTextDocument& doc, QPagedPaintDevice* device, const RtPageSetup& setup = {});
    // The number of pages the document takes on the device's paper.
    static int pageCount(const QTextDocument& doc, QPagedPaintDevice* device, const RtPageSetup& setup = {});
    // A copy of the document laid out as print lays it out on paper of that
    // size: in layout pixels (1/96 inch), the width of the page body.
    static std::unique_ptr<RtDocument> layoutCopy(const QTextDocument& doc, const QSizeF& paperMm, const RtPageSetup& setup = {});
};
