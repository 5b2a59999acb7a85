/*
 * Checks RtFind::find and RtFind::replaceAll on small RtDocument texts. find is driven through
 * findSeries, which feeds each hit's cursor back in as the next start. A list of hits therefore
 * shows how the case, whole-word, direction and wrap options move through the document, with the
 * wrapped flag set only on the hit that crossed an end. replaceAll is checked for the count it
 * returns, for the style it keeps on a styled occurrence, and for being undone by a single undo.
 */
#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFind.h"
#include "platform/richtext/RtFormat.h"

#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// Defaulted equality lets a whole QList<Hit> series be compared in one EXPECT_EQ.
struct Hit {
    int start, end;
    bool wrapped;
    bool operator==(const Hit&) const = default;
};

// Every result of searching again and again from the previous hit.
QList<Hit> findSeries(const QTextDocument& doc, const QString& text, RtFindOptions o, int count, int from = 0)
{
    QList<Hit> out;
    // QTextCursor needs a non-const document, hence the const_cast; the cursor is used only to
    // mark where the search starts.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(from);
    for (int i = 0; i < count; ++i) {
        const RtFindResult r = RtFind::find(&doc, text, c, o);
        // A miss ends the series with a single {-1, -1, false} entry, so every expected list stops
        // at its first miss.
        if (!r.found()) {
            out.append({-1, -1, false});
            break;
        }
        out.append({r.cursor.selectionStart(), r.cursor.selectionEnd(), r.wrapped});
        // The next search starts from this hit's selection, so a forward search resumes after its
        // end and a backward search before its start.
        c = r.cursor;
    }
    return out;
}

} // namespace

TEST(RtFind, OptionsDirectionAndWrap)
{
    RtDocument doc;
    doc.addText(QStringLiteral("one two One"), 0, 0);
    doc.addText(QStringLiteral("twofold two"), 0, 0);
    // Positions: "one two One" 0..11, paragraph separator, "twofold two" 12..23.
    RtFindOptions plain;
    EXPECT_EQ(findSeries(doc, "two", plain, 4), (QList<Hit> {{4, 7, false}, {12, 15, false}, {20, 23, false}, {-1, -1, false}}));

    RtFindOptions wrap;
    wrap.wrap = true;
    EXPECT_EQ(findSeries(doc, "two", wrap, 4), (QList<Hit> {{4, 7, false}, {12, 15, false}, {20, 23, false}, {4, 7, true}}));

    RtFindOptions whole;
    whole.wholeWord = true;
    // With whole words the "two" inside "twofold" at 12..15 is skipped.
    EXPECT_EQ(findSeries(doc, "two", whole, 3), (QList<Hit> {{4, 7, false}, {20, 23, false}, {-1, -1, false}}));

    RtFindOptions caseSensitive;
    caseSensitive.caseSensitive = true;
    EXPECT_EQ(findSeries(doc, "One", caseSensitive, 2), (QList<Hit> {{8, 11, false}, {-1, -1, false}}));
    EXPECT_EQ(findSeries(doc, "one", plain, 3), (QList<Hit> {{0, 3, false}, {8, 11, false}, {-1, -1, false}}));

    RtFindOptions back;
    back.backward = true;
    // Searching backward from 23 first takes the hit that ends at the caret, 20..23.
    EXPECT_EQ(findSeries(doc, "two", back, 4, 23), (QList<Hit> {{20, 23, false}, {12, 15, false}, {4, 7, false}, {-1, -1, false}}));
    back.wrap = true;
    // From 4 nothing lies before the caret, so the search wraps to the end: 20..23 comes back
    // wrapped, and the next hit, 12..15, does not.
    EXPECT_EQ(findSeries(doc, "two", back, 2, 4), (QList<Hit> {{20, 23, true}, {12, 15, false}}));

    EXPECT_FALSE(RtFind::find(&doc, QString(), QTextCursor(&doc), wrap).found());
    EXPECT_FALSE(RtFind::find(&doc, "absent", QTextCursor(&doc), wrap).found());
}

TEST(RtFind, ReplaceAllKeepsFormatsAndIsOneStep)
{
    RtDocument doc;
    doc.addText(QStringLiteral("a cat, "), 0, 0);
    doc.addText(QStringLiteral("Cat"), 3);
    doc.addText(QStringLiteral(" and cats"), 0);
    const QString before = doc.toPlainText();
    RtFindOptions o;
    // The replacement contains the text: each occurrence is replaced once.
    EXPECT_EQ(RtFind::replaceAll(&doc, "cat", "cat cat", o), 3);
    // The search ignores case, so "cat", the styled "Cat" and the "cat" in "cats" each become "cat
    // cat", and the styled one comes out in lowercase.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a cat cat, cat cat and cat cats"));
    // The styled occurrence keeps its style.
    const QList<RtItem> items = doc.items();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[1].text, QStringLiteral("cat cat"));
    EXPECT_EQ(items[1].styleNo, 3);
    // A single undo brings back the text from before the whole replacement.
    doc.undo();
    EXPECT_EQ(doc.toPlainText(), before);

    o.wholeWord = true;
    o.caseSensitive = true;
    // Case and whole word together leave only the first "cat": "Cat" differs in case, and "cats"
    // is not a whole word.
    EXPECT_EQ(RtFind::replaceAll(&doc, "cat", "dog", o), 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a dog, Cat and cats"));
    EXPECT_EQ(RtFind::replaceAll(&doc, QString(), "x", o), 0);
}
