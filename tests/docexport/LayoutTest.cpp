/*
 * Checks the layout helpers that fill an RtDocument for printing and export. AddItemTable spreads
 * "term=answer" items over cell pairs of a borderless table, and PrintPerRow and NotePrintColumns
 * turn stored per-row counts into column counts. DisplayQuickChi2Eng and AddNoteTables write a
 * heading followed by tables, and DisplayQuestions copies question, answer and annex documents
 * from tb_question under numbered headings. Each test builds a document, calls one helper and
 * compares paragraphTexts, tables and cellTexts with expected grids. The question tests use the
 * fixture's database, and the last one writes RTF and reads it back.
 */
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "docexport/uRTFDocLayout.h"
#include "platform/richtext/RtBlob.h"
#include "platform/richtext/RtFormat.h"
#include "tests/docexport/DocExportFixture.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/platform/richtext/RtTestData.h"
#include "tests/support/OfficeRead.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>

namespace {

// Five "English=Chinese" items; at eight columns they fill one row of four pairs and leave one
// pair on a second row.
const QStringList FiveWords = {QStringLiteral("apple=苹果"), QStringLiteral("pear=梨"), QStringLiteral("peach=桃"),
    QStringLiteral("plum=李子"), QStringLiteral("grape=葡萄")};

// Converts UTF-8 literals to a QStringList so expected rows of a grid can be written inline.
QStringList row(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells)
        out.append(QString::fromUtf8(c));
    return out;
}

} // namespace

TEST(AddItemTable, LaysItemsOutInCellPairs)
{
    // colCount is the total column count passed to AddItemTable, and textOnly is its mode
    // argument; cells is the whole expected grid, row by row.
    struct Case {
        const char* name;
        QStringList items;
        int colCount;
        int textOnly;
        QList<QStringList> cells;
    };
    const QStringList english = {QStringLiteral("apple"), QStringLiteral("pear"), QStringLiteral("peach"),
        QStringLiteral("plum"), QStringLiteral("grape")};
    // Traces: 8 columns hold 4 pairs, so 5 items give 4 pairs plus a row of "grape" and six
    // blanks; 5 columns hold 2 pairs with column 5 blank, so 5 items need 3 rows; a count of 0
    // still yields 2 columns, one pair per row.
    const Case cases[] = {
        {"both sides, four per row", FiveWords, 8, 0,
            {row({"apple", "苹果", "pear", "梨", "peach", "桃", "plum", "李子"}),
                row({"grape", "葡萄", "", "", "", "", "", ""})}},
        {"English only leaves the answer cells blank", english, 8, 1,
            {row({"apple", "", "pear", "", "peach", "", "plum", ""}), row({"grape", "", "", "", "", "", "", ""})}},
        {"text only keeps an equals sign in the first cell", {QStringLiteral("a=b")}, 2, 2, {row({"a=b", ""})}},
        {"split at the first equals sign", {QStringLiteral("x=y=z"), QStringLiteral("none")}, 4, 0,
            {row({"x", "y=z", "none", ""})}},
        {"an odd column count leaves the last column unused", english, 5, 1,
            {row({"apple", "", "pear", "", ""}), row({"peach", "", "plum", "", ""}), row({"grape", "", "", "", ""})}},
        {"a count below two still puts one item per row", {QStringLiteral("a=1"), QStringLiteral("b=2")}, 0, 0,
            {row({"a", "1"}), row({"b", "2"})}},
        {"exactly full rows", {QStringLiteral("a=1"), QStringLiteral("b=2")}, 2, 0, {row({"a", "1"}), row({"b", "2"})}},
    };
    // Each case gets a fresh document, which is why every table here is expected to be named
    // PrintTable1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtDocument doc;
        QTextTable* table = AddItemTable(doc, c.items, c.colCount, c.textOnly);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(cellTexts(table), c.cells);
        // The table itself must add no border, spacing, padding or margin around the cells.
        const QTextTableFormat f = table->format();
        EXPECT_EQ(f.border(), 0);
        EXPECT_EQ(f.cellSpacing(), 0);
        EXPECT_EQ(f.cellPadding(), 0);
        EXPECT_EQ(f.margin(), 0);
        EXPECT_EQ(RtFormat::itemName(f), QStringLiteral("PrintTable1"));
        // Every filled cell is text style 0.
        for (const RtItem& item : doc.items(RtScope::Everywhere))
            if (item.kind == RtItemKind::Text)
                EXPECT_EQ(item.styleNo, 0);
    }
}

// The name's number is checked against what the document already holds: a title alone gives
// PrintTable2, and the title plus one table gives PrintTable3.
TEST(AddItemTable, NamesFollowTheItemCountAndNoItemsAddNoTable)
{
    RtDocument doc;
    doc.addText(QStringLiteral("title"), 1, 0);
    // An empty item list returns nullptr and inserts nothing, so the table count stays at zero.
    EXPECT_EQ(AddItemTable(doc, {}, 8, 0), nullptr);
    EXPECT_EQ(tables(doc).size(), 0);
    QTextTable* first = AddItemTable(doc, FiveWords, 8, 0);
    EXPECT_EQ(RtFormat::itemName(first->format()), QStringLiteral("PrintTable2"));
    QTextTable* second = AddItemTable(doc, FiveWords, 6, 0);
    EXPECT_EQ(RtFormat::itemName(second->format()), QStringLiteral("PrintTable3"));
    // 5 items at 6 columns means 3 pairs per row, so 2 rows.
    EXPECT_EQ(second->rows(), 2);
    EXPECT_EQ(second->columns(), 6);
}

TEST(PrintPerRow, StoredCountsAreClampedWhereUsed)
{
    // Pairs of stored value and expected result: values below 1 become 1 and values above 10
    // become 10.
    const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {4, 4}, {10, 10}, {11, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintPerRow(c[0]), c[1]) << c[0];
    *IniOptions = TIniOptions();
    IniOptions->PrintWordPerRow = 0;
    IniOptions->PrintPhrasePerRow = 3;
    IniOptions->PrintSentencePerRow = 99;
    // Each kind gets twice its clamped count as columns: 0→1→2, 3→6, 99→10→20.
    const TNotePrintColumns columns = NotePrintColumns();
    EXPECT_EQ(columns.Word, 2);
    EXPECT_EQ(columns.Phrase, 6);
    EXPECT_EQ(columns.Sentence, 20);
}

TEST(DisplayQuickChi2Eng, TitleThenTheLinesInTheOddColumns)
{
    RtDocument doc;
    // The text mixes "\r\n", "\n" and "\r" endings and ends with a newline, yet seven items are
    // expected, so all three act as separators and the trailing empty line is dropped.
    DisplayQuickChi2Eng(doc, QStringLiteral("第一课"), QStringLiteral("一\r\n二\n三\r四\r\n五\n六\n七\n"), 8, true);
    ASSERT_EQ(paragraphTexts(doc), QStringList {QStringLiteral("第一课")});
    EXPECT_EQ(doc.begin().text(), QStringLiteral("第一课"));
    // The title is the first item and uses text style 1.
    EXPECT_EQ(doc.items().first().styleNo, 1);
    const QList<QTextTable*> t = tables(doc);
    ASSERT_EQ(t.size(), 1);
    // Each line fills the first cell of a pair and leaves its answer cell empty; at 8 columns that
    // is 4 lines per row.
    EXPECT_EQ(cellTexts(t[0]),
        (QList<QStringList> {row({"一", "", "二", "", "三", "", "四", ""}), row({"五", "", "六", "", "七", "", "", ""})}));

    // Without clearing, the next list follows the first.
    DisplayQuickChi2Eng(doc, QStringLiteral("第二课"), QStringLiteral("八"), 4, false);
    EXPECT_EQ(paragraphTexts(doc), (QStringList {QStringLiteral("第一课"), QStringLiteral("第二课")}));
    EXPECT_EQ(tables(doc).size(), 2);
    // Clearing starts over; an empty list gives the title alone.
    DisplayQuickChi2Eng(doc, QStringLiteral("空"), QString(), 8, true);
    EXPECT_EQ(paragraphTexts(doc), QStringList {QStringLiteral("空")});
    EXPECT_EQ(tables(doc).size(), 0);
}

// The brace list gives the column counts for words, phrases and sentences, in that order, as the
// tables below show.
TEST(AddNoteTables, TitleAndATableForEachKindWithItems)
{
    RtDocument doc;
    TNotePrintLines note;
    note.Title = QStringLiteral("Unit 1");
    note.WordItems = FiveWords;
    note.SentenceItems = {QStringLiteral("I like apples.=我喜欢苹果。")};
    AddNoteTables(doc, note, 0, {8, 6, 4});
    note.Title = QStringLiteral("Unit 2");
    note.WordItems = {QStringLiteral("pear")};
    note.SentenceItems.clear();
    note.PhraseItems = {QStringLiteral("a lot of")};
    // Passing the same note again appends, so four tables follow: Unit 1 words and sentences, then
    // Unit 2 words and phrases; a kind with no items adds no table.
    AddNoteTables(doc, note, 1, {8, 6, 4});

    EXPECT_EQ(paragraphTexts(doc), (QStringList {QStringLiteral("Unit 1"), QStringLiteral("Unit 2")}));
    const QList<QTextTable*> t = tables(doc);
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0]->columns(), 8);
    EXPECT_EQ(t[0]->rows(), 2);
    // The sentence is split at '=' into question and answer; 4 columns hold 2 pairs, so the second
    // pair is blank.
    EXPECT_EQ(cellTexts(t[1]), (QList<QStringList> {row({"I like apples.", "我喜欢苹果。", "", ""})}));
    // An item without '=' keeps its answer cell empty.
    EXPECT_EQ(cellTexts(t[2]), (QList<QStringList> {row({"pear", "", "", "", "", "", "", ""})}));
    EXPECT_EQ(cellTexts(t[3]), (QList<QStringList> {row({"a lot of", "", "", "", "", ""})}));
    // Titles are headings (text style 1) in paragraph style 0.
    for (const RtItem& item : doc.items())
        if (item.kind == RtItemKind::Text) {
            EXPECT_EQ(item.styleNo, 1);
            EXPECT_EQ(item.paraStyleNo, 0);
        }
}

using DisplayQuestionsTest = DocExportFixture;

// Headings are numbered by position in the id list (Q2, Q1, Q3) and carry each row's rowid, so the
// order follows the list and not the ids.
TEST_F(DisplayQuestionsTest, NumberedHeadingsFollowedByTheChosenDocuments)
{
    const qint64 n1 = addQuestion(QStringLiteral("Q1"), QStringLiteral("question one"), QStringLiteral("answer one"),
        QStringLiteral("annex one"));
    const qint64 n2 = addQuestion(QStringLiteral("Q2"), QStringLiteral("question two"), QStringLiteral("answer two"),
        QString());
    // A picture in the annex of a third question comes along.
    RtDocument annex;
    annex.addText(QStringLiteral("see picture"), 0, 0);
    const QByteArray png = makePng(30, 20, 3);
    annex.addPicture(png, QStringLiteral("PIC"));
    // The row is inserted directly with an empty question and an annex saved by RtBlob, so only
    // its annex shows.
    exec(QStringLiteral("insert into tb_question (id, question, annex) values ('Q3', ?, ?)"), {QByteArray(), RtBlob::save(annex)});
    const qint64 n3 = dmMain->conMain.scalar(QStringLiteral("select rowid from tb_question where id = 'Q3'")).toLongLong();

    RtDocument doc;
    // This text is absent from the expected paragraphs, so DisplayQuestions replaces what the
    // document held.
    doc.addText(QStringLiteral("old content"), 0, 0);
    const QStringList unreadable = DisplayQuestions(doc, dmMain->conMain,
        {QStringLiteral("Q2"), QStringLiteral("Q1"), QStringLiteral("Q3")}, exportFlag(oQuestion) | exportFlag(oAnnex));
    // The return value lists headings whose documents could not be read; every document here is
    // readable.
    EXPECT_TRUE(unreadable.isEmpty());
    EXPECT_EQ(paragraphTexts(doc),
        (QStringList {QStringLiteral("1.（编号：%1）").arg(n2), QStringLiteral("question two"),
            QStringLiteral("2.（编号：%1）").arg(n1), QStringLiteral("question one"), QStringLiteral("annex one"),
            QStringLiteral("3.（编号：%1）").arg(n3), QStringLiteral("see picture")}));
    // The annex picture is copied under its name with its bytes unchanged.
    const auto picture = doc.findPicture(QStringLiteral("PIC"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(doc.picture(picture->pictureKey).bytes(), png);
    // Headings are plain text style 0 in paragraph style 0.
    EXPECT_EQ(doc.items().first().styleNo, 0);
    EXPECT_EQ(doc.items().first().paraStyleNo, 0);

    // Only the answers.
    DisplayQuestions(doc, dmMain->conMain, {QStringLiteral("Q1")}, exportFlag(oAnswer));
    EXPECT_EQ(paragraphTexts(doc),
        (QStringList {QStringLiteral("1.（编号：%1）").arg(n1), QStringLiteral("answer one")}));
}

TEST_F(DisplayQuestionsTest, IdsAreValuesNotStatementText)
{
    const qint64 n1 = addQuestion(QStringLiteral("Q1"), QStringLiteral("question one"), QString(), QString());
    RtDocument doc;
    // Ids are bound as values, so the quoted ids and the one containing quotes match no row and
    // get the heading with number 0.
    DisplayQuestions(doc, dmMain->conMain,
        {QStringLiteral("'Q1'"), QStringLiteral("x' or '1'='1"), QStringLiteral("Q1")}, exportFlag(oQuestion));
    // Unknown ids get their heading with number 0 and nothing else.
    EXPECT_EQ(paragraphTexts(doc),
        (QStringList {QStringLiteral("1.（编号：0）"), QStringLiteral("2.（编号：0）"),
            QStringLiteral("3.（编号：%1）").arg(n1), QStringLiteral("question one")}));
    // The table still holds its single row.
    EXPECT_EQ(dmMain->conMain.scalar(QStringLiteral("select count(*) from tb_question")).toInt(), 1);
}

TEST_F(DisplayQuestionsTest, UnreadableDocumentIsReportedAndTheRestPrinted)
{
    addQuestion(QStringLiteral("Q1"), QStringLiteral("question one"), QString(), QString());
    // The stored bytes are RTF text that RtBlob cannot load, which makes this document unreadable.
    exec(QStringLiteral("insert into tb_question (id, question) values ('BAD', ?)"), {QByteArray("{\\rtf1 not ours}")});
    addQuestion(QStringLiteral("Q3"), QStringLiteral("question three"), QString(), QString());
    RtDocument doc;
    const QStringList unreadable = DisplayQuestions(doc, dmMain->conMain,
        {QStringLiteral("Q1"), QStringLiteral("BAD"), QStringLiteral("Q3")}, exportFlag(oQuestion));
    ASSERT_EQ(unreadable.size(), 1);
    // The bad row is reported by its heading, which is the second in the list.
    EXPECT_TRUE(unreadable[0].startsWith(QStringLiteral("2.（编号：")));
    const QStringList texts = paragraphTexts(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("question one")));
    EXPECT_TRUE(texts.contains(QStringLiteral("question three")));
    // Three headings plus two question texts: the unreadable question still gets its heading but
    // no body.
    EXPECT_EQ(texts.size(), 5);
}

// Question documents keep the sheet they were written with; in the export
// their paragraphs take the 150 % spacing of style 0, in print and in RTF.
TEST_F(DisplayQuestionsTest, QuestionParagraphsTakeTheLineSpacingOfStyleZero)
{
    RtDocument question;
    question.addText(QStringLiteral("first line of the question"), 0, 0);
    // The question holds a body paragraph and a table cell in paragraph style 0, plus a line in
    // paragraph style 1.
    QTextTable* table = question.addTable(1, 2, QStringLiteral("T"));
    question.setCellText(table, 0, 0, QStringLiteral("in a cell"), 0);
    question.addText(QStringLiteral("centred line"), 0, 1);
    exec(QStringLiteral("insert into tb_question (id, question) values ('Q1', ?)"), {RtBlob::save(question)});

    RtDocument doc;
    // Sets up the export styles that give paragraph style 0 its 150 % spacing.
    InitExportStyles(doc);
    DisplayQuestions(doc, dmMain->conMain, {QStringLiteral("Q1")}, exportFlag(oQuestion));
    QStringList spaced;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        if (!b.text().isEmpty() && RtFormat::paraStyleNo(f) == 0 && f.lineHeightType() == QTextBlockFormat::ProportionalHeight
            && f.lineHeight() == 150)
            spaced.append(b.text());
        if (b.text() == QLatin1String("centred line")) // another paragraph style keeps its own look
            EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::SingleHeight);
    }
    // The only row has rowid 1, so its heading reads number 1.
    EXPECT_EQ(spaced, (QStringList {QStringLiteral("1.（编号：1）"), QStringLiteral("first line of the question"),
                          QStringLiteral("in a cell")}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("questions.rtf"));
    // Saves as RTF and reads it back through the office reader, so the check covers the written
    // file and not only the in-memory blocks.
    ASSERT_TRUE(RtfWriter::save(doc, file));
    const OfficeDoc read = officeRead(file);
    QStringList readSpaced;
    for (const OfficeParagraph& p : read.paragraphs) {
        if (!p.text.isEmpty() && p.props.value(QStringLiteral("line-height")) == QLatin1String("150%"))
            readSpaced.append(p.text);
    }
    // Cell paragraphs are collected after body paragraphs; this matches the block order only
    // because the cell text also comes last among the spaced blocks.
    for (const OfficeTable& t : read.tables)
        for (const QList<OfficeCell>& r : t.rows)
            for (const OfficeCell& c : r)
                for (const OfficeParagraph& p : c.paragraphs)
                    if (!p.text.isEmpty() && p.props.value(QStringLiteral("line-height")) == QLatin1String("150%"))
                        readSpaced.append(p.text);
    EXPECT_EQ(readSpaced, spaced);
}
