/*
 * Checks how GetWordOriginal maps an inflected word to a base form found in tb_word, how
 * BaseFormCandidates lists the stems it tries, and how found pairs are stored in tb_wordChange.
 * The fixture seeds nine bank words. pairs() reads the stored pairs back in insertion order as
 * "base<-word" strings, so a test can count what each lookup added. RecordWordChange stores pairs
 * by hand, and a later lookup of that word answers with the first pair stored.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "core/uDMMain.h"
#include "platform/db/SqlStatement.h"
#include "questionbank/uWordOriginal.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class WordOriginal : public QuestionBankFixture {
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // Every seeded word gets an empty tText and ciXing 'v' and the id "w_" plus the word. Only
        // these nine words can be matched, so stems such as "mak" are never found in the bank.
        for (const char* w : {"make", "run", "die", "play", "study", "box", "knife", "city", "go"})
            exec("insert into tb_word (id, oText, tText, ciXing) values (?, ?, '', 'v')",
                {QStringLiteral("w_") + QLatin1String(w), QString::fromLatin1(w)});
    }
    QStringList pairs()
    {
        QStringList out;
        // Ordering by rowid gives insertion order, so last() is the pair the most recent lookup
        // stored.
        SqlStatement q(dmMain->conMain, "select otext, ctext from tb_wordChange order by rowid");
        while (q.next())
            out.append(q.value(0).toString() + "<-" + q.value(1).toString());
        return out;
    }
    QString original(const QString& w) { return GetWordOriginal(dmMain->conMain, w); }
};

TEST_F(WordOriginal, SuffixRulesFindTheBankWordAndStoreThePair)
{
    // Each case gives the expected answer and whether the lookup must store a new pair. A word
    // with no bank match, the uppercase form, a word already in the bank, a lone suffix and the
    // empty string all come back unchanged and store nothing.
    const struct {
        const char* word;
        const char* base;
        bool cached;
    } cases[] = {
        {"making", "make", true}, {"running", "run", true}, {"dying", "die", true}, {"played", "play", true},
        {"studied", "study", true}, {"boxes", "box", true}, {"knives", "knife", true}, {"cities", "city", true},
        {"wolves", "wolves", false}, {"MAKING", "MAKING", false}, {"make", "make", false}, {"s", "s", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // Earlier cases leave their pairs in the table, so counting before and after each lookup
        // isolates the rows that one call added.
        const int before = int(pairs().size());
        EXPECT_EQ(original(QString::fromLatin1(c.word)), QString::fromLatin1(c.base)) << c.word;
        const QStringList now = pairs();
        EXPECT_EQ(now.size(), before + (c.cached ? 1 : 0)) << c.word;
        // The stored pair puts the base first, for example "study<-studied".
        if (c.cached)
            EXPECT_EQ(now.last(), QStringLiteral("%1<-%2").arg(c.base, c.word));
    }

    // The second lookup is answered by the stored pair: the bank may lose the
    // word, the answer stays and nothing more is stored.
    exec("delete from tb_word where oText='make'");
    EXPECT_EQ(original("making"), "make");
    // Eight pairs, one for each case marked cached above; the repeated lookup of "making" adds
    // none.
    EXPECT_EQ(pairs().size(), 8);
}

TEST_F(WordOriginal, CandidatesFollowTheRuleTableInOrder)
{
    // Candidates are produced without consulting the bank: "mak", "ma" and "maie" appear although
    // no such word is seeded. The expected lists pin their order as well as their content.
    EXPECT_THAT(BaseFormCandidates("making"), ElementsAre("mak", "make", "ma", "maie"));
    EXPECT_THAT(BaseFormCandidates("studied"), ElementsAre("studie", "studi", "stud", "study"));
    EXPECT_THAT(BaseFormCandidates("knives"), ElementsAre("knive", "kniv", "knife"));
    // A word that is only a suffix still yields its non-empty stems, ending with "y" just as
    // "studied" ends with "study".
    EXPECT_THAT(BaseFormCandidates("ies"), ElementsAre("ie", "i", "y"));
    // Empty candidates are never looked up: "s" has none.
    EXPECT_TRUE(BaseFormCandidates("s").isEmpty());
    // Dropping the whole "ing" would leave an empty stem, which is omitted, so only the two forms
    // with an added ending remain.
    EXPECT_THAT(BaseFormCandidates("ing"), ElementsAre("e", "ie"));
    // Mixed case "Going" yields four candidates, like "making", while all-uppercase "GOING" yields
    // none, matching the unchanged "MAKING" case above.
    EXPECT_TRUE(BaseFormCandidates("Going").size() == 4);
    EXPECT_TRUE(BaseFormCandidates("GOING").isEmpty());
}

TEST_F(WordOriginal, EmptyBankRowsAndQuotesNeverMatchWrongly)
{
    // The add-word dialog can store an empty word; it is nobody's base form.
    exec("insert into tb_word (id, oText) values ('empty', '')");
    // The blank bank row must never be reached through a candidate. "s" and "d" have no non-empty
    // stem, so they come back unchanged and nothing is stored.
    EXPECT_EQ(original("s"), "s");
    EXPECT_EQ(original("d"), "d");
    EXPECT_TRUE(pairs().isEmpty());

    exec("insert into tb_word (id, oText) values ('q', 'o''clock')");
    // A bank word containing a quote still matches its plural. A word shaped like an SQL condition
    // finds nothing and comes back unchanged.
    EXPECT_EQ(original("o'clocks"), "o'clock");
    EXPECT_EQ(original("x' or '1'='1"), "x' or '1'='1");
}

TEST_F(WordOriginal, TheFirstStoredPairWinsAndHandPairsAreStoredOnce)
{
    // RecordWordChange returns true only when it stores a new pair, so repeating "go"/"went"
    // returns false. A second base for "went" is still stored, but the lookup answers with the
    // first one, "go".
    EXPECT_TRUE(RecordWordChange(dmMain->conMain, "go", "went"));
    EXPECT_FALSE(RecordWordChange(dmMain->conMain, "go", "went"));
    EXPECT_TRUE(RecordWordChange(dmMain->conMain, "wend", "went"));
    EXPECT_EQ(original("went"), "go");
    EXPECT_THAT(pairs(), ElementsAre("go<-went", "wend<-went"));
}

} // namespace
