/*
 * Checks WordMatch's pure text helpers. matching keeps the words that start with the typed text,
 * ignoring case only for a to z. startsCapital, capitalised and upperAscii decide how a chosen
 * word's first letter is written.
 */
#include "platform/completion/WordMatch.h"

#include <gtest/gtest.h>

using namespace WordMatch;

TEST(WordMatchTest, PrefixIgnoresCaseOfAToZOnly)
{
    const QStringList words = {"map", "apple", "Apply", "APRON", "ápice", "a-level", "zoo"};
    struct Case {
        QString typed;
        QStringList expected;
    };
    // Case folding stops at ASCII: "Á" matches nothing, while "á" matches only "ápice". The empty
    // text returns the whole list unchanged.
    const Case cases[] = {
        {"ap", {"apple", "Apply", "APRON"}},
        {"AP", {"apple", "Apply", "APRON"}},
        {"aPpL", {"apple", "Apply"}},
        {"a", {"apple", "Apply", "APRON", "a-level"}}, // á is not a
        {"Á", {}}, // only a to z change case
        {"á", {"ápice"}},
        {"a-", {"a-level"}},
        {"applesauce", {}},
        {"q", {}},
        {"", words},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matching(words, c.typed), c.expected) << c.typed.toStdString();
}

TEST(WordMatchTest, MatchesKeepListOrderWithoutLimit)
{
    QStringList words;
    // Words are added from w4999 down to w0. An upper-case W must match all 5000, in that same
    // order, with no cap on the count.
    for (int i = 0; i < 5000; ++i)
        words.append(QStringLiteral("w%1").arg(4999 - i));
    const QStringList out = matching(words, QStringLiteral("W"));
    ASSERT_EQ(out.size(), 5000);
    EXPECT_EQ(out.first(), QStringLiteral("w4999"));
    EXPECT_EQ(out.last(), QStringLiteral("w0"));
}

TEST(WordMatchTest, CapitalRules)
{
    EXPECT_TRUE(startsCapital(QStringLiteral("Th")));
    EXPECT_TRUE(startsCapital(QStringLiteral("TH")));
    EXPECT_FALSE(startsCapital(QStringLiteral("th")));
    // A digit first counts as capital, and an empty text does not.
    EXPECT_TRUE(startsCapital(QStringLiteral("1st")));
    EXPECT_FALSE(startsCapital(QString()));

    EXPECT_EQ(capitalised(QStringLiteral("that")), QStringLiteral("That"));
    EXPECT_EQ(capitalised(QStringLiteral("That")), QStringLiteral("That"));
    EXPECT_EQ(capitalised(QStringLiteral("élan")), QStringLiteral("élan"));
    EXPECT_EQ(capitalised(QString()), QString());
    // Only a to z are raised. Ä, ß and the hyphen stay as they are.
    EXPECT_EQ(upperAscii(QStringLiteral("aÄb-ß")), QStringLiteral("AÄB-ß"));
}
