/*
 * Tests exporting one bank directory to an XML rowset file and importing it back into any
 * directory. `SetUp` makes directory A with sub-directory A1 and a directory B. It puts q1 and q2
 * in A with awkward values: quotes, markup characters, CR LF, a tab, an emoji, all 256 byte
 * values, nulls and empty values. q3 goes in A1 and q9 in B. `table()` reads every column of the
 * matching questions ordered by id, so whole tables can be compared. The tests cover round trips
 * with value types kept, re-import over changed rows, values XML cannot carry, hostile and foreign
 * files, values at read-buffer edges, and a large directory checked by xmllint.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "core/uRowsetTable.h"
#include "platform/db/SqlStatement.h"
#include "questionbank/uBankExchange.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtDocument.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PngBytes.h"
#include "tests/support/ReadEdgeRowset.h"
#include "tests/support/RunProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// Holds each byte value once, rotated by `shift`: shift 7 gives 7, 8, …, 255, 0, …, 6.
QByteArray allBytes(int shift)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char((i + shift) & 0xFF));
    return bytes;
}

// Every column of every question, in rowid order, for comparing whole tables.
QList<QVariantList> table(const QString& where = "1=1")
{
    // Rows come ordered by id; column 4 is packId, which the tests overwrite to predict a move to
    // another directory.
    SqlStatement rows(dmMain->conMain, "select id,lvl,description,captureDate,packId,posId,quesType,reason,remark,"
                                       "tmp1,tmp2,tmp3,question,answer,annex from tb_question where " + where +
                                           " order by id");
    QList<QVariantList> result;
    while (rows.next()) {
        QVariantList row;
        for (int i = 0; i < rows.columnCount(); ++i)
            row.append(rows.value(i));
        result.append(row);
    }
    return result;
}

class BankExchangeTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // Directories A and B are top level (PID '-1') and A1 sits under A, all in category C.
        exec("insert into tb_pack (id, PID, cateId, title) values ('A','-1','C','a'),('B','-1','C','b'),"
             "('A1','A','C','a1')");
        // q1's description has quotes, markup characters, CR LF and a tab, and its documents are
        // byte runs. q2 has a null level and an empty description, so null and empty both reach
        // the file.
        insert({"q1", 3, QString("它's \"引号\" <&>\r\nline\ttab"), "2024-01-02", "A", "100", QString("选择题"),
                QVariant(), "", QString::fromUtf8("中文😀"), QVariant(), "x", allBytes(0), allBytes(7), QByteArray("")});
        insert({"q2", QVariant(), "", QVariant(), "A", "050", QVariant(), "r", QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), QByteArray(""), allBytes(200)});
        insert({"q3", 1, "sub", "2024-01-03", "A1", "200", "t", "r", "", "", "", "", QByteArray("x"), QVariant(),
                QVariant()});
        insert({"q9", 1, "other", "2024-01-04", "B", "300", "t", "r", "", "", "", "", QByteArray("y"), QVariant(),
                QVariant()});
    }
    // Values are bound in the same column order that `table()` reads.
    static void insert(const QVariantList& row)
    {
        exec("insert into tb_question (id,lvl,description,captureDate,packId,posId,quesType,reason,remark,tmp1,tmp2,"
             "tmp3,question,answer,annex) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             row);
    }
    QString file(const char* name) const { return appPath.file(QLatin1String(name)); }
};

} // namespace

TEST_F(BankExchangeTest, ExportThenImportIntoAnotherDirectoryMovesTheQuestionsUnchanged)
{
    const QList<QVariantList> before = table("packId='A'");
    // Only q1 and q2 are exported, not q3 from sub-directory A1.
    ASSERT_EQ(ExportBankDirectory(dmMain->conMain, "A", file("a.xml")), 2);
    const QByteArray document = fileBytes(file("a.xml"));
    // Only the directory itself, not its sub-directory.
    EXPECT_FALSE(document.contains("'q3'"));

    // The import moves the questions: A is empty afterwards, and B holds them with only packId
    // changed.
    ASSERT_EQ(ImportBankDirectory(dmMain->conMain, file("a.xml"), "B"), 2);
    EXPECT_TRUE(table("packId='A'").isEmpty());
    QList<QVariantList> moved = before;
    for (QVariantList& row : moved)
        row[4] = "B";
    // q9 was already in B before the import, so it is left out of the comparison.
    QList<QVariantList> after = table("packId='B' and id<>'q9'");
    EXPECT_EQ(after, moved);
    // Texts stay texts and blobs blobs, null stays null and empty empty.
    for (int r = 0; r < moved.size(); ++r)
        for (int c = 0; c < moved[r].size(); ++c)
            EXPECT_EQ(after[r][c].typeId(), moved[r][c].typeId()) << r << "," << c;

    // Importing again replaces, never doubles; exporting again gives the same file
    // apart from the directory.
    ASSERT_EQ(ImportBankDirectory(dmMain->conMain, file("a.xml"), "B"), 2);
    // Four rows remain, q1 and q2 in B plus q3 and q9. Importing back into A and exporting again
    // must give the first file's bytes.
    EXPECT_EQ(scalar("select count(*) from tb_question").toInt(), 4);
    ASSERT_EQ(ImportBankDirectory(dmMain->conMain, file("a.xml"), "A"), 2);
    ASSERT_EQ(ExportBankDirectory(dmMain->conMain, "A", file("again.xml")), 2);
    EXPECT_EQ(fileBytes(file("again.xml")), document);
}

// Importing the file again gives each question back as the file holds it,
// whatever changed since in the table, down to the type of a value; a
// question the file holds unchanged keeps its number.
TEST_F(BankExchangeTest, ImportingAgainRestoresChangedQuestionsAndKeepsUnchangedOnes)
{
    ASSERT_EQ(ExportBankDirectory(dmMain->conMain, "A", file("a.xml")), 2);
    // Snapshot of the whole table taken right after export; every change below must import back to
    // it.
    const QList<QVariantList> exported = table();
    // SQLite's typeof for seven columns of every row, joined in id order, catches a value that
    // keeps its bytes but changes storage class, such as a blob stored as text.
    const auto types = [] {
        return scalar("select group_concat(typeof(lvl)||typeof(description)||typeof(remark)||typeof(tmp3)||"
                      "typeof(question)||typeof(answer)||typeof(annex), ',') from (select * from tb_question order by id)")
            .toString();
    };
    const QString exportedTypes = types();
    // Changes are applied one at a time, and each loop turn imports back, so every change starts
    // from the restored table.
    const char* changes[] = {
        "update tb_question set lvl=4 where id='q1'",
        "update tb_question set lvl='3x' where id='q1'",
        "update tb_question set description=null where id='q2'",
        "update tb_question set remark=null where id='q1'",
        "update tb_question set tmp3='' where id='q1'",
        "update tb_question set question=cast(question as text) where id='q1'",
        "update tb_question set answer=substr(answer,1,255)||x'00' where id='q1'",
        "update tb_question set annex=x'' where id='q2'",
        "update tb_question set packId='B' where id='q2'",
        "delete from tb_question where id='q1'",
    };
    for (const char* change : changes) {
        exec(change);
        ASSERT_NE(table(), exported) << change;
        // Rowid of the question the change leaves alone: q2 when the change names 'q1', otherwise
        // q1. Its rowid must be the same after the import.
        const QVariant unchanged = scalar("select rowid from tb_question where id=?", {QString(change).contains("'q1'") ? "q2" : "q1"});
        ASSERT_EQ(ImportBankDirectory(dmMain->conMain, file("a.xml"), "A"), 2);
        EXPECT_EQ(table(), exported) << change;
        EXPECT_EQ(types(), exportedTypes) << change;
        EXPECT_EQ(scalar("select rowid from tb_question where id=?", {QString(change).contains("'q1'") ? "q2" : "q1"}),
                  unchanged) << change;
    }
}

TEST_F(BankExchangeTest, QuestionsXmlCannotCarryAreRefusedByNumberAndNoFileIsWritten)
{
    // BEL and U+FFFF are not allowed in XML 1.0 text, so the export must refuse both rows.
    exec("update tb_question set remark=? where id='q2'", {QString("bell\x07")});
    exec("update tb_question set tmp1=? where id='q1'", {QString(QChar(0xFFFF))});
    // The message must list the two rowids joined by "、", q1's first.
    const QString q1 = scalar("select rowid from tb_question where id='q1'").toString();
    const QString q2 = scalar("select rowid from tb_question where id='q2'").toString();
    try {
        ExportBankDirectory(dmMain->conMain, "A", file("bad.xml"));
        FAIL() << "exported";
    } catch (const BankExchangeError& error) {
        EXPECT_TRUE(error.message().contains(q1 + "、" + q2)) << error.message().toStdString();
    }
    // The refused export leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(file("bad.xml")));
}

TEST_F(BankExchangeTest, HostileFilesChangeNothingAndSayWhatIsWrong)
{
    const QList<QVariantList> before = table();
    // The cache size is read here so each failed import can be checked to leave it as it was.
    const QVariant cacheSize = scalar("pragma cache_size");
    const char* names[] = {"external-entity", "entity-expansion", "undeclared-column", "bad-hex", "odd-hex",
                           "level-not-a-number", "truncated", "no-schema", "text-in-row",
                           "wrong-namespace", "trailing-element", "duplicate-column", "not-xml", "empty",
                           "missing-id", "empty-id", "duplicate-id", "no-annex", "documents-as-text"};
    for (const char* name : names) {
        const QString path = fixturePath(QStringLiteral("rowset/hostile/%1.xml").arg(QLatin1String(name)));
        try {
            ImportBankDirectory(dmMain->conMain, path, "B");
            ADD_FAILURE() << name << " was imported";
        } catch (const BankExchangeError& error) {
            // Every refusal starts with the same fixed message prefix.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("导入文件不是有效的题目文件："))) << name;
        }
        // A failed import leaves the rows unchanged, no transaction open, and the cache size
        // unchanged.
        EXPECT_EQ(table(), before) << name;
        EXPECT_FALSE(dmMain->conMain.inTransaction()) << name;
        EXPECT_EQ(scalar("pragma cache_size"), cacheSize) << name;
    }
    // A file whose last question is bad leaves the earlier ones out as well.
    ASSERT_EQ(ExportBankDirectory(dmMain->conMain, "A", file("a.xml")), 2);
    QByteArray document = fileBytes(file("a.xml"));
    // Renaming the second row's id to q1 gives the file a duplicate id. Once q1 and q2 are
    // deleted, the count stays at two (q3, q9), so the valid first row is not kept either.
    document.replace("<z:row id='q2'", "<z:row id='q1'");
    writeBytes(file("twice.xml"), document);
    exec("delete from tb_question where id in ('q1','q2')");
    EXPECT_THROW(ImportBankDirectory(dmMain->conMain, file("twice.xml"), "B"), BankExchangeError);
    EXPECT_EQ(scalar("select count(*) from tb_question").toInt(), 2);
}

TEST_F(BankExchangeTest, ColumnsTheTableLacksArePassedOverAndPendingRowsImported)
{
    // Both files hold the one question 'a' with the id and the documents only.
    for (const char* name : {"unknown-column", "pending-insert"}) {
        // Deleted first so each file imports into a table without 'a'. Afterwards every column but
        // id and packId B is null.
        exec("delete from tb_question where id='a'");
        ASSERT_EQ(ImportBankDirectory(dmMain->conMain, fixturePath(QStringLiteral("rowset/hostile/%1.xml").arg(name)), "B"), 1)
            << name;
        EXPECT_EQ(table("id='a'"), (QList<QVariantList>{{"a", QVariant(), QVariant(), QVariant(), "B", QVariant(),
                                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                        QVariant(), QVariant(), QVariant()}}))
            << name;
    }

    // A file made elsewhere: an extra column, base64 documents, a boolean, a
    // capture date as dateTime.
    ASSERT_EQ(ExportBankDirectory(dmMain->conMain, "A", file("a.xml")), 2);
    QByteArray document = fileBytes(file("a.xml"));
    // q1's question must appear in hex. It is replaced by base64 with its datatype changed to
    // match, and the capture date is declared as dateTime with a time part.
    const QByteArray q1Question = allBytes(0).toHex();
    ASSERT_TRUE(document.contains(q1Question));
    document.replace(q1Question, allBytes(0).toBase64());
    document.replace("<s:AttributeType name='question' rs:number='13' rs:nullable='true' rs:writeunknown='true'>\n"
                     "\t\t\t<s:datatype dt:type='bin.hex'",
        "<s:AttributeType name='question' rs:number='13' rs:nullable='true' rs:writeunknown='true'>\n"
        "\t\t\t<s:datatype dt:type='bin.base64'");
    document.replace("<s:AttributeType name='captureDate' rs:number='4' rs:nullable='true' rs:writeunknown='true'>\n"
                     "\t\t\t<s:datatype dt:type='string'",
        "<s:AttributeType name='captureDate' rs:number='4' rs:nullable='true' rs:writeunknown='true'>\n"
        "\t\t\t<s:datatype dt:type='dateTime'");
    document.replace("captureDate='2024-01-02'", "captureDate='2024-01-02T00:00:00'");
    // Declares an extra boolean column 'marked' before `s:extends` and sets it on q1's row; the
    // import must skip it.
    document.replace("<s:extends", "<s:AttributeType name='marked'><s:datatype dt:type='boolean'/></s:AttributeType><s:extends");
    document.replace("<z:row id='q1'", "<z:row marked='True' id='q1'");
    // `replace` does nothing silently when its text is not found, so this checks that each rewrite
    // took effect.
    ASSERT_TRUE(document.contains("dt:type='bin.base64'") && document.contains("dt:type='dateTime'") &&
                document.contains("T00:00:00"));
    writeBytes(file("elsewhere.xml"), document);
    const QList<QVariantList> before = table("packId='A'");
    ASSERT_EQ(ImportBankDirectory(dmMain->conMain, file("elsewhere.xml"), "A"), 2);
    EXPECT_EQ(table("packId='A'"), before);
}

// The file is read 64 KiB at a time; a Chinese value that starts one byte
// before every multiple of 16 KiB, right after its quote, imports like any other.
TEST_F(BankExchangeTest, ChineseValuesAtEveryReadEdgeAreImported)
{
    // The two asserts pin columns 2 and 6, passed to `ReadEdgeRowset`, to description and
    // quesType.
    const RowsetColumns columns = TableRowsetColumns(dmMain->conMain, "tb_question");
    ASSERT_EQ(columns.at(2).name, "description");
    ASSERT_EQ(columns.at(6).name, "quesType");
    const auto type = [](int i) { return QString::fromUtf8("阅读理解（第%1题）").arg(i); };
    int questions = 0;
    const QByteArray document = ReadEdgeRowset(columns, 2, 6, 700 * 1024, [&](int i) {
        ++questions;
        // posId is the index zero-padded to five digits (7 becomes "00007"), so ordering by posId
        // reads the rows back in index order.
        return QVariantList{QStringLiteral("E%1").arg(i), qint64(1), QString(), "2026-01-05", "A",
            QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), type(i), QString::fromUtf8("粗心"), QString(),
            QString(), QString(), QString(), allBytes(i), QByteArray(""), QVariant()};
    });
    writeBytes(file("edges.xml"), document);
    try {
        // A refusal is caught so its message is printed, rather than the test ending on an
        // uncaught exception.
        EXPECT_EQ(ImportBankDirectory(dmMain->conMain, file("edges.xml"), "B"), questions);
    } catch (const BankExchangeError& error) {
        FAIL() << error.message().toStdString();
    }
    SqlStatement rows(dmMain->conMain, "select quesType, question from tb_question where id like 'E%' order by posId");
    int i = 0;
    while (rows.next()) {
        EXPECT_EQ(rows.value(0).toString(), type(i)) << i;
        EXPECT_EQ(rows.value(1).toByteArray(), allBytes(i)) << i;
        ++i;
    }
    // Every generated row came back in order, and there were more than 40 of them.
    EXPECT_EQ(i, questions);
    EXPECT_GT(questions, 40);
}

// A directory as a pupil fills it: 200 questions, each with a Chinese
// description and documents holding Chinese text and a captured picture. The
// export is well-formed XML for an outside reader and imports back whole.
TEST_F(BankExchangeTest, ADirectoryOfTwoHundredCapturedQuestionsExportsAndImportsBackWhole)
{
    // Fixed seed, so the noise and the file size are the same on every run.
    QRandomGenerator noise(5);
    const auto document = [&](const QString& text) {
        // A capture: light paper, dark strokes, scanner noise that PNG cannot squeeze away.
        QImage capture(420, 160, QImage::Format_RGB32);
        capture.fill(QColor(246, 246, 240));
        // Every third pixel column gets red and green values from 236 to 247, since `bounded(12)`
        // yields 0 to 11.
        for (int y = 0; y < capture.height(); ++y)
            for (int x = 0; x < capture.width(); x += 3)
                capture.setPixel(x, y, qRgb(236 + noise.bounded(12), 236 + noise.bounded(12), 230));
        QPainter painter(&capture);
        painter.drawText(capture.rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap, text);
        painter.end();
        RichEditor editor;
        editor.setPlainText(text);
        editor.rtDocument()->addPicture(pngBytes(capture), QStringLiteral("pic"));
        QByteArray blob;
        editor.saveBlob(&blob);
        return blob;
    };
    exec("insert into tb_pack (id, PID, cateId, title) values ('P','-1','C','第五单元')");
    // Ids run p000 to p199, levels cycle through 1 to 5 as 1 + i % 5, and posIds are zero-padded
    // to five digits.
    for (int i = 0; i < 200; ++i)
        insert({QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), 1 + i % 5,
                QString::fromUtf8("第%1题：选出与“季节”有关的单词").arg(i), "2026-12-13", "P",
                QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QString::fromUtf8("选择题"), QString::fromUtf8("粗心"),
                QString(), QString(), QString(), QString(),
                document(QString::fromUtf8("%1. Which season do you like best? 你最喜欢哪个季节？").arg(i)),
                document(QString::fromUtf8("答案：spring 春天（第%1题）").arg(i)), QByteArray("")});
    const QList<QVariantList> before = table("packId='P'");
    ASSERT_EQ(before.size(), 200);

    ASSERT_EQ(ExportBankDirectory(dmMain->conMain, "P", file("unit5.xml")), 200);
    // The noisy pictures keep the file above 4 MiB.
    EXPECT_GT(QFileInfo(file("unit5.xml")).size(), 4 * 1024 * 1024);
    QByteArray output;
    // xmllint with `--noout` checks well-formedness. The XPath counts row elements by local name,
    // whatever their prefix, and must find 200.
    EXPECT_EQ(RunProgram("xmllint", {"--noout", file("unit5.xml")}, &output), 0) << output.constData();
    ASSERT_EQ(RunProgram("xmllint", {"--xpath", "count(//*[local-name()='row'])", file("unit5.xml")}, &output), 0)
        << output.constData();
    EXPECT_EQ(output.trimmed(), "200");

    // All 200 questions move to B, and A is left without them.
    ASSERT_EQ(ImportBankDirectory(dmMain->conMain, file("unit5.xml"), "B"), 200);
    EXPECT_TRUE(table("packId='P'").isEmpty());
    QList<QVariantList> moved = before;
    for (QVariantList& row : moved)
        row[4] = "B";
    EXPECT_EQ(table("packId='B' and id like 'p%'"), moved);
}
