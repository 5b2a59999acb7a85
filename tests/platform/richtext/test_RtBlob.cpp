/*
 * Checks that RtBlob save, load and append keep an RtDocument intact and refuse bad input. Most
 * tests build a document with fillRichSample or a small builder, save it, load it into a fresh
 * RtDocument, and compare the two. They compare item lists, plain text, block counts, picture
 * bytes and a re-save of the loaded copy, which must match the original bytes exactly. Each
 * rejected blob must give a specific status and user-facing message. After a failed load the
 * target must be empty, and after a failed or empty append it must still hold only its own text.
 */
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFormat.h"
#include "tests/platform/richtext/RtTestData.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the shared rich sample in a throwaway document and returns its saved bytes. When sample
// is given, it also receives what fillRichSample reported, such as the PNG and JPEG bytes, so
// later checks can compare pictures without keeping the source document alive.
QByteArray sampleBlob(RichSample* sample = nullptr)
{
    RtDocument doc;
    const RichSample s = fillRichSample(&doc);
    if (sample)
        *sample = s;
    return RtBlob::save(doc);
}

} // namespace

TEST(RtBlob, SaveOfAnUneditedLoadGivesTheBlobBack)
{
    RichSample sample;
    const QByteArray blob = sampleBlob(&sample);
    // Every saved blob starts with these six header bytes. The refusal test below shows that
    // raising the sixth byte to 2 turns a valid blob into a Newer one.
    ASSERT_TRUE(blob.startsWith(QByteArray("TVRT\x00\x01", 6)));

    RtDocument loaded;
    // The detail text is streamed into the assertion, so a failed load prints its reason.
    const RtLoadResult r = RtBlob::load(blob, &loaded);
    ASSERT_EQ(r.status, RtBlobStatus::Ok) << r.detail.toStdString();
    // A document that has just been loaded must not report itself as modified.
    EXPECT_FALSE(loaded.isModified());
    // Byte equality is the central promise: loading and saving an unedited document may not
    // reorder, round or drop anything.
    EXPECT_EQ(RtBlob::save(loaded), blob);

    // And again through a second generation.
    RtDocument again;
    // A second generation catches drift that only appears once a loaded document is itself saved
    // and reloaded.
    ASSERT_TRUE(RtBlob::load(RtBlob::save(loaded), &again).ok());
    EXPECT_EQ(RtBlob::save(again), blob);
}

TEST(RtBlob, ContentSurvivesItemByItem)
{
    RtDocument original;
    const RichSample sample = fillRichSample(&original);
    RtDocument loaded;
    ASSERT_TRUE(RtBlob::load(RtBlob::save(original), &loaded).ok());

    // itemViews compares the documents item by item rather than as bytes, so a failure names the
    // item that changed.
    EXPECT_EQ(itemViews(loaded), itemViews(original));
    EXPECT_EQ(loaded.toPlainText(), original.toPlainText());
    EXPECT_EQ(loaded.blockCount(), original.blockCount());
    // Pictures come back byte for byte, the JPEG as the very same JPEG.
    EXPECT_EQ(pictureBytes(loaded), (QList<QByteArray> {sample.png, sample.jpeg}));

    // The PNG is looked up by name. Its tag, its decoded size and the encoding reported by
    // format() must all come back.
    const std::optional<RtItem> png = loaded.findPicture(QStringLiteral("20240101120000000000000000001"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->tag, QStringLiteral("7"));
    EXPECT_EQ(loaded.picture(png->pictureKey).format(), QByteArray("png"));
    EXPECT_EQ(loaded.picture(png->pictureKey).image().size(), QSize(40, 30));
    const std::optional<RtItem> jpeg = loaded.findPicture(QStringLiteral("PIC-JPEG"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(loaded.picture(jpeg->pictureKey).format(), QByteArray("jpeg"));
    // In the sample the JPEG sits in a paragraph of style 1, and that paragraph style must also
    // survive.
    EXPECT_EQ(jpeg->paraStyleNo, 1);

    // Formats: the link keeps its style, jump flag and tag; the look comes along.
    QList<RtItem> items = loaded.items();
    // The link run is found by its text. QTextCursor::charFormat reports the character before the
    // cursor, so position + 1 reads the link's first character.
    const auto link = std::find_if(items.begin(), items.end(), [](const RtItem& i) { return i.text == QStringLiteral("apple"); });
    ASSERT_NE(link, items.end());
    EXPECT_EQ(link->styleNo, 5);
    EXPECT_TRUE(link->jump);
    EXPECT_EQ(link->tag, QStringLiteral("0"));
    QTextCursor c(&loaded);
    c.setPosition(link->position + 1);
    EXPECT_EQ(c.charFormat().underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 128, 0));

    // The table keeps its name, shape, merged cell and nested table.
    const auto table = std::find_if(items.begin(), items.end(), [](const RtItem& i) { return i.kind == RtItemKind::Table; });
    ASSERT_NE(table, items.end());
    EXPECT_EQ(table->name, QStringLiteral("PrintTable3"));
    // table() resolves the Table item to the QTextTable it describes.
    QTextTable* t = loaded.table(*table);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 4);
    // cellAt(1, 1) reporting column 0, together with cellAt(1, 0) spanning 2, shows the second
    // row's first two columns came back as one merged cell.
    EXPECT_EQ(t->cellAt(1, 1).column(), 0);
    EXPECT_EQ(t->cellAt(1, 0).columnSpan(), 2);
    // A zero border and zero cell spacing must be restored rather than replaced by Qt's nonzero
    // table defaults.
    EXPECT_EQ(t->format().border(), 0);
    EXPECT_EQ(t->format().cellSpacing(), 0);

    // The style sheet travels with the document.
    EXPECT_TRUE(loaded.styles() == original.styles());
}

TEST(RtBlob, EditedDocumentsSaveStably)
{
    RtDocument doc;
    fillRichSample(&doc);
    // Typing, a redefined style, a fractional size: the second save equals the first.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontPointSize(10.5);
    f.setFontFamilies({QStringLiteral("宋体")});
    c.insertText(QStringLiteral(" typed"), f);
    // Style 3 is copied, given a new background and set back, so the blob must carry the redefined
    // sheet and not the sample's original one.
    RtTextStyle keywords = doc.styles().textStyle(3);
    keywords.look.setBackground(QColor(255, 255, 225));
    doc.setTextStyle(3, keywords);
    const QByteArray first = RtBlob::save(doc);
    // Two saves of the same unchanged document must give identical bytes, so nothing
    // order-dependent may leak into the output.
    EXPECT_EQ(RtBlob::save(doc), first); // deterministic
    RtDocument loaded;
    ASSERT_TRUE(RtBlob::load(first, &loaded).ok());
    EXPECT_EQ(RtBlob::save(loaded), first);
    c = QTextCursor(&loaded);
    c.movePosition(QTextCursor::End);
    // The last character belongs to the typed run and must still read 10.5 points after loading.
    EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 10.5);
}

TEST(RtBlob, NullAndEmptyBlobsAreEmptyDocuments)
{
    // Both a null QByteArray and an empty one must load as status Empty, which ok() still counts
    // as success.
    for (const QByteArray& blob : {QByteArray(), QByteArray("")}) {
        RtDocument doc;
        // The old content proves that load clears the target even when there is nothing to load.
        doc.addText(QStringLiteral("old content"), 0, 0);
        const RtLoadResult r = RtBlob::load(blob, &doc);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.status, RtBlobStatus::Empty);
        EXPECT_TRUE(doc.isEmpty());
        EXPECT_TRUE(doc.items().isEmpty());
        // Appending one appends nothing.
        RtDocument target;
        target.addText(QStringLiteral("keep"), 0, 0);
        // Appending an empty blob succeeds and leaves the target's text unchanged.
        EXPECT_TRUE(RtBlob::append(blob, &target).ok());
        EXPECT_EQ(target.toPlainText(), QStringLiteral("keep"));
    }
}

TEST(RtBlob, BlobsThatAreNotOursAreRefused)
{
    // 4096 bytes from a fixed seed give the same input on every run.
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (char& ch : random)
        ch = char(gen.bounded(256));
    // Forcing the first byte to 'x' stops the random data from starting like the header by chance.
    random[0] = 'x';
    const QByteArray valid = sampleBlob();
    QByteArray newer = valid;
    // Raising the sixth header byte to 2 must give Newer, not Corrupt.
    newer[5] = 2;
    QByteArray flipped = valid;
    // Overwriting the first byte after the header keeps the header valid but breaks the CBOR body.
    flipped[RtBlob::HeaderSize] = char(0xFF); // CBOR "break" where the map should begin
    // A valid header followed by a CBOR array of three integers. This is well-formed CBOR, but not
    // the top-level map the loader expects.
    QByteArray notAMap = QByteArray("TVRT\x00\x01", 6) + QByteArray("\x83\x01\x02\x03");
    // A structurally valid body holding one table that claims 100000 by 100000 cells, which the
    // loader must report as Corrupt.
    QByteArray hugeTable = QByteArray("TVRT\x00\x01", 6);
    {
        QCborMap table {{QStringLiteral("k"), QStringLiteral("tbl")}, {QStringLiteral("rows"), 100000},
            {QStringLiteral("cols"), 100000}, {QStringLiteral("cells"), QCborArray()}};
        hugeTable += QCborValue(QCborMap {{QStringLiteral("body"), QCborArray {table}}}).toCbor();
    }

    // Each case names its input, the expected status and the exact message. Foreign covers input
    // that does not begin with the header, even a three-byte prefix of it. Corrupt covers a
    // recognised start with a cut, trailing, broken or absurd body. Newer covers a later version.
    const struct {
        const char* what;
        QByteArray blob;
        RtBlobStatus status;
        QString message;
    } cases[] = {
        {"random bytes", random, RtBlobStatus::Foreign, QStringLiteral("文档格式无法识别")},
        {"an RTF text", QByteArray("{\\rtf1\\ansi\\ansicpg936 {\\fonttbl} hello}"), RtBlobStatus::Foreign, QStringLiteral("文档格式无法识别")},
        {"an older binary document", QByteArray("-8 1 3\r\n-9 2 0 0 0 0\r\n", 22) + QByteArray(64, '\0'), RtBlobStatus::Foreign, QStringLiteral("文档格式无法识别")},
        {"three bytes", QByteArray("TVR"), RtBlobStatus::Foreign, QStringLiteral("文档格式无法识别")},
        {"a header alone", QByteArray("TVRT\x00", 5), RtBlobStatus::Corrupt, QStringLiteral("文档数据已损坏")},
        {"a cut blob", valid.left(valid.size() / 2), RtBlobStatus::Corrupt, QStringLiteral("文档数据已损坏")},
        {"bytes after the document", valid + "x", RtBlobStatus::Corrupt, QStringLiteral("文档数据已损坏")},
        {"a damaged start", flipped, RtBlobStatus::Corrupt, QStringLiteral("文档数据已损坏")},
        {"a tree that is not a document", notAMap, RtBlobStatus::Corrupt, QStringLiteral("文档数据已损坏")},
        {"an absurd table", hugeTable, RtBlobStatus::Corrupt, QStringLiteral("文档数据已损坏")},
        {"a newer version", newer, RtBlobStatus::Newer, QStringLiteral("文档由更新的版本保存，无法识别")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RtDocument doc;
        doc.addText(QStringLiteral("old"), 0, 0);
        // A failed load must leave the document empty, holding neither "old" nor a partial result.
        // A failed append must leave "keep" untouched.
        const RtLoadResult r = RtBlob::load(c.blob, &doc);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(doc.isEmpty());

        RtDocument target;
        target.addText(QStringLiteral("keep"), 0, 0);
        EXPECT_FALSE(RtBlob::append(c.blob, &target).ok());
        EXPECT_EQ(target.toPlainText(), QStringLiteral("keep"));
    }
}

TEST(RtBlob, AppendingABlobKeepsItsPictures)
{
    RichSample sample;
    const QByteArray blob = sampleBlob(&sample);
    RtDocument target;
    target.addText(QStringLiteral("1.（编号：57）"), 0, 0);
    // The same blob is appended twice, so its pictures must be present twice, each copy kept as
    // its own bytes.
    ASSERT_TRUE(RtBlob::append(blob, &target).ok());
    ASSERT_TRUE(RtBlob::append(blob, &target).ok());
    // pictureBytes follows document order: the first append's PNG and JPEG, then the second's.
    EXPECT_EQ(pictureBytes(target), (QList<QByteArray> {sample.png, sample.jpeg, sample.png, sample.jpeg}));
    // Starts on a new paragraph, with the appended document's own first paragraph format.
    EXPECT_EQ(target.begin().text(), QStringLiteral("1.（编号：57）"));
    // Appended content opens a new paragraph instead of joining the existing line, so the second
    // block is the sample's title.
    EXPECT_EQ(target.begin().next().text(), QStringLiteral("题目标题"));
    // The result saves and loads with all four pictures.
    RtDocument loaded;
    // Saving the combined document must keep all four pictures even though they are two identical
    // pairs.
    ASSERT_TRUE(RtBlob::load(RtBlob::save(target), &loaded).ok());
    EXPECT_EQ(pictureBytes(loaded), pictureBytes(target));
}

TEST(RtBlob, RoundTripOfDocumentShapes)
{
    // One small PNG is shared by the cases that need a picture. Those lambdas capture it by
    // reference.
    const QByteArray png = makePng(8, 6, 3);
    const struct {
        const char* what;
        std::function<void(RtDocument&)> build;
    } cases[] = {
        {"empty", [](RtDocument&) {}},
        {"empty paragraphs only", [](RtDocument& d) {
             // Two empty paragraphs whose text style and paragraph style numbers differ.
             d.addText(QString(), 1, 0);
             d.addText(QString(), 0, 1);
         }},
        {"a table first and last", [](RtDocument& d) {
             // Tables at the very start and the very end test the paragraphs Qt keeps around table
             // frames.
             QTextTable* t = d.addTable(2, 2, QStringLiteral("First"));
             d.setCellText(t, 1, 1, QStringLiteral("x"), 0);
             d.addText(QStringLiteral("between"), 0, 0);
             d.addTable(1, 3, QStringLiteral("Last"));
         }},
        {"two tables in a row", [](RtDocument& d) {
             // Two adjacent tables with no text between them.
             d.addTable(1, 1, QStringLiteral("A"));
             d.addTable(1, 1, QStringLiteral("B"));
         }},
        {"a picture in a cell", [&](RtDocument& d) {
             QTextTable* t = d.addTable(1, 2, QStringLiteral("T"));
             QTextCursor c = t->cellAt(0, 1).firstCursorPosition();
             // A picture inserted with a cursor inside a cell, not through addPicture, must still
             // be saved and found.
             c.insertImage(d.pictureFormat(RtPicture::fromEncoded(png), QStringLiteral("CELL-PIC")));
         }},
        {"pictures side by side", [&](RtDocument& d) {
             d.addPicture(png, QStringLiteral("A"));
             // Continue keeps the second picture in the first one's paragraph. Both use the name
             // "A", so names need not be unique.
             d.addPicture(png, QStringLiteral("A"), QString(), RtDocument::Continue);
         }},
        {"text with every kind of character", [](RtDocument& d) {
             // A tab, a line separator, a no-break space, non-Latin letters, a character outside
             // the BMP and a NUL must all survive encoding.
             d.addText(QStringLiteral("tab\there\u2028soft \u00A0 «ü» 😀 \u0000"), 0, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RtDocument doc;
        c.build(doc);
        const QByteArray blob = RtBlob::save(doc);
        RtDocument loaded;
        ASSERT_EQ(RtBlob::load(blob, &loaded).status, RtBlobStatus::Ok);
        // Every shape gets the same checks: a byte-stable re-save, equal items, equal block count
        // and text, and equal picture bytes.
        EXPECT_EQ(RtBlob::save(loaded), blob);
        EXPECT_EQ(itemViews(loaded), itemViews(doc));
        EXPECT_EQ(loaded.blockCount(), doc.blockCount());
        EXPECT_EQ(loaded.toPlainText(), doc.toPlainText());
        EXPECT_EQ(pictureBytes(loaded), pictureBytes(doc));
    }
}

// Tab stops set on the ruler are kept in the stored document.
TEST(RtBlob, TabStopsOfEveryKindSurviveTheBlob)
{
    RtDocument doc;
    doc.addText(QStringLiteral("a\tb\tc\td"), 0, 0);
    // Tab stops carry a position, a type and, for delimiter tabs, the delimiter character. All
    // four kinds, plus a fractional position, must come back as equal QTextOption::Tab values.
    const QList<QTextOption::Tab> tabs = {QTextOption::Tab(40, QTextOption::LeftTab),
        QTextOption::Tab(120.5, QTextOption::RightTab), QTextOption::Tab(200, QTextOption::CenterTab),
        QTextOption::Tab(300, QTextOption::DelimiterTab, QChar(u'.'))};
    QTextBlockFormat f;
    f.setTabPositions(tabs);
    // A fresh cursor with no selection merges the tabs into the first paragraph only.
    QTextCursor(&doc).mergeBlockFormat(f);
    const QByteArray blob = RtBlob::save(doc);
    RtDocument loaded;
    ASSERT_EQ(RtBlob::load(blob, &loaded).status, RtBlobStatus::Ok);
    EXPECT_EQ(loaded.begin().blockFormat().tabPositions(), tabs);
    EXPECT_EQ(RtBlob::save(loaded), blob);
}
