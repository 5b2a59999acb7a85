/*
 * Tests the rowset XML format from writer to reader and around them: values survive a round trip,
 * other writers' schemas and types are read, hostile or broken documents are refused with a
 * line-numbered message, and reads of any size give the same rows. They also cover the read-ahead
 * reader, which hands rows over from a worker, and the row counter, which counts row tags straight
 * from the file's bytes. Most tests share the four-column schema `columns`. `written` builds a
 * document in memory. `readError` turns a refusal into its message.
 */
#include "fuzz/rowset/FuzzReadSize.h"
#include "platform/rowset/RowsetReadAhead.h"
#include "platform/rowset/RowsetRowCount.h"
#include "platform/rowset/RowsetXmlReader.h"
#include "platform/rowset/RowsetXmlWriter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadEdgeRowset.h"
#include "tests/support/TempAppPath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One column of each RowsetType. Rows in the round-trip and read-ahead tests give their values in
// this order: text, integer, float, blob.
const RowsetColumns columns{{"id", RowsetType::String},
                            {"lvl", RowsetType::Integer},
                            {"score", RowsetType::Float},
                            {"question", RowsetType::Binary}};

// Calls the writer in the order header, each row, finish, and returns the buffer's bytes. A row
// the writer refuses throws out of here, so callers pass only rows it accepts.
QByteArray written(const QList<QVariantList>& rows, const RowsetColumns& cols = columns)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RowsetXmlWriter writer(&buffer);
    writer.writeHeader(cols);
    for (const QVariantList& row : rows)
        writer.writeRow(row);
    writer.finish();
    return buffer.data();
}

// Every byte value from 0 to 255, once and in order, so the blob column carries NUL and high
// bytes. Its hex form is also looked for literally in the document.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// A document as another writer would save it: one column "v" of the declared
// type, and data holding rows (the schema ends on the second line).
QByteArray oneColumnDocument(const char* type, const QByteArray& data)
{
    return QByteArray("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
                      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
                      "<s:AttributeType name='v'><s:datatype dt:type='")
        + type + "'/></s:AttributeType></s:ElementType></s:Schema><rs:data>" + data + "</rs:data></xml>";
}

// An empty result means the document read without a RowsetError. Callers test the message with
// startsWith or contains, so an unexpected success fails those checks. Other exception types are
// not caught and fail the test.
QString readError(const QByteArray& document)
{
    try {
        RowsetXmlReader::readAll(document);
    } catch (const RowsetError& error) {
        return error.message();
    }
    return {};
}

} // namespace

// Row 2's integer, 2^53+1, has no exact double, so it only comes back equal if integers never pass
// through a double. Row 3 sets an empty id against three nulls, and row 4 sets a null id against a
// one-byte blob holding NUL.
TEST(RowsetXml, ValuesComeBackExactlyWithNullAgainstEmpty)
{
    const QList<QVariantList> rows{
        {QString("它's \"quoted\" <b>&amp;</b>\r\nline\ttab\n\r  two  blanks "), qint64(-7), 2.5, allBytes()},
        {QString::fromUtf8("中文 😀 emoji"), qint64(9007199254740993LL), -0.125, QByteArray("")},
        {QString(""), QVariant(), QVariant(), QVariant()},
        {QVariant(), qint64(0), 1e300, QByteArray(1, '\0')},
    };
    const QByteArray document = written(rows);
    QList<QVariantList> back;
    EXPECT_EQ(RowsetXmlReader::readAll(document, &back), columns);
    ASSERT_EQ(back.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant& want = rows.at(r).at(c);
            const QVariant& got = back.at(r).at(c);
            // Null is compared before value, because an empty string and a null must stay
            // distinct. In row 3, id must come back non-null while the other three come back null.
            EXPECT_EQ(got.isNull(), want.isNull()) << r << "," << c;
            if (!want.isNull()) {
                // The type is checked as well as the value, so that 0 or -7 read back as a double
                // or a string would fail.
                EXPECT_EQ(got.typeId(), want.typeId()) << r << "," << c;
                EXPECT_EQ(got, want) << r << "," << c;
            }
        }
    }
    // The format's own markers: namespaces, a missing attribute for null, the
    // line breaks as references, blobs in hex.
    EXPECT_TRUE(document.startsWith("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'"));
    EXPECT_TRUE(document.contains("dt:type='bin.hex'"));
    // The CR LF and the tab of row 1 must be written as character references. Written literally,
    // the reader would turn them into blanks, as the next test shows.
    EXPECT_TRUE(document.contains("&#xD;&#xA;line&#x9;tab"));
    // QByteArray::toHex gives lowercase digits, so this also fixes the case the writer uses.
    EXPECT_TRUE(document.contains("question='" + allBytes().toHex() + "'"));
    // In row 3 only the empty id is written. The three nulls leave no attribute at all, so the
    // element closes right after id=''.
    EXPECT_TRUE(document.contains("<z:row id=''/>"));
    // Written again, the document is the same byte for byte.
    EXPECT_EQ(written(back), document);
}

// The namespaces are bound to other prefix letters here. A column takes its name from the
// rowset-namespace name attribute when one is present ("my id" over c1). Its type may sit on the
// AttributeType itself or on a datatype child, and a column with no type reads as String. The
// extends element adds no column.
TEST(RowsetXml, ForeignPrefixesAndTypesOnTheAttributeTypeAreRead)
{
    // An XML declaration and a comment before the root element must not disturb reading.
    const QByteArray document =
        "<?xml version='1.0' encoding='UTF-8'?>\n<!-- made elsewhere -->\n"
        "<xml xmlns:a='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:b='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
        " xmlns:c='urn:schemas-microsoft-com:rowset' xmlns:d='#RowsetSchema'>"
        "<a:Schema id='RowsetSchema'><a:ElementType name='row' content='eltOnly'>"
        "<a:AttributeType name='c1' c:name='my id' b:type='string'/>"
        "<a:AttributeType name='n'><a:datatype b:type='int' b:maxLength='4'/></a:AttributeType>"
        "<a:AttributeType name='t'/>"
        "<a:extends type='c:rowbase'/></a:ElementType></a:Schema>"
        "<c:data>\n<d:row c1='x' n='42' t='line\nbreak'/>\n</c:data></xml>";
    QList<QVariantList> rows;
    const RowsetColumns read = RowsetXmlReader::readAll(document, &rows);
    EXPECT_EQ(read, (RowsetColumns{{"my id", RowsetType::String}, {"n", RowsetType::Integer}, {"t", RowsetType::String}}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QVariant("x"));
    EXPECT_EQ(rows[0][1], QVariant(qint64(42)));
    // A literal line break in an attribute is a blank to XML; only a reference keeps it.
    EXPECT_EQ(rows[0][2], QVariant("line break"));
}

// Covers NUL, a C0 control, the noncharacter U+FFFE, a lone high surrogate and a lone low
// surrogate after a letter. For each one, isXmlText must refuse it and rowProblem must name the id
// column first.
TEST(RowsetXml, TextsXmlCannotCarryAreRefusedNamingTheColumn)
{
    for (const QString& bad : {QString(QChar(0)), QString("a\x01z"), QString(QChar(0xFFFE)), QString(QChar(0xD800)),
                               QString("x") + QChar(0xDC00)}) {
        const QVariantList row{bad, QVariant(), QVariant(), QVariant()};
        EXPECT_FALSE(RowsetXmlWriter::isXmlText(bad));
        EXPECT_TRUE(RowsetXmlWriter::rowProblem(columns, row).startsWith("id "));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        RowsetXmlWriter writer(&buffer);
        writer.writeHeader(columns);
        // The size is taken after the header, so the check below proves a refused row adds no
        // bytes and leaves the document as it was.
        const qint64 before = buffer.size();
        EXPECT_THROW(writer.writeRow(row), RowsetError);
        EXPECT_EQ(buffer.size(), before);
    }
    // Tab, CR, LF, CJK, an emoji stored as a surrogate pair and U+FFFD are all text XML can carry.
    EXPECT_TRUE(RowsetXmlWriter::isXmlText(QString::fromUtf8("\t\r\n 中 😀 \xEF\xBF\xBD")));
    // rowProblem checks each value against its column's type, not just as XML text: "12x" in the
    // Integer column is a problem.
    EXPECT_FALSE(RowsetXmlWriter::rowProblem(columns, {"a", "12x", QVariant(), QVariant()}).isEmpty());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Column names are checked in writeHeader: a name with a blank throws there, before any row is
    // written.
    EXPECT_THROW(RowsetXmlWriter(&buffer).writeHeader({{"bad name", RowsetType::String}}), RowsetError);
}

// Each fixture must be refused with a message that begins with the line prefix and does not
// contain "root:".
TEST(RowsetXml, HostileAndBrokenDocumentsAreRefusedWithALine)
{
    const char* readerRefuses[] = {"external-entity", "entity-expansion", "undeclared-column", "bad-hex", "odd-hex",
                                   "level-not-a-number", "truncated", "no-schema", "text-in-row",
                                   "wrong-namespace", "trailing-element", "duplicate-column", "not-xml", "empty"};
    for (const char* name : readerRefuses) {
        QFile file(fixturePath(QStringLiteral("rowset/hostile/%1.xml").arg(QLatin1String(name))));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QString error = readError(file.readAll());
        EXPECT_TRUE(error.startsWith(QStringLiteral("第 "))) << name << ": " << error.toStdString();
        EXPECT_FALSE(error.contains("root:")) << name;
    }
}

// Other writers' types map onto the four column types. boolean becomes Integer, accepting True,
// false and 1 but not yes. fixed. becomes Float, with a dot only. bin.base64 becomes Binary.
// dateTime and date become String.
TEST(RowsetXml, TypesAndPendingRowsOfOtherWritersAreRead)
{
    const auto doc = [](const char* type, const char* value) {
        return oneColumnDocument(type, QByteArray("<z:row v='") + value + "'/>");
    };
    const struct {
        const char* type;
        const char* value;
        RowsetType column;
        // A null expected value marks a case the reader must refuse as not of the column's type.
        QVariant expected; // null: refused
    } cases[] = {
        {"boolean", "True", RowsetType::Integer, qint64(1)},
        {"boolean", "false", RowsetType::Integer, qint64(0)},
        {"boolean", "1", RowsetType::Integer, qint64(1)},
        {"boolean", "yes", RowsetType::Integer, QVariant()},
        {"fixed.14.4", "12.3400", RowsetType::Float, 12.34},
        {"fixed.14.4", "12,5", RowsetType::Float, QVariant()},
        {"bin.base64", "AAEC/w==", RowsetType::Binary, QByteArray("\x00\x01\x02\xff", 4)},
        {"bin.base64", "", RowsetType::Binary, QByteArray("")},
        {"bin.base64", "AA=E", RowsetType::Binary, QVariant()},
        {"dateTime", "2024-03-05T00:00:00", RowsetType::String, QString("2024-03-05")},
        {"dateTime", "2024-03-05T23:59:59.5-05:00", RowsetType::String, QString("2024-03-05")},
        {"date", "2024-03-05", RowsetType::String, QString("2024-03-05")},
        // Not a date after all: kept as written rather than lost.
        {"dateTime", "2024-02-30T00:00:00", RowsetType::String, QString("2024-02-30T00:00:00")},
        {"dateTime", "2024-03-05 08:00", RowsetType::String, QString("2024-03-05 08:00")},
        {"date", "", RowsetType::String, QString("")},
    };
    for (const auto& c : cases) {
        const QByteArray document = doc(c.type, c.value);
        if (c.expected.isNull()) {
            EXPECT_TRUE(readError(document).contains(QStringLiteral("不符合其类型"))) << c.type << " " << c.value;
            continue;
        }
        QList<QVariantList> rows;
        const RowsetColumns read = RowsetXmlReader::readAll(document, &rows);
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].type, c.column) << c.type;
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].typeId(), c.expected.typeId()) << c.type << " " << c.value;
        EXPECT_EQ(rows[0][0], c.expected) << c.type << " " << c.value;
    }

    // Rows not yet sent stand in rs:insert, between plain rows or alone.
    QByteArray pending = doc("string", "a");
    // Two rows wrapped in rs:insert stand between the plain rows a and d. They come back flat and
    // in document order, a b c d, so rows[1] is b and rows[3] is d.
    pending.replace("<z:row v='a'/>", "<z:row v='a'/><rs:insert><z:row v='b'/><z:row v='c'/></rs:insert><z:row v='d'/>");
    QList<QVariantList> rows;
    RowsetXmlReader::readAll(pending, &rows);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1][0], QVariant("b"));
    EXPECT_EQ(rows[3][0], QVariant("d"));
    QFile file(fixturePath(QStringLiteral("rowset/hostile/pending-insert.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    rows.clear();
    RowsetXmlReader::readAll(file.readAll(), &rows);
    EXPECT_EQ(rows.size(), 1);
    // Nested or unclosed wrappers, and other batch elements, are still refused.
    for (const char* inner : {"<rs:insert><rs:insert><z:row v='b'/></rs:insert></rs:insert>",
             "<rs:insert><z:row v='b'/>", "<rs:update><z:row v='b'/></rs:update>"}) {
        // Each bad case replaces the single row. A nested insert, an insert never closed and an
        // update wrapper must each give a line-numbered refusal.
        QByteArray bad = doc("string", "a");
        bad.replace("<z:row v='a'/>", inner);
        EXPECT_TRUE(readError(bad).startsWith(QStringLiteral("第 "))) << inner;
    }
}

// Long runs of hex digits (a picture's) are read from the file's bytes apart
// from the XML reader; whatever column or place they stand in, what is read
// is what was written.
TEST(RowsetXml, LongHexRunsReadAsWrittenWhereverTheyStand)
{
    QByteArray picture;
    // 70000 bytes make 140000 hex digits.
    for (int i = 0; i < 70000; ++i) // more than one read of the file
        picture.append(char(i * 7 % 251));
    // The first 3001 digits are uppercase and the next 3999 lowercase, 7000 digits in all. Digit
    // 3001 is the second digit of byte 1500, so the case changes in the middle of a byte pair. The
    // value decodes to 3500 bytes.
    const QByteArray mixedCase = picture.toHex().toUpper().left(3001) + picture.toHex().mid(3001, 3999);
    // 3002 valid hex digits, an even count. The refused case below adds one more digit, making
    // 3003, an odd count.
    const QByteArray looksLikeHex = QByteArray(3000, 'a') + "0F";
    const auto doc = [](const char* type, const QByteArray& before, const QByteArray& attribute) {
        return oneColumnDocument(type, "\n" + before + "<z:row v=" + attribute + "/>\n<z:row v='00'/>");
    };
    const struct {
        const char* type;
        QByteArray before;
        QByteArray attribute;
        QVariant expected; // null: refused, as not of the column's type
    } cases[] = {
        {"bin.hex", "", "'" + picture.toHex() + "'", picture},
        {"bin.hex", "", "\"" + mixedCase + "\"", QByteArray::fromHex(mixedCase)},
        {"bin.hex", "<!-- x='" + looksLikeHex + "' -->", "'" + looksLikeHex + "'", QByteArray::fromHex(looksLikeHex)},
        {"bin.hex", "", "'" + looksLikeHex + "0'", QVariant()},
        {"string", "", "'" + mixedCase + "'", QString::fromLatin1(mixedCase)},
        {"string", "", "\"it's " + looksLikeHex + "' and '" + mixedCase + "'\"",
            QString::fromLatin1("it's " + looksLikeHex + "' and '" + mixedCase + "'")},
        {"string", "", "'hexrun_ghijklmnopqrstuvwxyzghijklmnopqrst_0_'",
            QString("hexrun_ghijklmnopqrstuvwxyzghijklmnopqrst_0_")},
        {"int", "", "'" + QByteArray(2000, '1') + "'", QVariant()},
    };
    for (const auto& c : cases) {
        // Labels each failure with the case's type and the first 40 characters of its attribute,
        // since the values are too long to print.
        SCOPED_TRACE(testing::Message() << c.type << " " << c.attribute.left(40).constData());
        const QByteArray document = doc(c.type, c.before, c.attribute);
        if (c.expected.isNull()) {
            const QString error = readError(document);
            EXPECT_TRUE(error.startsWith(QStringLiteral("第 3 行")) && error.contains(QStringLiteral("不符合其类型")))
                << error.toStdString();
            continue;
        }
        QList<QVariantList> rows;
        RowsetXmlReader::readAll(document, &rows);
        // Two rows: the tested row and the '00' row after it.
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0][0].typeId(), c.expected.typeId());
        EXPECT_TRUE(rows[0][0] == c.expected);
    }
    // A fault after a long run names its line as before.
    QByteArray broken = doc("bin.hex", "", "'" + picture.toHex() + "'");
    broken.replace("<z:row v='00'/>", "<z:row w='00'/>");
    EXPECT_TRUE(readError(broken).startsWith(QStringLiteral("第 4 行"))) << readError(broken).toStdString();
}

TEST(RowsetXml, ReadAheadGivesTheRowsInOrderThenTheFaultAndStopsWhenLeft)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 100; ++i)
        rows.append({QString::number(i), qint64(i), 0.5, QByteArray(i, 'x')});
    const QByteArray good = written(rows);
    QByteArray broken = good;
    // id='50' is the 51st row. Rows 0 to 49 must arrive before the undeclared attribute throws.
    broken.replace("<z:row id='50'", "<z:row nosuch='1' id='50'");
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray document;
        int rows;
        bool fault;
    } cases[] = {{"good", good, 100, false}, {"fault at row 51", broken, 50, true},
        {"not xml", "junk", 0, true}};
    for (const auto& c : cases) {
        const QString fileName = dir.filePath(QLatin1String(c.name));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.document);
        file.close();
        RowsetReadAhead reader(fileName, 3);
        QList<QVariantList> read;
        try {
            EXPECT_EQ(reader.readHeader(), columns) << c.name;
            QVariantList values;
            while (reader.readRow(values))
                read.append(values);
            EXPECT_FALSE(c.fault) << c.name;
            // After a clean end, bytesRead equals the file's size, so every byte was consumed.
            EXPECT_EQ(reader.bytesRead(), reader.size()) << c.name;
        } catch (const RowsetError& error) {
            EXPECT_TRUE(c.fault) << c.name;
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("第 "))) << c.name;
        }
        // Whatever arrived before a fault must be an exact prefix of the rows, in order, with none
        // skipped.
        EXPECT_EQ(read, rows.mid(0, c.rows)) << c.name;
    }
    // Left after two rows, with the worker waiting on a full queue.
    const QString fileName = dir.filePath("good");
    // With 1 as its second argument, the reader is dropped after two rows while its worker still
    // has rows left. Leaving scope here must end without hanging.
    RowsetReadAhead reader(fileName, 1);
    QVariantList values;
    ASSERT_TRUE(reader.readRow(values));
    ASSERT_TRUE(reader.readRow(values));
    EXPECT_EQ(values.at(0), QVariant("1"));
}

TEST(RowsetXml, FuzzCrashersStayFixed)
{
    const QDir dir(fixturePath(QStringLiteral("rowset/crashers")));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        // must neither crash nor hang, read whole or as the fuzz target reads it
        readError(input);
        try {
            // The third argument sets the read size, as in the read-size test below. Errors are
            // swallowed: the test only needs each input to return.
            RowsetXmlReader::readAll(input, nullptr, RowsetFuzzReadSize(input));
        } catch (const RowsetError&) {
        }
    }
}

// The reader is handed the file in reads that end wherever the source's
// reads end; whatever their size, a read edge inside a character, a quote, a
// token or a run of hex digits reads as the whole document does.
TEST(RowsetXml, ReadsOfAnySizeGiveTheRowsOfTheWholeDocument)
{
    QByteArray picture;
    for (int i = 0; i < 3000; ++i)
        picture.append(char(i * 13 % 256));
    QList<QVariantList> rows;
    // Text mixes accents, CJK, an emoji and both quote kinds. Every third row holds a prefix of
    // the picture, from 0 bytes at row 0 to 2730 bytes at row 39. The other rows hold a fixed
    // two-byte blob.
    for (int i = 0; i < 40; ++i)
        rows.append({QString::fromUtf8("词%1：é ß 中文😀'\"").arg(i), qint64(i), i / 4.0,
            i % 3 == 0 ? picture.left(i * 70) : QByteArray("\xE4\xB8", 2)});
    const QByteArray document = written(rows);
    // Sizes from 1 byte upward, including odd ones, so read ends fall inside multibyte characters,
    // entities, quotes and hex runs.
    for (const qint64 readSize : {1, 2, 3, 4, 5, 7, 13, 64, 1001, 16384, 65536}) {
        QList<QVariantList> read;
        try {
            EXPECT_EQ(RowsetXmlReader::readAll(document, &read, readSize), columns) << readSize;
        } catch (const RowsetError& error) {
            // A throw is recorded without stopping the test, so the rows read before it are still
            // compared below.
            ADD_FAILURE() << readSize << ": " << error.message().toStdString();
        }
        EXPECT_EQ(read, rows) << readSize;
    }
}

// The file reader's reads end at multiples of 16 KiB; a Chinese value that
// starts one byte before each of them is read like any other, through the
// file reader of the imports and through its read-ahead, and its rows are
// counted from the bytes alike.
TEST(RowsetXml, ChineseValuesAtEveryReadEdgeOfAFileAreRead)
{
    const RowsetColumns edgeColumns{{"pad", RowsetType::String}, {"text", RowsetType::String}, {"n", RowsetType::Integer}};
    const auto text = [](qint64 i) { return QString::fromUtf8("中文值%1").arg(i); };
    // The Chinese value of each row carries that row's index, so a value cut at an edge, or a row
    // dropped, shows up as a mismatch.
    const QByteArray document = ReadEdgeRowset(edgeColumns, 0, 1, 600 * 1024, [&](int i) {
        return QVariantList{QString(), text(i), qint64(i)};
    });
    QTemporaryDir dir;
    const QString fileName = dir.filePath("edges.xml");
    writeBytes(fileName, document);
    qint64 rows = 0;
    try {
        RowsetReadAhead reader(fileName);
        EXPECT_EQ(reader.readHeader(), edgeColumns);
        QVariantList values;
        while (reader.readRow(values)) {
            EXPECT_EQ(values.at(1).toString(), text(rows)) << rows;
            EXPECT_EQ(values.at(2).toLongLong(), rows);
            ++rows;
        }
    } catch (const RowsetError& error) {
        ADD_FAILURE() << error.message().toStdString();
    }
    // 600 KiB divided by 16 KiB is 37.5, so there are 37 read edges, and each brings at least one
    // row.
    EXPECT_GT(rows, 36) << "600 KiB of rows, one an edge";
    // The byte-level counter must agree with the rows the read-ahead reader gave.
    EXPECT_EQ(CountRowsetRows(fileName), rows);
}

TEST(RowsetXml, RowsAreCountedFromTheBytesUnderAnyPrefix)
{
    QTemporaryDir dir;
    const struct {
        QByteArray document;
        qint64 rows;
    } cases[] = {
        {oneColumnDocument("string", "<z:row v='a'/>\n<z:row\tv='&lt;z:row '/><z:rows v='x'/><z:row/><z:row>"), 4},
        {oneColumnDocument("string", "<rs:insert><row v='1'/><long.prefix-1:row v='2'/></rs:insert><z:rowx/>"), 2},
        {oneColumnDocument("string", "").replace("<rs:data>", "<rs:data><!-- <z:row v='c'/> -->"), 1},
        {"", 0},
    };
    for (const auto& c : cases) {
        const QString fileName = dir.filePath("count.xml");
        writeBytes(fileName, c.document);
        EXPECT_EQ(CountRowsetRows(fileName), c.rows) << c.document.constData();
    }
    // A tag cut by the counter's own reads is counted once.
    QByteArray large = QByteArray(1024 * 1024 - 3, ' ') + "<z:row v='a'/>" + QByteArray(1024 * 1024, ' ') + "<z:row/>";
    writeBytes(dir.filePath("large.xml"), large);
    EXPECT_EQ(CountRowsetRows(dir.filePath("large.xml")), 2);
    // A file that cannot be opened gives -1, unlike the 0 given for an empty file above.
    EXPECT_EQ(CountRowsetRows(dir.filePath("missing.xml")), -1);
}
