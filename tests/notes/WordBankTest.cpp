/*
 * Checks the word bank's two search paths against a seeded database. BasicWordSearch's bound SQL
 * is rewritten to return sorted oText values. DictionaryLookup's three lists (bank words, note
 * words and past forms) are compared entry by entry. In both paths a typed % or _ acts as a LIKE
 * wildcard, matching ignores case and surrounding spaces, and a quote-laden input simply matches
 * nothing.
 */
#include "tests/notes/NoteFixture.h"

#include "core/uDMMain.h"
#include "notes/uWordBank.h"
#include "platform/db/SqlStatement.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class WordBank : public NoteFixture {
protected:
    // Narrows the returned statement to the oText column and sorts it, so results compare as a
    // list. The bound params are passed unchanged. Sorting is by byte value, so "Apply" comes
    // before "a_b" because 'A' (65) is less than 'a' (97).
    QStringList search(const QString& text)
    {
        TBoundSql s = BasicWordSearch(text);
        return column(s.sql.replace(QStringLiteral("select *"), QStringLiteral("select oText")) +
                QStringLiteral(" order by oText"),
            s.params);
    }
};

TEST_F(WordBank, TypedPercentAndUnderscoreAreWildcards)
{
    // The words carry literal %, _ and backslash characters, so the cases can tell a wildcard
    // match from a literal one.
    for (const char* w : {"apple", "Apply", "map", "50%off", "a_b", "axb", "back\\slash"})
        addBankWord(QString::fromUtf8(w), "t", "n", "");
    // "ap" matching "map" shows this search matches anywhere in the word. "a_b" matching "axb"
    // shows _ stands for any one character. An empty text matches all seven words.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"ap", {"Apply", "apple", "map"}},
        {"  APP ", {"Apply", "apple"}},
        {"%", {"50%off", "Apply", "a_b", "apple", "axb", "back\\slash", "map"}},
        {"_", {"50%off", "Apply", "a_b", "apple", "axb", "back\\slash", "map"}},
        {"a_b", {"a_b", "axb"}},
        {"p%e", {"apple"}},
        {"0%f", {"50%off"}},
        {"\\", {"back\\slash"}},
        {"'; drop table tb_word; --", {}},
        {"", {"50%off", "Apply", "a_b", "apple", "axb", "back\\slash", "map"}},
        {"zz", {}},
    };
    // The case text is streamed so a failing expectation names its input.
    for (const auto& c : cases)
        EXPECT_EQ(search(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// No duplicate check: each call inserts its own row with a fresh id. An all-empty word is stored
// as empty strings, and glText is left NULL.
TEST_F(WordBank, AddingTheSameWordTwiceGivesTwoRows)
{
    AddBasicWord("apple", "苹果", "n");
    AddBasicWord("apple", "苹果", "n");
    AddBasicWord("", "", "");
    SqlStatement q(dmMain->conMain, "select id, oText, tText, ciXing, glText from tb_word order by rowid");
    QStringList ids;
    QStringList rows;
    while (q.next()) {
        ids.append(q.value(0).toString());
        rows.append(QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('|'));
        EXPECT_TRUE(q.value(4).isNull());
    }
    EXPECT_THAT(rows, ElementsAre("apple|苹果|n", "apple|苹果|n", "||"));
    ASSERT_EQ(ids.size(), 3);
    // Generated ids are 30 characters long and differ between rows.
    EXPECT_EQ(ids[0].size(), 30);
    EXPECT_NE(ids[0], ids[1]);
}

// Bank and note words match from the start of the word, so "ap" leaves out map and cap. Past forms
// match inside the word, so escape and wrap are found. Note words drop duplicates: w1 and w2 give
// one "apple n 苹果" entry, while w3 differs in translation and stays.
TEST_F(WordBank, DictionaryListsBankNoteWordsAndPastForms)
{
    addBankWord("apple", "苹果", "n", "");
    addBankWord("Apply", "申请", "v", "");
    addBankWord("map", "地图", "n", "");
    addBankWord("a%p", "x", "n", "");
    addNote("N1", "一");
    addNote("N2", "二");
    addWord("w1", "N1", "apple", "苹果", "n", "");
    addWord("w2", "N2", "apple", "苹果", "n", "");
    addWord("w3", "N2", "apple", "苹果树", "n", "");
    addWord("w4", "N1", "cap", "帽子", "n", "");
    exec("insert into tb_past (oText, p1Text, p2Text) values ('escape','escaped','escaped'),"
         "('go','went','gone'),('wrap','wrapped','wrapped')");

    const TDictResult r = DictionaryLookup("ap");
    EXPECT_EQ(r.Bank, (QList<TDictEntry>{{"Apply", "v", "申请"}, {"apple", "n", "苹果"}}));
    EXPECT_EQ(r.NoteWords, (QList<TDictEntry>{{"apple", "n", "苹果"}, {"apple", "n", "苹果树"}}));
    EXPECT_EQ(r.Past, (QList<TDictEntry>{{"escape", "escaped", "escaped"}, {"wrap", "wrapped", "wrapped"}}));

    // A typed % or _ is a wildcard in every section.
    const TDictResult percent = DictionaryLookup("a%p");
    // "a%p" needs a leading a, so map is still left out.
    EXPECT_EQ(percent.Bank, (QList<TDictEntry>{{"Apply", "v", "申请"}, {"a%p", "n", "x"}, {"apple", "n", "苹果"}}));
    EXPECT_EQ(percent.NoteWords, (QList<TDictEntry>{{"apple", "n", "苹果"}, {"apple", "n", "苹果树"}}));
    EXPECT_EQ(DictionaryLookup("%").Bank.size(), 4);
    // The leading _ takes the one character before "ap", so cap is found.
    EXPECT_EQ(DictionaryLookup("_ap").NoteWords, (QList<TDictEntry>{{"cap", "n", "帽子"}}));
    EXPECT_EQ(DictionaryLookup("w_a").Past, (QList<TDictEntry>{{"wrap", "wrapped", "wrapped"}}));
    EXPECT_TRUE(DictionaryLookup("zz").Bank.isEmpty());
}

} // namespace
