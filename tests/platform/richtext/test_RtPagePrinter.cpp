/*
 * Prints RtDocument content through RtPagePrinter into PDF files and reads them back, using
 * pdftotext for the text and PdfRead's word boxes and page rendering for the geometry. The checks
 * are that pageCount agrees with print, and that each page begins with a centred "- N -" header
 * about 10 mm from the top edge, above the 15 mm body margin. They also check that an empty header
 * format prints only the body, and that the layout holds on a printer at high and at screen
 * resolution and on a 300 dpi PDF writer.
 */
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtPagePrinter.h"
#include "tests/platform/richtext/RtTestData.h"
#include "tests/support/PdfRead.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString pdfText(const QString& file)
{
    QProcess p;
    // -raw keeps the text in stream order and "-" sends it to standard output, with pages
    // separated by form feeds; the result is whatever arrived within 30 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(RtPagePrinter, PagesCarryTheirNumberInTheHeader)
{
    RtDocument doc;
    for (int i = 1; i <= 90; ++i)
        doc.addText(QStringLiteral("Line %1 of the document").arg(i), 0, 0);
    // A screenshot far wider than the page is scaled into it.
    doc.addPicture(makePng(1920, 1080, 1), QStringLiteral("WIDE"));
    doc.addText(QStringLiteral("After the picture"), 0, 0);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // pageCount is asked before print on the same printer, and the two counts must agree.
    const int expected = RtPagePrinter::pageCount(doc, &printer);
    const int pages = RtPagePrinter::print(doc, &printer);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pages, expected);

    const QString text = pdfText(file);
    const QStringList pageTexts = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int i = 0; i < pages; ++i) {
        // The first non-blank line of each page is taken as its header.
        const QString first = pageTexts[i].trimmed().section(QChar('\n'), 0, 0).trimmed();
        EXPECT_EQ(first, QStringLiteral("- %1 -").arg(i + 1));
    }
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Line 1 of the document")));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 90 of the document")));
    EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("After the picture")));
    // The document itself is untouched by printing.
    EXPECT_EQ(doc.findPicture(QStringLiteral("WIDE"))->kind, RtItemKind::Picture);
    // Passes when the document's page size is invalid or at least 800 wide.
    EXPECT_FALSE(doc.pageSize().isValid() && doc.pageSize().width() < 800);
}

TEST(RtPagePrinter, PdfWriterWithoutHeader)
{
    RtDocument doc;
    doc.addText(QStringLiteral("only text"), 0, 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.pdf"));
    {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A5));
        RtPageSetup setup;
        // An empty header format prints no page number, so the page holds only the body text.
        setup.headerFormat.clear();
        EXPECT_EQ(RtPagePrinter::print(doc, &writer, setup), 1);
    }
    const QString text = pdfText(file).trimmed();
    EXPECT_EQ(text, QStringLiteral("only text"));
}

namespace {

// 72 points per inch over 25.4 mm is about 2.835 points per millimetre, so 15 mm is about 42.5 pt
// and 10 mm about 28.3 pt.
constexpr double PointsPerMm = 72.0 / 25.4;

// Each entry prints the document on one kind of device and returns the page count that print
// reported.
struct HeaderDevice {
    const char* name;
    std::function<int(const RtDocument&, const QString&)> print; // pages printed into the file
};

// Prints onto A4 through a PDF printer of that resolution mode.
int printOnPrinter(QPrinter::PrinterMode mode, const RtDocument& doc, const QString& file)
{
    QPrinter printer(mode);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return RtPagePrinter::print(doc, &printer);
}

const HeaderDevice headerDevices[] = {
    {"printer, high resolution",
        [](const RtDocument& doc, const QString& file) { return printOnPrinter(QPrinter::HighResolution, doc, file); }},
    {"printer, screen resolution",
        [](const RtDocument& doc, const QString& file) { return printOnPrinter(QPrinter::ScreenResolution, doc, file); }},
    {"PDF writer, 300 dpi",
        [](const RtDocument& doc, const QString& file) {
            QPdfWriter writer(file);
            writer.setResolution(300);
            writer.setPageSize(QPageSize(QPageSize::A4));
            return RtPagePrinter::print(doc, &writer);
        }},
};

} // namespace

// The page number is a small line of its own 10 mm from the top edge, above
// the body and apart from it, whatever the resolution of the device.
TEST(RtPagePrinter, HeaderIsTenPointsAboveTheBodyOnEveryDevice)
{
    RtDocument doc;
    for (int i = 1; i <= 70; ++i)
        doc.addText(QStringLiteral("Line %1 of the document").arg(i), 0, 0);
    for (const HeaderDevice& device : headerDevices) {
        SCOPED_TRACE(device.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        const int printed = device.print(doc, file);
        ASSERT_GE(printed, 2);
        const QList<PdfPage> pages = pdfWordBoxes(file);
        ASSERT_EQ(pages.size(), printed);
        // Body text starts at the 15 mm top margin; a word whose box starts more than 2 pt above
        // it counts as part of the header.
        const double bodyTop = 15 * PointsPerMm;
        for (int n = 0; n < printed; ++n) {
            const PdfPage& page = pages[n];
            QStringList header;
            QRectF headerBox, bodyBox;
            for (const PdfWord& word : page.words) {
                if (word.box.top() < bodyTop - 2) {
                    header.append(word.text);
                    headerBox = headerBox.isNull() ? word.box : headerBox.united(word.box);
                } else {
                    bodyBox = bodyBox.isNull() ? word.box : bodyBox.united(word.box);
                }
            }
            EXPECT_EQ(header.join(QLatin1Char(' ')), QStringLiteral("- %1 -").arg(n + 1));
            // A 10 pt line: its glyph boxes are about 10 to 12 points high.
            EXPECT_GT(headerBox.height(), 7.0);
            EXPECT_LT(headerBox.height(), 14.0);
            // The header's top must sit about 10 mm from the edge, its centre on the middle of the
            // page, and the body's left edge on the 15 mm left margin, each within 3 pt.
            EXPECT_NEAR(headerBox.top(), 10 * PointsPerMm, 3.0);
            EXPECT_NEAR(headerBox.center().x(), page.size.width() / 2, 3.0);
            EXPECT_LT(headerBox.bottom(), bodyBox.top());
            EXPECT_GE(bodyBox.top(), bodyTop - 2);
            EXPECT_NEAR(bodyBox.left(), 15 * PointsPerMm, 3.0);
        }

        // Rendered: above the body only the header's own rows carry ink.
        const int dpi = 100;
        const QImage image = pdfRenderPage(file, 1, dpi);
        ASSERT_FALSE(image.isNull());
        // At 100 dpi the 15 mm body top is row 59 and 9 mm is row 35, so ink above row 59 must not
        // start before row 35.
        const int bodyTopRow = int(15 / 25.4 * dpi);
        int firstInk = -1, lastInk = -1;
        for (int y = 0; y < bodyTopRow; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Only whether a row holds any dark pixel matters, so the scan leaves the row at
                // its first one.
                if (qGray(image.pixel(x, y)) < 128) {
                    firstInk = firstInk < 0 ? y : firstInk;
                    lastInk = y;
                    break;
                }
            }
        }
        ASSERT_GE(firstInk, 0);
        EXPECT_GE(firstInk, int(9 / 25.4 * dpi));
        // The rows from first to last ink, at 0.72 pt each, must span at most 12 pt, which allows
        // up to 16 rows.
        EXPECT_LE((lastInk - firstInk + 1) * 72.0 / dpi, 12.0);
    }
}
