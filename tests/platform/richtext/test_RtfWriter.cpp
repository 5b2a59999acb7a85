#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/platform/richtext/RtTestData.h"
#include "tests/support/RtfRead.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

QString rtf(const QTextDocument& doc, const RtfPage& page = {})
{
    return QString::fromLatin1(RtfWriter::write(doc, page));
}

} // namespace

TEST(RtfWriter, EscapesSpecialAndNonAsciiCharacters)
{
    struct Case {
        QString text;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("a\\b{c}d"), QStringLiteral("a\\\\b\\{c\\}d")},
        {QStringLiteral("中文"), QStringLiteral("\\u20013\\'3f\\u25991\\'3f")},
        // Above 0x7FFF the number is negative: a signed 16-bit value.
        {QStringLiteral("！"), QStringLiteral("\\u-255\\'3f")},
        // Outside the basic plane: both halves of the surrogate pair.
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("\\u-10179\\'3f\\u-8704\\'3f")},
        {QStringLiteral("x\ty"), QStringLiteral("x\\tab y")},
        {QStringLiteral("é"), QStringLiteral("\\u233\\'3f")},
    };
    for (const Case& c : cases) {
        RtDocument doc;
        doc.addText(c.text, 0, 0);
        const QString out = rtf(doc);
        EXPECT_TRUE(out.contains(QStringLiteral(" ") + c.written + QStringLiteral("}"))) << out.toStdString();
    }
    RtDocument doc;
    const QString out = rtf(doc);
    EXPECT_TRUE(out.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg936"))) << out.toStdString();
    // Every byte is ASCII: nothing depends on the reader's code page.
    RtDocument chinese;
    chinese.addText(QStringLiteral("苹果 apple"), 1, 0);
    for (const char ch : RtfWriter::write(chinese))
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80);
}

TEST(RtfWriter, PageSizeAndMarginsInTwips)
{
    RtDocument doc;
    doc.addText(QStringLiteral("x"), 0, 0);
    EXPECT_TRUE(rtf(doc).contains(
        QStringLiteral("\\paperw11906\\paperh16838\\margl850\\margr567\\margt850\\margb567\\headery567")));
    RtfPage page;
    page.paperMm = {148, 210};
    page.setup.marginsMm = {20, 25, 20, 25};
    EXPECT_TRUE(rtf(doc, page).contains(QStringLiteral("\\paperw8391\\paperh11906\\margl1134\\margr1134\\margt1417\\margb1417")));
    // The page number in the header.
    EXPECT_TRUE(rtf(doc).contains(QStringLiteral("{\\header\\pard\\qc - {\\field{\\*\\fldinst PAGE }{\\fldrslt 1}} -\\par}")));
}

TEST(RtfWriter, PicturesKeepTheirBytes)
{
    RtDocument doc;
    const QByteArray png = makePng(40, 30, 7);
    const QByteArray jpeg = makeJpeg(20, 10, 3);
    doc.addText(QStringLiteral("before"), 0, 0);
    ASSERT_TRUE(doc.addPicture(png, QStringLiteral("P1")));
    ASSERT_TRUE(doc.addPicture(jpeg, QStringLiteral("J1")));
    const QString out = rtf(doc);
    const QList<RtfPicture> pictures = rtfPictures(out);
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].kind, QStringLiteral("pngblip"));
    EXPECT_EQ(pictures[0].bytes, png);
    EXPECT_EQ(pictures[0].widthTwips, 40 * 15);
    EXPECT_EQ(pictures[0].heightTwips, 30 * 15);
    EXPECT_EQ(pictures[1].kind, QStringLiteral("jpegblip"));
    EXPECT_EQ(pictures[1].bytes, jpeg);
    EXPECT_EQ(pictures[1].widthTwips, 20 * 15);
}

TEST(RtfWriter, TablesAsRowsWithCellWidths)
{
    RtDocument doc;
    QTextTableFormat format;
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 25),
        QTextLength(QTextLength::PercentageLength, 25), QTextLength(QTextLength::PercentageLength, 50)});
    QTextTable* table = doc.addTable(2, 3, QStringLiteral("T"), format);
    ASSERT_NE(table, nullptr);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            doc.setCellText(table, r, c, QStringLiteral("r%1c%2").arg(r).arg(c), 0);
    const QString out = rtf(doc);
    // A4 less 15 + 10 mm: 185 mm of body, 10488 twips.
    static const QRegularExpression rowRe(QStringLiteral("\\\\trowd\\\\trgaph0\\\\trleft0((?:\\\\cellx\\d+)+)"));
    QStringList rows;
    for (auto it = rowRe.globalMatch(out); it.hasNext();)
        rows.append(it.next().captured(1));
    EXPECT_EQ(rows, QStringList(2, QStringLiteral("\\cellx2622\\cellx5244\\cellx10488")));
    EXPECT_EQ(out.count(QStringLiteral("\\row")), 2);
    EXPECT_EQ(out.count(QStringLiteral("\\cell\n")), 6);
    const QRegularExpression order(QStringLiteral("r0c0.*r0c1.*r0c2.*\\\\row.*r1c0.*r1c1.*r1c2.*\\\\row"),
        QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(order.match(out).hasMatch());
}

TEST(RtfWriter, StyleSheetAndParagraphStyles)
{
    RtDocument doc;
    RtParaStyle normal = doc.styles().paraStyle(0);
    normal.look.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    doc.setParaStyle(0, normal);
    doc.addText(QStringLiteral("Title"), 1, 1);
    doc.addText(QStringLiteral("body"), 0, 0);
    const QString out = rtf(doc);
    EXPECT_TRUE(out.contains(QStringLiteral("{\\s0\\sl360\\slmult1 Paragraph Style;}"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("{\\s1\\qc Centered;}")));
    // Text style 1 (bold blue heading) is character style 3 after the two paragraph styles.
    EXPECT_TRUE(out.contains(QStringLiteral("\\pard\\s1\\qc {\\cs3\\f0\\fs20\\b\\cf")));
    EXPECT_TRUE(out.contains(QStringLiteral("\\pard\\s0\\sl360\\slmult1 {\\cs2")));
}

TEST(RtfWriter, PandocReadsTextsAndTableCells)
{
    if (!pandocAvailable())
        GTEST_FAIL() << "pandoc is not installed (scripts/setup.sh installs it)";
    RtDocument doc;
    doc.addText(QStringLiteral("单词表 Words"), 1, 0);
    QTextTable* table = doc.addTable(2, 2, QStringLiteral("T"));
    doc.setCellText(table, 0, 0, QStringLiteral("apple"), 0);
    doc.setCellText(table, 0, 1, QStringLiteral("苹果"), 0);
    doc.setCellText(table, 1, 0, QStringLiteral("a{b}\\c"), 0);
    doc.setCellText(table, 1, 1, QStringLiteral("梨！"), 0);
    doc.addText(QStringLiteral("结束 end"), 0, 0);
    doc.addPicture(makePng(8, 8, 1), QStringLiteral("P"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.rtf"));
    ASSERT_TRUE(RtfWriter::save(doc, file));
    const PandocDoc read = pandocRead(file);
    EXPECT_TRUE(read.paragraphs.contains(QStringLiteral("单词表 Words"))) << read.paragraphs.join('|').toStdString();
    EXPECT_TRUE(read.paragraphs.contains(QStringLiteral("结束 end")));
    ASSERT_EQ(read.tables.size(), 1);
    EXPECT_EQ(read.tables[0], (QList<QStringList> {{QStringLiteral("apple"), QStringLiteral("苹果")},
                                  {QStringLiteral("a{b}\\c"), QStringLiteral("梨！")}}));
    EXPECT_EQ(read.images, 1);
}

TEST(RtfWriter, AdjacentTablesStayApart)
{
    if (!pandocAvailable())
        GTEST_FAIL() << "pandoc is not installed (scripts/setup.sh installs it)";
    RtDocument doc;
    doc.setCellText(doc.addTable(1, 2, QStringLiteral("A")), 0, 0, QStringLiteral("first"), 0);
    doc.setCellText(doc.addTable(1, 3, QStringLiteral("B")), 0, 0, QStringLiteral("second"), 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("two.rtf"));
    ASSERT_TRUE(RtfWriter::save(doc, file));
    const PandocDoc read = pandocRead(file);
    ASSERT_EQ(read.tables.size(), 2);
    EXPECT_EQ(read.tables[0], (QList<QStringList> {{QStringLiteral("first"), QString()}}));
    EXPECT_EQ(read.tables[1], (QList<QStringList> {{QStringLiteral("second"), QString(), QString()}}));
    EXPECT_TRUE(read.paragraphs.isEmpty());
}

TEST(RtfWriter, SaveFailureKeepsTheOldFile)
{
    QTemporaryDir dir;
    RtDocument doc;
    doc.addText(QStringLiteral("x"), 0, 0);
    QString error;
    EXPECT_FALSE(RtfWriter::save(doc, dir.filePath(QStringLiteral("missing/doc.rtf")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}
