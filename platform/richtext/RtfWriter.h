#pragma once

#include "platform/richtext/RtPagePrinter.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

class QTextDocument;

// Paper and page margins of an RTF file; the body of the page is what tables
// without fixed widths share out.
struct RtfPage {
    QSizeF paperMm {210, 297};
    RtPageSetup setup;
};

// Writes a document as RTF that the common word processors open: the code
// page 936 header, every non-ASCII character as \uN (N a signed 16-bit value)
// followed by its GBK bytes, pictures with their size in twips (PNG and JPEG
// bytes as they are stored, anything else encoded as PNG), tables as rows
// with the cell widths print gives them and their borders, the paragraph and
// text styles of the style sheet, page size and margins in twips, and the
// page-number header.
class RtfWriter {
public:
    static QByteArray write(const QTextDocument& doc, const RtfPage& page = {});
    // False with the reason when the file cannot be written; a file that
    // existed before is then left as it was.
    static bool save(const QTextDocument& doc, const QString& fileName, const RtfPage& page = {},
        QString* error = nullptr);
};
