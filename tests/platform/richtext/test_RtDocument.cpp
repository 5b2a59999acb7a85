/*
 * Exercises RtDocument's building and query API. Tests cover walking items in order and by scope,
 * adding, finding and replacing pictures, appending and inserting other documents, marking text
 * with a style, and redefining text and paragraph styles. Each test builds content through calls
 * such as addText, addPicture and addTable, then reads it back through items(), itemAt,
 * findPicture and Qt block and character formats. Some also save and load through RtBlob to show
 * the edits are stored.
 */
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFormat.h"
#include "tests/platform/richtext/RtTestData.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// Style numbers of each character of the first paragraph.
QString styleMap(const RtDocument& doc)
{
    // b.length() counts the block's closing separator, hence the - 1. The cursor sits one past
    // each character because charFormat reports the character before the cursor.
    QString out;
    const QTextBlock b = doc.begin();
    for (int i = 0; i < b.length() - 1; ++i) {
        QTextCursor c(const_cast<RtDocument*>(&doc));
        c.setPosition(b.position() + i + 1);
        out += QString::number(RtFormat::styleNo(c.charFormat()));
    }
    return out;
}

} // namespace

TEST(RtDocument, ItemsAreWalkedInOrder)
{
    RtDocument doc;
    fillRichSample(&doc);
    // TopLevel lists only items outside table cells, and non-text items carry -1 as their text
    // style. The fields follow ItemView's order in RtTestData.
    const QList<ItemView> top = itemViews(doc, RtScope::TopLevel);
    const QList<ItemView> expected {
        {RtItemKind::Text, 1, 0, true, 0, QStringLiteral("题目标题"), {}, {}, false},
        {RtItemKind::Text, 0, 0, true, 0, QStringLiteral("1.    "), {}, {}, false},
        {RtItemKind::Text, 5, 0, false, 0, QStringLiteral("apple"), {}, QStringLiteral("0"), true},
        {RtItemKind::Text, 0, 0, false, 0, QStringLiteral("      苹果 10.5pt"), {}, {}, false},
        {RtItemKind::Picture, -1, 0, true, 0, {}, QStringLiteral("20240101120000000000000000001"), QStringLiteral("7"), false},
        {RtItemKind::Table, -1, 0, true, 0, {}, QStringLiteral("PrintTable3"), {}, false},
        {RtItemKind::Picture, -1, 1, true, 0, {}, QStringLiteral("PIC-JPEG"), {}, false},
        {RtItemKind::Break, -1, 0, true, 0, {}, {}, {}, false},
        {RtItemKind::Text, 4, 1, true, 0, QStringLiteral("end\u2028second line"), QStringLiteral("jumpname"), QStringLiteral("02"), true},
    };
    EXPECT_EQ(top, expected);

    // Everywhere adds the cells' items after their table, the nested table's after it.
    QStringList inside;
    // Everywhere places cell items after their table, with depth counting the nesting. The nested
    // table's own item therefore sits at depth 1 and its cell text at depth 2.
    for (const RtItem& i : doc.items(RtScope::Everywhere)) {
        if (i.depth > 0)
            inside << QStringLiteral("%1:%2%3").arg(i.depth).arg(i.text, i.name);
    }
    EXPECT_EQ(inside, (QStringList {QStringLiteral("1:go"), QStringLiteral("1:去"), QStringLiteral("1:merged"),
                          QStringLiteral("1:Inner"), QStringLiteral("2:inner")}));

    // itemAt finds the item holding a character, also in a cell.
    const RtItem link = doc.items()[2];
    // itemAt maps any character position inside an item back to that item. Position + 3 lands
    // inside "apple".
    EXPECT_EQ(doc.itemAt(link.position + 3)->text, QStringLiteral("apple"));
    const RtItem last = doc.items().last();
    EXPECT_EQ(doc.itemAt(last.position)->name, QStringLiteral("jumpname"));
}

TEST(RtDocument, AppendedPictureOnAnEmptyDocumentIsItsOnlyParagraph)
{
    RtDocument doc;
    // On an empty document the picture fills the existing first paragraph, so the block count
    // stays 1.
    ASSERT_TRUE(doc.addPicture(makePng(10, 10, 3), QStringLiteral("ID1")));
    EXPECT_EQ(doc.blockCount(), 1);
    ASSERT_EQ(doc.items().size(), 1);
    EXPECT_EQ(doc.items()[0].kind, RtItemKind::Picture);
    QTextCursor c(&doc);
    c.setPosition(1);
    // Pictures are placed on the text baseline.
    EXPECT_EQ(c.charFormat().verticalAlignment(), QTextCharFormat::AlignBaseline);

    // A second one goes into a paragraph of its own; bytes that are no picture add nothing.
    ASSERT_TRUE(doc.addPicture(makePng(10, 10, 4), QStringLiteral("ID2")));
    EXPECT_EQ(doc.blockCount(), 2);
    // addPicture returns false and adds no block when the bytes do not decode as an image.
    EXPECT_FALSE(doc.addPicture(QByteArray("not a picture"), QStringLiteral("ID3")));
    EXPECT_EQ(doc.blockCount(), 2);
}

TEST(RtDocument, HasPictureLooksAtTheScopeAndIgnoresHotSpots)
{
    RtDocument doc;
    doc.addText(QStringLiteral("text"), 0, 0);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // A hot spot is an item kind of its own, and hasPicture does not count it in either scope.
    doc.addHotSpot(icon, QStringLiteral("apple"), QStringLiteral("3"));
    EXPECT_FALSE(doc.hasPicture(RtScope::TopLevel));
    EXPECT_FALSE(doc.hasPicture(RtScope::Everywhere));
    EXPECT_EQ(doc.items().last().kind, RtItemKind::HotSpot);

    QTextTable* table = doc.addTable(1, 2, QStringLiteral("T"));
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    // A picture inside a cell counts only for Everywhere. The default findPicture call finds it
    // while the TopLevel call does not.
    cell.insertImage(doc.pictureFormat(RtPicture::fromEncoded(makePng(8, 8, 5)), QStringLiteral("IN-TABLE")));
    EXPECT_FALSE(doc.hasPicture(RtScope::TopLevel));
    EXPECT_TRUE(doc.hasPicture(RtScope::Everywhere));
    EXPECT_TRUE(doc.findPicture(QStringLiteral("IN-TABLE")).has_value());
    EXPECT_FALSE(doc.findPicture(QStringLiteral("IN-TABLE"), RtScope::TopLevel).has_value());

    doc.addPicture(makePng(8, 8, 6), QStringLiteral("TOP"));
    EXPECT_TRUE(doc.hasPicture(RtScope::TopLevel));
}

TEST(RtDocument, ReplacingAPictureKeepsItsNameTagAndPlace)
{
    RtDocument doc;
    doc.addText(QStringLiteral("before"), 0, 0);
    doc.addPicture(makePng(20, 10, 1), QStringLiteral("P1"), QStringLiteral("9"));
    doc.addPicture(makePng(20, 10, 2), QStringLiteral("P2"));
    const QByteArray edited = makePng(30, 12, 7);
    // replacePicture returns how many pictures it replaced: 1 for P1, 0 for an unknown name, and 0
    // when the new bytes do not decode.
    EXPECT_EQ(doc.replacePicture(QStringLiteral("P1"), edited), 1);
    EXPECT_EQ(doc.replacePicture(QStringLiteral("missing"), edited), 0);
    EXPECT_EQ(doc.replacePicture(QStringLiteral("P2"), QByteArray("garbage")), 0);

    const std::optional<RtItem> p1 = doc.findPicture(QStringLiteral("P1"));
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->tag, QStringLiteral("9"));
    // Block 1, because "before" occupies block 0 and the picture went into a paragraph of its own.
    EXPECT_EQ(p1->blockNumber, 1);
    EXPECT_EQ(doc.picture(p1->pictureKey).bytes(), edited);
    QTextCursor c(&doc);
    c.setPosition(p1->position + 1);
    // The image format's width follows the new 30-pixel picture, while the alignment stays on the
    // baseline.
    EXPECT_EQ(c.charFormat().toImageFormat().width(), 30);
    EXPECT_EQ(c.charFormat().verticalAlignment(), QTextCharFormat::AlignBaseline);

    RtDocument loaded;
    ASSERT_TRUE(RtBlob::load(RtBlob::save(doc), &loaded).ok());
    // After a save and load only P1's bytes differ; P2 still holds its original PNG.
    EXPECT_EQ(pictureBytes(loaded), (QList<QByteArray> {edited, makePng(20, 10, 2)}));
}

TEST(RtDocument, AppendingADocumentCopiesItsPictures)
{
    auto source = std::make_unique<RtDocument>();
    const RichSample sample = fillRichSample(source.get());
    RtDocument target;
    target.addText(QStringLiteral("heading"), 0, 0);
    target.appendDocument(*source);
    // mid(1) skips the target's own heading, so the remaining items must equal the source's.
    const QList<ItemView> appended = itemViews(target).mid(1);
    EXPECT_EQ(appended, itemViews(*source));
    // Destroying the source before reading the pictures proves appendDocument copied the image
    // data into the target.
    source.reset(); // the pictures must not depend on the source any more
    EXPECT_EQ(pictureBytes(target), (QList<QByteArray> {sample.png, sample.jpeg}));
    const std::optional<RtItem> pic = target.findPicture(QStringLiteral("PIC-JPEG"));
    ASSERT_TRUE(pic);
    EXPECT_FALSE(target.picture(pic->pictureKey).image().isNull());

    // An empty document appends nothing.
    const int blocks = target.blockCount();
    RtDocument empty;
    // Appending an empty document adds no blocks.
    target.appendDocument(empty);
    EXPECT_EQ(target.blockCount(), blocks);
}

TEST(RtDocument, MarkingTextGivesEveryOccurrenceTheStyle)
{
    RtDocument doc;
    doc.addText(QStringLiteral("Go goes good; GOES"), 0, 0);
    // Matching ignores case: "Go", the "go" in "goes" and "good", and the "GO" in "GOES" make 4.
    EXPECT_EQ(doc.markText(QStringLiteral("go"), 3), 4);
    EXPECT_EQ(doc.markText(QStringLiteral("goes"), 3), 2);
    // An empty search string marks nothing and returns 0.
    EXPECT_EQ(doc.markText(QString(), 3), 0);
    // Trace over "Go goes good; GOES": Go=33, space=0, goes=3333, space=0, go=33, "od; "=0000,
    // GOES=3333.
    EXPECT_EQ(styleMap(doc), QStringLiteral("330333303300003333"));
    // Marking splits runs, so the first item is now just "Go".
    EXPECT_EQ(doc.items()[0].text, QStringLiteral("Go"));
}

TEST(RtDocument, RedefiningAStyleChangesWhatIsInIt)
{
    RtDocument doc;
    doc.addText(QStringLiteral("plain "), 0, 0);
    // Continue keeps "key" in the paragraph of "plain ", with tag "t" and name "n".
    doc.addText(QStringLiteral("key"), 3, RtDocument::Continue, QStringLiteral("t"), QStringLiteral("n"));
    doc.addText(QString(), 3, 0); // an empty paragraph in style 3
    RtTextStyle s;
    s.name = QStringLiteral("Keywords");
    s.look.setFontWeight(QFont::Bold);
    s.look.setFontPointSize(13);
    s.look.setForeground(QColor(255, 255, 225));
    s.look.setBackground(QColor(109, 109, 109));
    // setTextStyle reapplies the new look to every run in style 3, including the empty paragraph's
    // block character format. Each run's name and tag stay as they were.
    doc.setTextStyle(3, s);

    const RtItem key = doc.items()[1];
    EXPECT_EQ(key.styleNo, 3);
    EXPECT_EQ(key.name, QStringLiteral("n"));
    EXPECT_EQ(key.tag, QStringLiteral("t"));
    QTextCursor c(&doc);
    c.setPosition(key.position + 1);
    EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 13);
    EXPECT_EQ(c.charFormat().background().color(), QColor(109, 109, 109));
    EXPECT_DOUBLE_EQ(doc.lastBlock().charFormat().fontPointSize(), 13);
    c.setPosition(1);
    // The "plain " run is in style 0 and keeps its own size.
    EXPECT_NE(c.charFormat().fontPointSize(), 13);

    // Paragraph style 0: indent 20, line spacing 160 %.
    RtParaStyle p;
    p.look.setLeftMargin(20);
    p.look.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    // setParaStyle reaches every paragraph in style 0, here both the first and the last.
    doc.setParaStyle(0, p);
    EXPECT_EQ(doc.begin().blockFormat().leftMargin(), 20);
    EXPECT_EQ(doc.lastBlock().blockFormat().lineHeight(), 160);
}

TEST(RtDocument, BuildingParagraphsAroundTables)
{
    RtDocument doc;
    doc.addText(QStringLiteral("title"), 1, 0);
    QTextTable* t = doc.addTable(1, 2, QStringLiteral("PrintTable2"));
    doc.setCellText(t, 0, 0, QStringLiteral("a"), 0);
    doc.addText(QStringLiteral("after"), 0, 0);
    // The newline splits the text into two paragraphs, "one" and "two", both in paragraph style 1.
    doc.addText(QStringLiteral("one\ntwo"), 0, 1);
    // The paragraph Qt keeps after the table is used, not left empty.
    QStringList texts;
    for (const RtItem& i : doc.items())
        texts << (i.kind == RtItemKind::Table ? i.name : i.text);
    EXPECT_EQ(texts, (QStringList {"title", "PrintTable2", "after", "one", "two"}));
    EXPECT_EQ(doc.items().last().paraStyleNo, 1);
}

TEST(RtDocument, ViewsStackNewestOnTop)
{
    RtDocument pane;
    // Each view is two paragraphs followed by a dotted red break line.
    const auto view = [](const QString& word) {
        auto part = std::make_unique<RtDocument>();
        part->addText(word + QStringLiteral("    n.    释义"), 0, 0);
        part->addText(QStringLiteral("related ") + word, 4, 1, QStringLiteral("01"));
        part->addBreak(Qt::red, 1, Qt::DotLine);
        return part;
    };
    // Inserting at paragraph 0 each time puts the newer view above the older one.
    pane.insertParagraphs(0, *view(QStringLiteral("go")));
    pane.insertParagraphs(0, *view(QStringLiteral("went")));
    QStringList lines;
    QList<int> paraStyles;
    for (QTextBlock b = pane.begin(); b.isValid(); b = b.next()) {
        lines << b.text();
        paraStyles << RtFormat::paraStyleNo(b.blockFormat());
    }
    // A break occupies its block as a single object replacement character.
    const QString line(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(lines, (QStringList {QStringLiteral("went    n.    释义"), QStringLiteral("related went"), line,
                         QStringLiteral("go    n.    释义"), QStringLiteral("related go"), line}));
    // Paragraph styles travel with the inserted paragraphs.
    EXPECT_EQ(paraStyles, (QList<int> {0, 1, 0, 0, 1, 0}));
    // Item 1 is the "related" line, whose text style 4 must survive the insertion.
    EXPECT_EQ(pane.items()[1].styleNo, 4);
    EXPECT_EQ(pane.items()[2].kind, RtItemKind::Break);
}
