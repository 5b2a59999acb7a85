/*
 * Checks the where clauses built for the bank list pages: directory, paper, category, number and
 * custom search. Each builder returns a TBankWhere of SQL text plus parameters. listed() checks
 * that the placeholders match the parameters, runs BankListSql with them and returns the ids in
 * list order. Injection-shaped inputs throughout show that values travel as bound parameters and
 * never become SQL. Further tests cover a long id list handed to a supplied list builder, the
 * refusal of an unknown comparison sign, and the parsing, merging and updating of quoted paper id
 * text.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "platform/db/IdList.h"
#include "platform/db/SqlStatement.h"
#include "questionbank/uBankWhere.h"

#include <functional>

namespace {

// Two categories: C1 with directories P1, P2 (below P1) and P3; C2 with P4.
// Questions are stored out of order so that the list's PosID order shows.
class BankWhereTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // C1 and C2 are the categories; P2's PID is P1, so P2 is a child directory, while -1 marks
        // a top-level directory.
        exec("insert into tb_category (id, title) values ('C1','一'),('C2','二')");
        exec("insert into tb_pack (id, PID, cateId, title) values ('P1','-1','C1','a'),('P2','P1','C1','b'),"
             "('P3','-1','C1','c'),('P4','-1','C2','d')");
        // Q3 is stored before Q1 so that a list in posId order differs from insertion order. Q5's
        // description is itself injection text with an empty reason and type, and Q4 is the only
        // question in C2.
        const QList<QVariantList> rows{
            {"Q3", "P1", "30", 2, QStringLiteral("阅读理解"), "粗心", "选择题"},
            {"Q1", "P1", "10", 1, "grammar", "不会", "填空题"},
            {"Q2", "P2", "20", 3, QStringLiteral("完形阅读"), "粗心", "选择题"},
            {"Q5", "P3", "50", 1, "x' or '1'='1", "", ""},
            {"Q4", "P4", "40", 5, QStringLiteral("阅读"), "粗心", "选择题"},
        };
        for (const QVariantList& r : rows)
            exec("insert into tb_question (id, packId, posId, lvl, description, reason, quesType) values (?,?,?,?,?,?,?)",
                 r);
    }

    // The ids the list query gives for a condition, in list order.
    static QStringList listed(const TBankWhere& where)
    {
        // A mismatch means a value was written into the SQL or a parameter was left unbound. The
        // SQL is printed so the failing case shows which.
        EXPECT_EQ(where.sql.count(QLatin1Char('?')), where.params.size()) << where.sql.toStdString();
        SqlStatement statement(dmMain->conMain, BankListSql(where));
        statement.bindAll(where.params);
        QStringList ids;
        while (statement.next())
            ids.append(statement.value("id").toString());
        return ids;
    }
    static qint64 rowidOf(const char* id)
    {
        // The number page matches on rowid, so the expected numbers are read from the database.
        return scalar("select rowid from tb_question where id=?", {QString::fromLatin1(id)}).toLongLong();
    }
};

TCustomFind find(std::function<void(TCustomFind&)> set)
{
    TCustomFind f;
    // Every search case starts inside range category C1, so each lambda only states what differs.
    f.rangeCategoryId = "C1";
    set(f);
    return f;
}

} // namespace

TEST_F(BankWhereTest, EveryPageListsExactlyItsQuestions)
{
    // If concatenated into SQL, this text would match every row. As a bound value it matches no
    // directory.
    const QString injection = QStringLiteral("P1' or '1'='1");
    // The number text mixes a blank and a CRLF, so both separators are covered at once.
    const QString numbers = QString::number(rowidOf("Q1")) + " " + QString::number(rowidOf("Q4")) + "\r\n" +
                            QString::number(rowidOf("Q2"));
    struct Case {
        const char* name;
        TBankWhere where;
        QStringList expected;
    };
    const QList<Case> cases{
        // Directories: the one current, or exactly the selected ones (never their children).
        {"directory", DirectoryWhere("P1", {"P1"}), {"Q1", "Q3"}},
        {"directory without id", DirectoryWhere("", {}), {}},
        {"two directories", DirectoryWhere("P1", {"P1", "P3"}), {"Q1", "Q3", "Q5"}},
        {"directory injection", DirectoryWhere(injection, {injection}), {}},
        {"directories injection", DirectoryWhere("", {injection, "') or 1=1 --"}), {}},
        // Papers: ids merged, listed once each, in PosID order.
        {"papers", PaperWhere(MergePaperIds({"'Q3','Q1'", "'Q1','Q5'"})), {"Q1", "Q3", "Q5"}},
        {"no paper", PaperWhere(MergePaperIds({})), {}},
        {"paper injection", PaperWhere(MergePaperIds({"'Q1') or ('1'='1"})), {}},
        // Categories: all directories of the ticked ones.
        {"category", CategoryWhere({"C1"}), {"Q1", "Q2", "Q3", "Q5"}},
        {"two categories", CategoryWhere({"C1", "C2"}), {"Q1", "Q2", "Q3", "Q4", "Q5"}},
        {"no category", CategoryWhere({}), {}},
        {"category injection", CategoryWhere({"C2') or ('1'='1"}), {}},
        // Numbers: blanks and line breaks separate; an empty number matches nothing.
        {"numbers", NumberWhere(numbers), {"Q1", "Q2", "Q4"}},
        {"two blanks", NumberWhere(QString::number(rowidOf("Q3")) + "  "), {"Q3"}},
        {"empty number box", NumberWhere(""), {}},
        {"number injection", NumberWhere("0) or (1=1"), {}},
        // Search: the ticked conditions within the range category.
        {"nothing ticked", SearchWhere(find([](TCustomFind&) {})), {}},
        {"only range", SearchWhere(find([](TCustomFind& f) { f.keywordOn = true; })), {}},
        {"keyword", SearchWhere(find([](TCustomFind& f) {
             // The keyword is matched inside descriptions: Q3 and Q2 in C1 contain it, while Q4
             // also does but lies in C2.
             f.keywordOn = true;
             f.keyword = QStringLiteral("阅读");
         })),
         {"Q2", "Q3"}},
        {"level above 1", SearchWhere(find([](TCustomFind& f) { f.levelOn = true; })), {"Q2", "Q3"}},
        {"level equal, reason and type", SearchWhere(find([](TCustomFind& f) {
             // Level 2 exactly, with this reason and type, leaves only Q3. Q2 shares reason and
             // type but has level 3.
             f.levelOn = true;
             f.levelSign = "=";
             f.level = 2;
             f.reasonOn = true;
             f.reason = QStringLiteral("粗心");
             f.typeOn = true;
             f.type = QStringLiteral("选择题");
         })),
         {"Q3"}},
        {"level below, other range", SearchWhere(find([](TCustomFind& f) {
             // With the range moved to C2, level below 9 matches Q4, the only question there.
             f.levelOn = true;
             f.levelSign = "<";
             f.level = 9;
             f.rangeCategoryId = "C2";
         })),
         {"Q4"}},
        {"range box empty", SearchWhere(find([](TCustomFind& f) {
             // Clearing the range category lists nothing even though a condition is ticked.
             f.levelOn = true;
             f.rangeCategoryId.clear();
         })),
         {}},
        {"keyword injection", SearchWhere(find([](TCustomFind& f) {
             // The keyword is compared as literal text, so only Q5, whose description holds these
             // characters, is found.
             f.keywordOn = true;
             f.keyword = "' or '1'='1";
         })),
         {"Q5"}},
        {"reason injection", SearchWhere(find([](TCustomFind& f) {
             f.reasonOn = true;
             // The quote-laden reason is bound as a value and matches no stored reason.
             f.reason = "' or ''='";
         })),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.where), c.expected) << c.name;
}

TEST_F(BankWhereTest, LongIdListsGoThroughTheGivenListBuilder)
{
    QStringList ids;
    // 1501 ids, of which only Q2 exists. PaperWhere passes the whole list to the builder in a
    // single call, and IdList::inClause adds its own parameters, which listed() then checks
    // against the placeholders.
    for (int i = 0; i < 1500; ++i)
        ids.append(QString::number(i));
    ids.append("Q2");
    int calls = 0;
    const TBankWhere where = PaperWhere(ids, [&](const QStringList& list, QVariantList& params) {
        ++calls;
        return IdList::inClause(dmMain->conMain, list, params);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(listed(where), QStringList{"Q2"});
}

TEST(BankWhere, ComparisonSignsOutsideTheBoxAreRefused)
{
    TCustomFind f;
    f.levelOn = true;
    // A sign carrying extra SQL is rejected with std::invalid_argument instead of being written
    // into the clause.
    f.levelSign = "> 0 or 1=";
    EXPECT_THROW(CustomFindWhere(f), std::invalid_argument);
}

TEST(PaperIds, ParsedMergedAndUpdatedWithoutDuplicates)
{
    // Parsing keeps duplicates in order. Joining quotes items, wrapping in double quotes any item
    // with a blank or comma, and parsing that text gives the items back unchanged.
    EXPECT_EQ(ParsePaperIds(""), QStringList{});
    EXPECT_EQ(ParsePaperIds("'a','b','a'"), (QStringList{"a", "b", "a"}));
    // Comma text wraps an item holding a blank or comma in double quotes.
    const QStringList odd{"x y", "a,b", "it's", "q\"uote"};
    EXPECT_EQ(ParsePaperIds(JoinPaperIds(odd)), odd);
    // Merging drops repeats and empty ids while keeping first-seen order: a, b, c.
    EXPECT_EQ(MergePaperIds({"'a','b'", "'b','c',''"}), (QStringList{"a", "b", "c"}));

    // In mode 0 only ids not yet present are appended, so adding b, c, a after a, b gives a, b, c.
    // Mode 1 removes the given ids and ignores z, which is absent.
    QStringList paper = UpdatePaperIdList({}, {"a", "b"}, 0);
    paper = UpdatePaperIdList(paper, {"b", "c", "a"}, 0);
    EXPECT_EQ(paper, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(JoinPaperIds(paper), "'a','b','c'");
    EXPECT_EQ(UpdatePaperIdList(paper, {"b", "z"}, 1), (QStringList{"a", "c"}));
}
