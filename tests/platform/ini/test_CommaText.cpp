/*
 * Checks CommaText::parse and CommaText::join, which convert between a list of strings and one
 * line of comma- or blank-separated items. Items may be double-quoted, with quotes inside doubled.
 * The round-trip test feeds every join result back into parse.
 */
#include "platform/ini/CommaText.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    QStringList items;
};

TEST(CommaText, ParseSplitsAtCommasAndBlanksAndGroupsQuotes)
{
    // An unclosed quote runs to the end of the text, and a closing quote ends the item, so "a"b
    // gives two items.
    const ParseCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},
        {" a , b ", {"a", "b"}},
        {"a\tb", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {",", {"", ""}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"a,b\"", {"a,b"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"\"", {""}},
        {"\"open end", {"open end"}},
        {"\"a\"b", {"a", "b"}},
        {"小四,小五 , 初一", {"小四", "小五", "初一"}},
        {"初　二", {"初　二"}}, // a full-width blank is text
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(CommaText::parse(QString::fromUtf8(c.text)), c.items) << c.text;
}

struct JoinCase {
    QStringList items;
    const char* text;
};

// A lone empty item is quoted because an empty line parses to no items at all. Beside other items
// it stays bare, as in a,,b.
const JoinCase kJoinCases[] = {
    {{}, ""},
    {{"a", "b"}, "a,b"},
    {{"小四", "高三"}, "小四,高三"},
    {{"a b", "c"}, "\"a b\",c"},
    {{"a,b"}, "\"a,b\""},
    {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
    {{"a\tb"}, "\"a\tb\""},
    {{""}, "\"\""},
    {{"a", "", "b"}, "a,,b"},
    {{"", ""}, ","},
    {{"", "a"}, ",a"},
    {{" lead", "trail "}, "\" lead\",\"trail \""},
};

TEST(CommaText, JoinQuotesItemsHoldingBlanksCommasOrQuotes)
{
    for (const JoinCase& c : kJoinCases)
        EXPECT_EQ(CommaText::join(c.items), QString::fromUtf8(c.text)) << c.text;
}

TEST(CommaText, JoinedListsParseBackUnchanged)
{
    for (const JoinCase& c : kJoinCases)
        EXPECT_EQ(CommaText::parse(CommaText::join(c.items)), c.items) << c.text;
    const QStringList more = {"\"", "\"\"", "a\"b", ",", " ", "x,y z", "初二 上"};
    EXPECT_EQ(CommaText::parse(CommaText::join(more)), more);
}

} // namespace
