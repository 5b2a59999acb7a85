/*
 * Tests the bank's batch operations, `UpdateQuestions`, `ShiftQuestionLevels`, `DeleteQuestions`,
 * `MoveQuestion` and `UpdatePaperIds`, against a real table. `SetUp` inserts four questions into
 * directory P out of posId order and opens a `Dataset` over `BankListSql` for that directory. Each
 * operation receives that dataset along with the ids, and the tests then check both the stored
 * values through `stored` and what the list shows through `listedIds`, `locate` and `text`.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "platform/db/Dataset.h"
#include "questionbank/uBankBatch.h"
#include "questionbank/uBankWhere.h"

#include <memory>

namespace {

class BankBatchTest : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // PosID order q1, q2, q3, q4; stored in another order.
        const QList<QVariantList> rows{{"q3", "30", 2}, {"q1", "10", 1}, {"q4", "40", QVariant()}, {"q2", "20", 5}};
        for (const QVariantList& r : rows)
            exec("insert into tb_question (id, packId, posId, lvl, description) values (?, 'P', ?, ?, 'd')", r);
        list = std::make_unique<Dataset>(&dmMain->conMain);
        list->setSql(BankListSql(DirectoryWhere("P", {})), {"P"});
        list->open();
    }
    QStringList listedIds() const
    {
        QStringList ids;
        // Reads ids in the list's own record order, which the tests expect to follow posId.
        for (int r = 0; r < list->recordCount(); ++r)
            ids.append(list->valueAt(r, "id").toString());
        return ids;
    }
    static QVariant stored(const char* field, const char* id)
    {
        // The field name is pasted into the SQL text and the id is bound, so only the fixed column
        // names used by the tests go here.
        return scalar(QStringLiteral("select %1 from tb_question where id=?").arg(QLatin1String(field)),
                      {QString::fromLatin1(id)});
    }
    std::unique_ptr<Dataset> list;
};

} // namespace

TEST_F(BankBatchTest, PropertiesAreStoredWholeAndTheRowsReRead)
{
    const QString keyword = QStringLiteral("two words, it's \"quoted\"");
    // The keyword holds a comma, an apostrophe and double quotes and must be stored whole. q1 is
    // not in the id list, so its description stays "d".
    UpdateQuestions(*list, {"q2", "q4"}, {{"Description", keyword}, {"lvl", 7}, {"QuesType", QStringLiteral("选择")}});
    EXPECT_EQ(stored("description", "q2").toString(), keyword);
    EXPECT_EQ(stored("lvl", "q4").toInt(), 7);
    EXPECT_EQ(stored("description", "q1").toString(), "d");
    ASSERT_TRUE(list->locate("id", "q4"));
    EXPECT_EQ(list->text("description"), keyword);
    EXPECT_EQ(list->text("quesType"), QStringLiteral("选择"));

    // Only the dialog's four properties can be changed.
    EXPECT_THROW(UpdateQuestions(*list, {"q1"}, {{"lvl", 3}, {"packId", "X"}}), std::invalid_argument);
    EXPECT_THROW(UpdateQuestions(*list, {"q1"}, {{"lvl=0,packId", "X"}}), std::invalid_argument);
    EXPECT_EQ(stored("lvl", "q1").toInt(), 1);
    EXPECT_EQ(stored("packId", "q1").toString(), "P");
}

TEST_F(BankBatchTest, LevelsMoveWithoutBoundsAndAnEmptyLevelStaysEmpty)
{
    // q1 goes from 1 to 0 and q4's null stays null; q2 then goes from 5 to 6, and the list shows
    // the new value without being reopened.
    ShiftQuestionLevels(*list, {"q1", "q4"}, -1);
    EXPECT_EQ(stored("lvl", "q1").toInt(), 0);
    EXPECT_TRUE(stored("lvl", "q4").isNull());
    ShiftQuestionLevels(*list, {"q2"}, 1);
    EXPECT_EQ(stored("lvl", "q2").toInt(), 6);
    ASSERT_TRUE(list->locate("id", "q1"));
    EXPECT_EQ(list->value("lvl").toInt(), 0);
}

TEST_F(BankBatchTest, DeletedQuestionsLeaveTheListButNotThePapers)
{
    // The paper's id list keeps the deleted ids, in the quoted, comma-joined form "'q1','q3'",
    // while the ticked q1 is cleared from the list.
    exec("insert into tb_plan (Id, MingCheng, IDS) values ('p1', 'x', ?)", {JoinPaperIds({"q1", "q3"})});
    list->setTicked("q1", true);
    DeleteQuestions(*list, {"q1", "q3"});
    EXPECT_EQ(listedIds(), (QStringList{"q2", "q4"}));
    EXPECT_EQ(scalar("select count(*) from tb_question").toInt(), 2);
    EXPECT_TRUE(list->tickedKeys().isEmpty());
    EXPECT_EQ(scalar("select IDS from tb_plan").toString(), "'q1','q3'");
}

TEST_F(BankBatchTest, MovingFollowsThePosIdOrderAndRestoresIt)
{
    // Direction 0 moves up and 1 moves down; the first row up and the last row down return false
    // and change nothing.
    list->first();
    EXPECT_FALSE(MoveQuestion(*list, 0));
    list->last();
    EXPECT_FALSE(MoveQuestion(*list, 1));
    EXPECT_EQ(listedIds(), (QStringList{"q1", "q2", "q3", "q4"}));

    // Moving q2 down twice gives q1 q3 q4 q2 with the cursor still on q2, and moving it up twice
    // restores the order and the stored posIds 20, 30 and 40.
    ASSERT_TRUE(list->locate("id", "q2"));
    ASSERT_TRUE(MoveQuestion(*list, 1));
    EXPECT_EQ(list->text("id"), "q2");
    ASSERT_TRUE(MoveQuestion(*list, 1));
    EXPECT_EQ(listedIds(), (QStringList{"q1", "q3", "q4", "q2"}));
    ASSERT_TRUE(MoveQuestion(*list, 0));
    ASSERT_TRUE(MoveQuestion(*list, 0));
    EXPECT_EQ(listedIds(), (QStringList{"q1", "q2", "q3", "q4"}));
    EXPECT_EQ(stored("posId", "q2").toString(), "20");
    EXPECT_EQ(stored("posId", "q3").toString(), "30");
    EXPECT_EQ(stored("posId", "q4").toString(), "40");
}

TEST_F(BankBatchTest, PapersHoldEachQuestionOnce)
{
    // Mode 0 adds ids once each, keeping first-seen order: q1,q2 plus q2,q3,q1 gives q1,q2,q3.
    // Mode 1 removes ids, an id that is absent changes nothing, and an unknown paper returns
    // false.
    exec("insert into tb_plan (Id, MingCheng, IDS) values ('p1', 'x', NULL)");
    Dataset* plan = dmMain->qryPlan;
    plan->open();
    ASSERT_TRUE(UpdatePaperIds(*plan, "p1", {"q1", "q2"}, 0));
    ASSERT_TRUE(UpdatePaperIds(*plan, "p1", {"q2", "q3", "q1"}, 0));
    EXPECT_EQ(scalar("select IDS from tb_plan").toString(), "'q1','q2','q3'");
    ASSERT_TRUE(UpdatePaperIds(*plan, "p1", {"q9"}, 1));
    EXPECT_EQ(scalar("select IDS from tb_plan").toString(), "'q1','q2','q3'");
    ASSERT_TRUE(UpdatePaperIds(*plan, "p1", {"q2"}, 1));
    EXPECT_EQ(scalar("select IDS from tb_plan").toString(), "'q1','q3'");
    EXPECT_FALSE(UpdatePaperIds(*plan, "nope", {"q2"}, 0));
}
