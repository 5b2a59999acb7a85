// Blobs written to hurt: sizes that overflow, numbers that ask for gigabytes,
// enum values Qt does not know, cells that overlap. Each is refused as damaged
// and leaves the document empty; every fuzzer finding kept under
// tests/fixtures/richtext/fuzz loads without harm and, when accepted, saves
// stably.
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtDocument.h"
#include "tests/platform/richtext/RtTestData.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QTextTable>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds a blob from a fixed six-byte header followed by one CBOR map that holds the body array
// plus any extra top-level keys.
QByteArray blobOf(const QCborArray& body, const QCborMap& extra = {})
{
    QCborMap doc = extra;
    doc.insert(QStringLiteral("body"), body);
    return QByteArray("TVRT\x00\x01", 6) + QCborValue(doc).toCbor();
}

QCborMap paragraph(const QCborMap& props = {}, const QCborArray& runs = {})
{
    QCborMap p = props;
    // The "k" key names the element kind; insert replaces an existing key, so props passed by a
    // caller cannot change the kind.
    p.insert(QStringLiteral("k"), QStringLiteral("p"));
    if (!runs.isEmpty())
        p.insert(QStringLiteral("runs"), runs);
    return p;
}

QCborMap textRun(const QCborMap& props = {})
{
    QCborMap r = props;
    r.insert(QStringLiteral("k"), QStringLiteral("t"));
    // Every text run carries the same one-character text, so each case differs only in the
    // property under test.
    r.insert(QStringLiteral("x"), QStringLiteral("x"));
    return r;
}

QCborMap cell(qint64 r, qint64 c, qint64 rs = 1, qint64 cs = 1, const QCborArray& body = {})
{
    // Spans are written only when they differ from 1, and body only when it is non-empty, so plain
    // cells leave those keys for the loader to default.
    QCborMap m {{QStringLiteral("r"), r}, {QStringLiteral("c"), c}};
    if (rs != 1)
        m.insert(QStringLiteral("rs"), rs);
    if (cs != 1)
        m.insert(QStringLiteral("cs"), cs);
    if (!body.isEmpty())
        m.insert(QStringLiteral("body"), body);
    return m;
}

QCborMap table(qint64 rows, qint64 cols, const QCborArray& cells = {}, const QCborMap& props = {})
{
    QCborMap t = props;
    t.insert(QStringLiteral("k"), QStringLiteral("tbl"));
    t.insert(QStringLiteral("rows"), rows);
    t.insert(QStringLiteral("cols"), cols);
    // The cells array is always written, even when it is empty.
    t.insert(QStringLiteral("cells"), cells);
    return t;
}

QCborMap picture(qint64 w, qint64 h, const QByteArray& data, const QString& format = QStringLiteral("png"))
{
    return {{QStringLiteral("k"), QStringLiteral("pic")}, {QStringLiteral("w"), w}, {QStringLiteral("h"), h},
        {QStringLiteral("fmt"), format}, {QStringLiteral("data"), data}};
}

quint32 crc32(const QByteArray& bytes)
{
    // Standard CRC-32 as PNG chunks use it: the reflected polynomial 0xEDB88320, with start and
    // final XOR values of all ones.
    quint32 crc = 0xFFFFFFFF;
    for (const char ch : bytes) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A PNG whose header says 30000 x 30000 pixels: only its first bytes are real.
QByteArray hugePngHeader()
{
    // Starts from a real 2 x 2 PNG: after the 8-byte signature come the IHDR length at 8..11, its
    // type at 12..15 and 13 data bytes at 16..28, of which the first eight are width and height.
    QByteArray png = makePng(2, 2, 1);
    const uchar side[4] = {0x00, 0x00, 0x75, 0x30};
    png.replace(16, 4, reinterpret_cast<const char*>(side), 4); // width in IHDR
    png.replace(20, 4, reinterpret_cast<const char*>(side), 4); // height
    const quint32 crc = crc32(png.mid(12, 17)); // chunk type and data
    const uchar be[4] = {uchar(crc >> 24), uchar(crc >> 16), uchar(crc >> 8), uchar(crc)};
    // The recomputed CRC, stored big-endian at 29..32, keeps the chunk valid, so only the claimed
    // size can get the picture refused.
    png.replace(29, 4, reinterpret_cast<const char*>(be), 4);
    return png;
}

QCborMap nestedTables(int depth)
{
    // Wraps one 1 x 1 table depth times as the body of cell (0,0), so nestedTables(4) holds five
    // tables and nestedTables(40) holds forty-one.
    QCborMap t = table(1, 1);
    for (int i = 0; i < depth; ++i)
        t = table(1, 1, {cell(0, 0, 1, 1, {t})});
    return t;
}

void expectRefused(const QByteArray& blob)
{
    RtDocument doc;
    // The document starts non-empty, so the isEmpty check shows that a refused load clears it
    // rather than keeping the old content.
    doc.addText(QStringLiteral("old"), 0, 0);
    const RtLoadResult r = RtBlob::load(blob, &doc);
    EXPECT_EQ(r.status, RtBlobStatus::Corrupt) << r.detail.toStdString();
    // The message is the same for every fault; only the detail, printed when the check fails,
    // tells the faults apart.
    EXPECT_EQ(r.message, QStringLiteral("文档数据已损坏"));
    EXPECT_TRUE(doc.isEmpty());

    RtDocument target;
    target.addText(QStringLiteral("keep"), 0, 0);
    // append must fail as well and leave the target's existing text as it was.
    EXPECT_FALSE(RtBlob::append(blob, &target).ok());
    EXPECT_EQ(target.toPlainText(), QStringLiteral("keep"));
}

QList<QString> fixtureFiles(const QString& folder)
{
    // Fixtures are looked up under the source tree named by the TOLVARN_SOURCE_DIR environment
    // variable; only files are listed, in name order.
    const QDir dir(QString::fromLocal8Bit(qgetenv("TOLVARN_SOURCE_DIR")) + QStringLiteral("/tests/fixtures/richtext/")
        + folder);
    QList<QString> files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, which is then loaded like any other
    // blob.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(RtHostile, SizesAndIndexesThatOverflowAreRefused)
{
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    // Each case is a single element. For example, 65537 x 65537 is 4295098369 cells, which wraps
    // to 131073 in 32 bits, small enough to pass an unchecked size test.
    const struct {
        const char* what;
        QCborMap element;
    } cases[] = {
        {"rows times columns beyond 64 bits", table(big / 2, 4)},
        {"rows times columns wrapping to a small int", table(65537, 65537)},
        {"a negative column count", table(1, -1)},
        {"a row plus its span beyond 64 bits", table(2, 2, {cell(big, 0, big)})},
        {"a column plus its span wrapping an int", table(2, 2, {cell(0, 1, 1, intMax)})},
        {"a span of zero", table(2, 2, {cell(0, 0, 0)})},
        {"a negative index", table(2, 2, {cell(-1, 0)})},
        {"a span past the last row", table(2, 2, {cell(1, 0, 2)})},
        {"a cell that is not a map", table(1, 1, {QCborValue(7)})},
        {"a span that is text", table(2, 2, {QCborMap {{QStringLiteral("r"), 0}, {QStringLiteral("c"), 0}, {QStringLiteral("rs"), QStringLiteral("2")}}})},
        {"header rows as many as rows", table(2, 1, {}, {{QStringLiteral("hdr"), 2}})},
        {"a picture side beyond an int", picture(big, 1, makePng(2, 2, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QCborMap e = c.element;
        // Pictures appear only as runs of a paragraph, so a picture case is wrapped in one, while
        // a table goes straight into the body.
        expectRefused(blobOf({e.value(QStringLiteral("k")) == QStringLiteral("pic") ? QCborValue(paragraph({}, {e})) : QCborValue(e)}));
    }
}

TEST(RtHostile, OneBudgetForTheWholeDocument)
{
    QCborArray fewTables;
    // Four 300 x 300 tables make 360000 cells together, although none of them alone is near the
    // 3000 x 3000 case.
    for (int i = 0; i < 4; ++i)
        fewTables.append(table(300, 300));
    QCborArray manyTables;
    for (int i = 0; i < 600; ++i)
        manyTables.append(table(1, 1));
    QCborArray manyPictures;
    const QByteArray small = makePng(2, 2, 1);
    // Twenty pictures shown at 2000 x 1000 make 40 million pixels, all from the same tiny PNG.
    for (int i = 0; i < 20; ++i)
        manyPictures.append(picture(2000, 1000, small));
    const struct {
        const char* what;
        QByteArray blob;
    } cases[] = {
        {"one huge table", blobOf({table(3000, 3000)})},
        {"a few big tables", blobOf(fewTables)},
        {"tables nested in cells", blobOf({nestedTables(40)})},
        {"tables nested five deep", blobOf({nestedTables(4)})},
        {"hundreds of small tables", blobOf(manyTables)},
        {"a picture shown at 30000 x 30000", blobOf({paragraph({}, {picture(30000, 30000, makePng(2, 2, 1))})})},
        {"a picture whose header claims 30000 x 30000", blobOf({paragraph({}, {picture(10, 10, hugePngHeader())})})},
        {"many pictures shown large", blobOf({paragraph({}, manyPictures)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every blob stays under 32 KiB, so a refusal comes from the sizes the data claims, not
        // from its byte size.
        EXPECT_LT(c.blob.size(), 32 * 1024);
        expectRefused(c.blob);
    }
}

TEST(RtHostile, ValuesOutOfTheirRangeAreRefused)
{
    // Each lambda puts one key and value into a run, a paragraph or a table's properties, and
    // leaves the rest of the blob valid.
    const auto run = [](const char* key, const QCborValue& v) {
        return blobOf({paragraph({}, {textRun({{QString::fromLatin1(key), v}})})});
    };
    const auto para = [](const char* key, const QCborValue& v) {
        return blobOf({paragraph({{QString::fromLatin1(key), v}})});
    };
    const auto tbl = [](const char* key, const QCborValue& v) {
        return blobOf({table(1, 1, {}, {{QString::fromLatin1(key), v}})});
    };
    // The text style case sends an empty body and puts the out-of-range number in an extra
    // top-level key.
    const struct {
        const char* what;
        QByteArray blob;
    } cases[] = {
        {"an underline style of 99", run("ul", 99)},
        {"a vertical alignment of -1", run("va", -1)},
        {"a font weight of 0", run("wt", 0)},
        {"a point size of a million", run("pt", qint64(1e8))},
        {"a colour beyond 32 bits", run("fg", qint64(1) << 40)},
        {"an alignment with unknown bits", para("al", 0x10000)},
        {"a line height type of 9", para("lht", 9)},
        {"a page break policy of 4", para("pb", 4)},
        {"a margin of a kilometre", para("tm", qint64(1e9))},
        {"a border style of 99", tbl("bs", 99)},
        {"a length type of 99", tbl("wd", QCborArray {99, 100})},
        {"a percentage of 5000", tbl("wd", QCborArray {2, 500000})},
        {"a column width of an unknown type", tbl("cw", QCborArray {QCborArray {1, 100}, QCborArray {7, 100}})},
        {"a negative border", tbl("bd", -100)},
        {"a break line style of 42", blobOf({paragraph({}, {QCborMap {{QStringLiteral("k"), QStringLiteral("br")}, {QStringLiteral("st"), 42}}})})},
        {"a picture in a format we never store", blobOf({paragraph({}, {picture(2, 2, QByteArray("<svg/>"), QStringLiteral("svg"))})})},
        {"a text style number beyond an int", blobOf({}, {{QStringLiteral("tstyles"), QCborArray {QCborMap {{QStringLiteral("no"), qint64(1) << 33}}}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.blob);
    }
}

TEST(RtHostile, CellsThatClaimTheSamePlaceAreRefused)
{
    // On a 3 x 3 table, cell(0, 0, 2, 2) covers rows 0-1 and columns 0-1. The last case lists an
    // overlapping pair in the reverse order, so the check cannot depend on which cell comes first.
    const struct {
        const char* what;
        QCborArray cells;
    } cases[] = {
        {"one cell twice", {cell(0, 0), cell(0, 0)}},
        {"a cell inside a merged cell", {cell(0, 0, 2, 2), cell(1, 1)}},
        {"two merges that overlap", {cell(0, 0, 2, 2), cell(1, 1, 2, 2)}},
        {"a merge over a merge's corner", {cell(1, 1, 2, 2), cell(0, 0, 2, 2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(blobOf({table(3, 3, c.cells)}));
    }
}

TEST(RtHostile, MergedCellsKeepTheirSpansThroughARoundTrip)
{
    RtDocument doc;
    QTextTable* t = doc.addTable(4, 4, QStringLiteral("T"));
    // The two merges cover rows 0-1 by columns 0-1, then rows 2-3 by columns 1-3, which leaves
    // (2,0) and (3,0) as single cells.
    t->mergeCells(0, 0, 2, 2);
    t->mergeCells(2, 1, 2, 3);
    QTextTableCellFormat grey;
    grey.setBackground(Qt::lightGray);
    t->cellAt(0, 0).setFormat(grey);
    doc.setCellText(t, 3, 0, QStringLiteral("x"), 0);
    const QByteArray blob = RtBlob::save(doc);

    RtDocument loaded;
    ASSERT_EQ(RtBlob::load(blob, &loaded).status, RtBlobStatus::Ok);
    // Saving the loaded document must give back exactly the same bytes.
    EXPECT_EQ(RtBlob::save(loaded), blob);
    auto* back = qobject_cast<QTextTable*>(loaded.rootFrame()->childFrames().value(0));
    ASSERT_NE(back, nullptr);
    // cellAt inside a merge returns the merged cell, so (1,1) reports row 0 and (3,3) reports the
    // three-column span.
    EXPECT_EQ(back->cellAt(1, 1).row(), 0);
    EXPECT_EQ(back->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(back->cellAt(3, 3).columnSpan(), 3);
    EXPECT_EQ(back->cellAt(0, 0).format().background().color(), QColor(Qt::lightGray));
}

TEST(RtHostile, FuzzerFindingsLoadWithoutHarm)
{
    const QList<QString> files = fixtureFiles(QStringLiteral("fuzz"));
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray blob = readFile(path);
        RtDocument doc;
        const RtLoadResult r = RtBlob::load(blob, &doc);
        // A refused finding must not report ok and must leave the document empty.
        if (r.status != RtBlobStatus::Ok) {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(doc.isEmpty());
            continue;
        }
        // Stability is checked between the first and second save, not against the fuzz input,
        // which need not be in the form that save writes.
        const QByteArray once = RtBlob::save(doc);
        RtDocument again;
        ASSERT_EQ(RtBlob::load(once, &again).status, RtBlobStatus::Ok);
        EXPECT_EQ(RtBlob::save(again), once);
    }
}
