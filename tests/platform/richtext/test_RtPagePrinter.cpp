#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtPagePrinter.h"
#include "tests/platform/richtext/RtTestData.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString pdfText(const QString& file)
{
    QProcess p;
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
    const int expected = RtPagePrinter::pageCount(doc, &printer);
    const int pages = RtPagePrinter::print(doc, &printer);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pages, expected);

    const QString text = pdfText(file);
    const QStringList pageTexts = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int i = 0; i < pages; ++i) {
        const QString first = pageTexts[i].trimmed().section(QChar('\n'), 0, 0).trimmed();
        EXPECT_EQ(first, QStringLiteral("- %1 -").arg(i + 1));
    }
    EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Line 1 of the document")));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 90 of the document")));
    EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("After the picture")));
    // The document itself is untouched by printing.
    EXPECT_EQ(doc.findPicture(QStringLiteral("WIDE"))->kind, RtItemKind::Picture);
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
        setup.headerFormat.clear();
        EXPECT_EQ(RtPagePrinter::print(doc, &writer, setup), 1);
    }
    const QString text = pdfText(file).trimmed();
    EXPECT_EQ(text, QStringLiteral("only text"));
}
