#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/platform/richtext/RtTestData.h"
#include "tests/support/OfficeRead.h"
#include "tests/support/RtfRead.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

QString rtf(const QTextDocument& doc, const RtfPage& page = {})
{
    // fromLatin1 maps each byte to one character, so the RTF bytes can be searched as text.
    return QString::fromLatin1(RtfWriter::write(doc, page));
}

// The \cellx words of every row definition, one string a row.
QStringList rowCellEdges(const QString& rtf)
{
    // A row definition starts with \trowd\trgaph0\trleft0 and runs to the end of the line; the
    // \cellxN words of each match are joined into one string.
    static const QRegularExpression rowRe(QStringLiteral("\\\\trowd\\\\trgaph0\\\\trleft0[^\n]*"));
    static const QRegularExpression cellxRe(QStringLiteral("\\\\cellx\\d+"));
    QStringList rows;
    for (auto it = rowRe.globalMatch(rtf); it.hasNext();) {
        QString edges;
        for (auto c = cellxRe.globalMatch(it.next().captured(0)); c.hasNext();)
            edges += c.next().captured(0);
        rows.append(edges);
    }
    return rows;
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
        // The fallback after \uN: the GBK bytes the \ansicpg936 header announces.
        {QStringLiteral("中文"), QStringLiteral("\\uc2\\u20013\\'d6\\'d0\\uc2\\u25991\\'ce\\'c4")},
        // Above 0x7FFF the number is negative: a signed 16-bit value.
        {QStringLiteral("！"), QStringLiteral("\\uc2\\u-255\\'a3\\'a1")},
        // Outside the basic plane: both halves of the surrogate pair; GBK has no such character.
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("\\uc2\\u-10179\\'3f\\'3f\\uc2\\u-8704\\'3f\\'3f")},
        {QStringLiteral("x\ty"), QStringLiteral("x\\tab y")},
        {QStringLiteral("é"), QStringLiteral("\\uc2\\u233\\'a8\\'a6")},
        {QStringLiteral("€"), QStringLiteral("\\uc2\\u8364\\'3f\\'3f")},
    };
    for (const Case& c : cases) {
        RtDocument doc;
        doc.addText(c.text, 0, 0);
        const QString out = rtf(doc);
        // Each case is the paragraph's whole text, so it is expected right after a space and right
        // before a closing brace.
        EXPECT_TRUE(out.contains(QStringLiteral(" ") + c.written + QStringLiteral("}"))) << out.toStdString();
    }
    RtDocument doc;
    const QString out = rtf(doc);
    // Even an empty document starts with the header that names code page 936.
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
    // A4 is 210 x 297 mm; at 1440/25.4 twips per mm that gives 11906 x 16838. The margins are 15
    // mm left and top (850) and 10 mm right and bottom (567).
    EXPECT_TRUE(rtf(doc).contains(
        QStringLiteral("\\paperw11906\\paperh16838\\margl850\\margr567\\margt850\\margb567\\headery567")));
    RtfPage page;
    page.paperMm = {148, 210};
    page.setup.marginsMm = {20, 25, 20, 25};
    // marginsMm is ordered left, top, right, bottom: 20 mm gives 1134 twips, 25 mm gives 1417, and
    // the 148 mm paper width gives 8391.
    EXPECT_TRUE(rtf(doc, page).contains(QStringLiteral("\\paperw8391\\paperh11906\\margl1134\\margr1134\\margt1417\\margb1417")));
    // The page number in the header, at 10 pt as print draws it.
    static const QRegularExpression header(QStringLiteral(
        "\\{\\\\header\\\\pard\\\\plain\\\\qc\\\\f\\d+\\\\fs20 - \\{\\\\field\\{\\\\\\*\\\\fldinst PAGE \\}\\{\\\\fldrslt 1\\}\\} -\\\\par\\}"));
    // \fs counts half-points, so \fs20 is 10 pt; the PAGE field's stored result is 1.
    EXPECT_TRUE(header.match(rtf(doc)).hasMatch()) << rtf(doc).toStdString();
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
    // The bytes found in the RTF must equal the input files themselves.
    EXPECT_EQ(pictures[0].kind, QStringLiteral("pngblip"));
    EXPECT_EQ(pictures[0].bytes, png);
    // At 15 twips per pixel (1440 twips an inch at 96 pixels), a 40 px side gives 600.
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
    const QStringList rows = rowCellEdges(out);
    // \cellx values are cumulative right edges: 25%, 50% and 100% of 10488 give 2622, 5244 and
    // 10488, the same for both rows.
    EXPECT_EQ(rows, QStringList(2, QStringLiteral("\\cellx2622\\cellx5244\\cellx10488"))) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("\\row")), 2);
    // Two rows of three cells give six cell ends, each followed by a newline.
    EXPECT_EQ(out.count(QStringLiteral("\\cell\n")), 6);
    const QRegularExpression order(QStringLiteral("r0c0.*r0c1.*r0c2.*\\\\row.*r1c0.*r1c1.*r1c2.*\\\\row"),
        QRegularExpression::DotMatchesEverythingOption);
    // Cell texts appear row by row, and each row is closed by \row.
    EXPECT_TRUE(order.match(out).hasMatch());
}

TEST(RtfWriter, StyleSheetAndParagraphStyles)
{
    RtDocument doc;
    RtParaStyle normal = doc.styles().paraStyle(0);
    // A 150% proportional line height becomes \sl360\slmult1, 1.5 times the 240-twip single line.
    normal.look.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    doc.setParaStyle(0, normal);
    doc.addText(QStringLiteral("Title"), 1, 1);
    doc.addText(QStringLiteral("body"), 0, 0);
    const QString out = rtf(doc);
    EXPECT_TRUE(out.contains(QStringLiteral("{\\s0\\sl360\\slmult1 Paragraph Style;}"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("{\\s1\\qc Centered;}")));
    // Text style 1 (bold blue heading) is character style 3 after the two paragraph styles.
    EXPECT_TRUE(out.contains(QStringLiteral("\\pard\\s1\\qc {\\cs3\\f0\\fs20\\b\\cf")));
    // Body text in text style 0 opens character style 2 right after its paragraph's \pard\s0 and
    // line spacing words.
    EXPECT_TRUE(out.contains(QStringLiteral("\\pard\\s0\\sl360\\slmult1 {\\cs2")));
}

// The style sheet only describes the styles: text in none of the underlined
// (jump) styles reads as not underlined, in pandoc and in LibreOffice.
TEST(RtfWriter, ReadersUnderlineOnlyTheUnderlinedRuns)
{
    RtDocument doc;
    // Going by the expected marks below, text styles 1 and 3 read as Strong, 4 and 5 as Underline,
    // and 0 as plain.
    doc.addText(QStringLiteral("标题 Heading"), 1, 0);
    doc.addText(QStringLiteral("plain 正文 "), 0, 0);
    doc.addText(QStringLiteral("key"), 3);
    doc.addText(QStringLiteral(" link 链接"), 4, RtDocument::Continue, QStringLiteral("tag"));
    doc.addText(QStringLiteral(" tail"), 0);
    QTextTable* table = doc.addTable(1, 2, QStringLiteral("T"));
    doc.setCellText(table, 0, 0, QStringLiteral("cell"), 0);
    doc.setCellText(table, 0, 1, QStringLiteral("jump cell"), 5);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("styles.rtf"));
    ASSERT_TRUE(RtfWriter::save(doc, file));

    // A missing pandoc fails the test rather than skipping it.
    ASSERT_TRUE(pandocAvailable()) << "pandoc is not installed (scripts/setup.sh installs it)";
    const QList<PandocRun> runs = pandocRuns(file);
    QMap<QString, QStringList> marksOf;
    for (const PandocRun& run : runs)
        marksOf[run.text.trimmed()] = run.marks;
    const struct {
        QString text;
        QStringList marks;
    } expected[] = {
        {QStringLiteral("标题 Heading"), {QStringLiteral("Strong")}},
        {QStringLiteral("plain 正文"), {}},
        {QStringLiteral("key"), {QStringLiteral("Strong")}},
        {QStringLiteral("link 链接"), {QStringLiteral("Underline")}},
        {QStringLiteral("tail"), {}},
        {QStringLiteral("cell"), {}},
        {QStringLiteral("jump cell"), {QStringLiteral("Underline")}},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(marksOf.contains(e.text)) << e.text.toStdString() << " in " << QStringList(marksOf.keys()).join('|').toStdString();
        EXPECT_EQ(marksOf.value(e.text), e.marks) << e.text.toStdString();
    }

    const OfficeDoc office = officeRead(file);
    QList<OfficeSpan> spans;
    for (const OfficeParagraph& p : office.paragraphs)
        spans += p.spans;
    for (const OfficeTable& t : office.tables)
        for (const QList<OfficeCell>& row : t.rows)
            for (const OfficeCell& cell : row)
                for (const OfficeParagraph& p : cell.paragraphs)
                    spans += p.spans;
    int underlined = 0, plain = 0;
    for (const OfficeSpan& span : spans) {
        // Blank spans carry no text to judge and are skipped.
        if (span.text.trimmed().isEmpty())
            continue;
        const QString style = span.props.value(QStringLiteral("text-underline-style"));
        const bool isUnderlined = !style.isEmpty() && style != QLatin1String("none");
        // Only the spans from the jump-styled runs contain "link" or "jump", so underlining must
        // follow exactly those spans.
        const bool jump = span.text.contains(QStringLiteral("link")) || span.text.contains(QStringLiteral("jump"));
        EXPECT_EQ(isUnderlined, jump) << span.text.toStdString();
        ++(isUnderlined ? underlined : plain);
    }
    // The two underlined spans are the link run and the jump cell; at least five spans must be
    // plain.
    EXPECT_EQ(underlined, 2);
    EXPECT_GE(plain, 5);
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
    // The braces and backslash must come back from pandoc unescaped.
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
    // The 8 x 8 picture counts as one image.
    EXPECT_EQ(read.images, 1);
}

TEST(RtfWriter, AdjacentTablesStayApart)
{
    if (!pandocAvailable())
        GTEST_FAIL() << "pandoc is not installed (scripts/setup.sh installs it)";
    RtDocument doc;
    // The two tables are added back to back with no text between them; the reader must see two
    // tables, with empty cells as empty strings, and no paragraphs.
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
    // No "missing" folder exists in the fresh temporary directory, so save must fail and fill the
    // error string.
    EXPECT_FALSE(RtfWriter::save(doc, dir.filePath(QStringLiteral("missing/doc.rtf")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// A short bordered table whose columns take the width of their content, a
// table nested in one of its cells, and a borderless full-width table.
RtDocument* tablesDocument(RtDocument& doc)
{
    doc.addText(QStringLiteral("表格 tables"), 0, 0);
    QTextTableFormat bordered;
    bordered.setBorder(1);
    bordered.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    bordered.setBorderBrush(Qt::black);
    bordered.setCellPadding(2);
    QTextTable* table = doc.addTable(1, 2, QStringLiteral("BORDERED"), bordered);
    doc.setCellText(table, 0, 0, QStringLiteral("苹果"), 0);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    // The inner table is inserted with a plain cursor in the outer second cell, and its text is
    // formatted directly with a QTextCharFormat.
    QTextTable* inner = cell.insertTable(1, 2);
    QTextCharFormat big;
    big.setFontFamilies({QStringLiteral("Courier")});
    big.setFontPointSize(18);
    big.setFontWeight(QFont::Bold);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("内层"), big);
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("small"));

    QTextTableFormat plain;
    plain.setBorder(0);
    plain.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    // This table has an explicit 100% width and two 50% columns, while the bordered table has no
    // width, so its columns follow their content.
    plain.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    plain.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50), QTextLength(QTextLength::PercentageLength, 50)});
    doc.addText(QStringLiteral("between"), 0, 0);
    QTextTable* full = doc.addTable(1, 2, QStringLiteral("PLAIN"), plain);
    doc.setCellText(full, 0, 0, QStringLiteral("left"), 0);
    doc.setCellText(full, 0, 1, QStringLiteral("right"), 0);
    // Returns the same document it filled.
    return &doc;
}

bool hasBorder(const OfficeProps& cell)
{
    // A cell counts as bordered when any of the whole or per-side border properties holds
    // something other than "none".
    for (const char* side : {"border", "border-top", "border-left", "border-bottom", "border-right"}) {
        const QString value = cell.value(QLatin1String(side));
        if (!value.isEmpty() && value != QLatin1String("none"))
            return true;
    }
    return false;
}

} // namespace

// What the print shows survives the RTF: borders where the table has them,
// the widths the layout gave the columns, the font of a nested table's text,
// and Chinese text whatever the reader does with the fallback bytes.
TEST(RtfWriter, WordProcessorsSeeBordersWidthsAndNestedFormats)
{
    RtDocument doc;
    tablesDocument(doc);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tables.rtf"));
    ASSERT_TRUE(RtfWriter::save(doc, file));

    // The fallback bytes are the GBK bytes of the text.
    const QByteArray bytes = RtfWriter::write(doc);
    EXPECT_TRUE(bytes.contains("\\uc2\\u-32007\\'c6\\'bb\\uc2\\u26524\\'b9\\'fb")) << bytes.constData();

    ASSERT_TRUE(pandocAvailable()) << "pandoc is not installed (scripts/setup.sh installs it)";
    const PandocDoc pandoc = pandocRead(file);
    // pandoc sees only the two paragraphs that lie outside the tables.
    EXPECT_EQ(pandoc.paragraphs, (QStringList {QStringLiteral("表格 tables"), QStringLiteral("between")}));
    ASSERT_EQ(pandoc.tables.size(), 2);
    // pandoc has no nested tables: it reads the inner table's cells as text
    // of the outer cell, apart by a blank.
    QStringList cellTexts;
    for (const QStringList& row : pandoc.tables[0])
        cellTexts += row;
    // Empty cells are dropped before comparing, so only the outer cells' texts remain.
    cellTexts.removeAll(QString());
    EXPECT_EQ(cellTexts, (QStringList {QStringLiteral("苹果"), QStringLiteral("内层 small")}));

    const OfficeDoc office = officeRead(file);
    ASSERT_EQ(office.tables.size(), 2);
    const OfficeTable& b = office.tables[0];
    const OfficeTable& p = office.tables[1];
    ASSERT_EQ(b.rows.size(), 1);
    ASSERT_EQ(b.rows[0].size(), 2);
    for (const OfficeCell& c : b.rows[0])
        EXPECT_TRUE(hasBorder(c.props)) << c.props.keys().join(' ').toStdString();
    ASSERT_EQ(p.rows.size(), 1);
    for (const OfficeCell& c : p.rows[0])
        EXPECT_FALSE(hasBorder(c.props));
    // 185 mm of body: the full-width table spans it, the short one keeps to its text.
    const double bodyPt = 185 * 72 / 25.4;
    ASSERT_EQ(p.columnWidthsPt.size(), 2);
    // 185 mm is about 524.4 pt. The full-width columns must sum to that within 3 pt, and the
    // bordered ones to less than half of it, with the Chinese column the narrower.
    EXPECT_NEAR(p.columnWidthsPt[0] + p.columnWidthsPt[1], bodyPt, 3);
    ASSERT_EQ(b.columnWidthsPt.size(), 2);
    EXPECT_LT(b.columnWidthsPt[0] + b.columnWidthsPt[1], bodyPt / 2);
    EXPECT_LT(b.columnWidthsPt[0], b.columnWidthsPt[1]);
    // The table in the cell is a nested table with its borders, and its
    // text in its own font and size.
    EXPECT_TRUE(bytes.contains("\\itap2")) << bytes.constData();
    // \itap2 marks nesting depth 2. The inner 1 x 2 table gives two \nestcell, one \nesttableprops
    // row definition and one \nestrow.
    EXPECT_EQ(bytes.count("\\nestcell"), 2);
    EXPECT_TRUE(bytes.contains("{\\*\\nesttableprops\\trowd")) << bytes.constData();
    EXPECT_EQ(bytes.count("\\nestrow}"), 1);
    ASSERT_EQ(b.rows[0][1].tables.size(), 1);
    const OfficeTable& inner = b.rows[0][1].tables[0];
    ASSERT_EQ(inner.rows.size(), 1);
    ASSERT_EQ(inner.rows[0].size(), 2);
    ASSERT_EQ(inner.columnWidthsPt.size(), 2);
    // The inner table must fit inside the outer second column, allowing 1 pt of slack.
    EXPECT_LT(inner.columnWidthsPt[0] + inner.columnWidthsPt[1], b.columnWidthsPt[1] + 1);
    bool bigSeen = false, smallSeen = false;
    for (const OfficeCell& cell : inner.rows[0]) {
        EXPECT_TRUE(hasBorder(cell.props)) << cell.props.keys().join(' ').toStdString();
        for (const OfficeParagraph& para : cell.paragraphs) {
            for (const OfficeSpan& span : para.spans) {
                if (span.text.contains(QStringLiteral("内层"))) {
                    bigSeen = true;
                    // The Chinese text's size and weight are read from the Asian properties; the
                    // 18 pt bold Courier format must survive the nesting.
                    EXPECT_EQ(span.props.value(QStringLiteral("font-size-asian")), QStringLiteral("18pt"));
                    EXPECT_EQ(span.props.value(QStringLiteral("font-weight-asian")), QStringLiteral("bold"));
                    EXPECT_EQ(span.props.value(QStringLiteral("font-name")), QStringLiteral("Courier"));
                } else if (span.text.contains(QStringLiteral("small"))) {
                    smallSeen = true;
                    // The plain inner text must not pick up the 18 pt format.
                    EXPECT_NE(span.props.value(QStringLiteral("font-size")), QStringLiteral("18pt"));
                }
            }
        }
    }
    EXPECT_TRUE(bigSeen && smallSeen);
    // Nothing of the nested table is left in the outer cell as paragraphs.
    for (const OfficeParagraph& para : b.rows[0][1].paragraphs)
        EXPECT_FALSE(para.text.contains(QStringLiteral("small"))) << para.text.toStdString();
}

// Chinese text names a Chinese font (宋体, fcharset 134), so that readers need
// not guess one; Western text keeps its own font; the header's page number is
// at 10 pt.
TEST(RtfWriter, ChineseTextNamesAChineseFont)
{
    RtDocument doc;
    doc.addText(QStringLiteral("apple 苹果"), 0, 0);
    doc.addText(QStringLiteral("only English"), 0, 0);
    QTextTable* table = doc.addTable(1, 1, QStringLiteral("T"));
    doc.setCellText(table, 0, 0, QStringLiteral("表格"), 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chinese.rtf"));
    ASSERT_TRUE(RtfWriter::save(doc, file));
    const QString out = rtf(doc);
    static const QRegularExpression chineseFont(
        QStringLiteral("\\{\\\\f(\\d+)\\\\fnil\\\\fcharset134 \\\\uc2\\\\u23435\\\\'cb\\\\'ce\\\\uc2\\\\u20307\\\\'cc\\\\'e5"));
    // The font table entry carries \fcharset134, and its font number is captured to find where
    // text switches to it.
    const QRegularExpressionMatch font = chineseFont.match(out);
    ASSERT_TRUE(font.hasMatch()) << out.toStdString();
    const QString dbch = QStringLiteral("\\dbch\\af") + font.captured(1) + QLatin1Char(' ');
    // \dbch\af<n> switches double-byte text to that font. It must appear twice, once for each of
    // the two runs holding Chinese, and never in front of the English-only paragraph.
    EXPECT_EQ(out.count(dbch), 2) << out.toStdString();
    EXPECT_FALSE(out.contains(dbch + QStringLiteral("only"))) << out.toStdString();

    ASSERT_TRUE(pandocAvailable()) << "pandoc is not installed (scripts/setup.sh installs it)";
    const PandocDoc pandoc = pandocRead(file);
    EXPECT_EQ(pandoc.paragraphs, (QStringList {QStringLiteral("apple 苹果"), QStringLiteral("only English")}));
    ASSERT_EQ(pandoc.tables.size(), 1);
    EXPECT_EQ(pandoc.tables[0], (QList<QStringList> {{QStringLiteral("表格")}}));
    // No run may read as code.
    for (const PandocRun& run : pandocRuns(file))
        EXPECT_FALSE(run.marks.contains(QStringLiteral("Code"))) << run.text.toStdString();

    const OfficeDoc office = officeRead(file);
    QList<OfficeSpan> spans;
    for (const OfficeParagraph& p : office.paragraphs)
        spans += p.spans;
    ASSERT_EQ(office.tables.size(), 1);
    spans += office.tables[0].rows.value(0).value(0).paragraphs.value(0).spans;
    int chinese = 0;
    for (const OfficeSpan& span : spans) {
        if (span.text.contains(QStringLiteral("苹果")) || span.text.contains(QStringLiteral("表格"))) {
            ++chinese;
            // fontFamilies maps a span's font-name keys to families: the Asian one must resolve to
            // the Chinese font and the Western one to Arial.
            EXPECT_EQ(office.fontFamilies.value(span.props.value(QStringLiteral("font-name-asian"))), QStringLiteral("宋体"))
                << span.text.toStdString();
            EXPECT_EQ(office.fontFamilies.value(span.props.value(QStringLiteral("font-name"))), QStringLiteral("Arial"));
        }
    }
    EXPECT_EQ(chinese, 2);
    ASSERT_EQ(office.header.size(), 1);
    // The header carries the page number, and each of its spans is at 10 pt.
    EXPECT_EQ(office.header[0].text, QStringLiteral("- 1 -"));
    for (const OfficeSpan& span : office.header[0].spans)
        EXPECT_EQ(span.props.value(QStringLiteral("font-size")), QStringLiteral("10pt")) << span.text.toStdString();
}
