/*
 * Checks RtWords::wordAt, which takes a document position and returns the span and text of the
 * word at that position. The cases cover which characters end a word, a caret on either edge of a
 * word, differently styled text items in one paragraph, pictures, and table cells.
 */
#include "platform/richtext/RtDocument.h"
#include "tests/platform/richtext/RtTestData.h"
#include "platform/richtext/RtWords.h"

#include <QTextCursor>
#include <QTextTable>
#include <gtest/gtest.h>

TEST(RtWords, WordAtTheCaret)
{
    // '|' marks the caret.
    const struct {
        const char16_t* text;
        const char16_t* word;
    } cases[] = {
        {u"|Hello, world", u"Hello"},
        {u"Hel|lo, world", u"Hello"},
        {u"Hello|, world", u"Hello"},
        {u"Hello,| world", u""},
        {u"Hello, |world", u"world"},
        {u"world-wi|de", u"wide"},
        {u"world|-wide", u"world"},
        {u"(te|st)", u"test"},
        {u"[a]{b}<c|>", u"c"},
        {u"\u201Cquo|ted\u201D", u"quoted"},
        {u"\u00ABmot|s\u00BB", u"mots"},
        {u"don|'t", u"don"},
        {u"a\u2026b|c", u"bc"},
        {u"x = y|+z*w", u"y"},
        {u"a/b\\c|!d?", u"c"},
        {u"A\u00A0b|c", u"bc"},
        {u"中文|词语 test", u"中文词语"},
        {u"tab\t|word", u"word"},
        {u"one\u2028|two", u"two"},
        {u"|", u""},
        {u"   |   ", u""},
        {u"price:|", u""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // The marker's index becomes the caret position once the marker is removed; the text is
        // the document's only paragraph, so document positions equal string offsets.
        const int caret = text.indexOf(u'|');
        text.remove(caret, 1);
        RtDocument doc;
        doc.addText(text, 0, 0);
        const RtWords::Span span = RtWords::wordAt(&doc, caret);
        // A caret right after a word takes that word ("Hello|,"), but a caret after punctuation or
        // a space gives nothing; apostrophes, hyphens, the ellipsis, the no-break space and U+2028
        // all split words, while the Chinese run stays one word.
        EXPECT_EQ(span.text, QString::fromUtf16(c.word));
        if (!span.isEmpty()) {
            EXPECT_EQ(text.mid(span.start, span.end - span.start), span.text);
        }
    }
}

TEST(RtWords, WordsStayWithinTheirTextItem)
{
    RtDocument doc;
    doc.addText(QStringLiteral("ab"), 0, 0);
    doc.addText(QStringLiteral("cd"), 3); // one word on screen, two items
    doc.addText(QStringLiteral(" ef"), 0);
    const struct {
        int caret;
        const char* word;
    } cases[] = {{1, "ab"}, {2, "ab"}, {3, "cd"}, {4, "cd"}, {5, "ef"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        EXPECT_EQ(RtWords::wordAt(&doc, c.caret).text, QString::fromLatin1(c.word));
    }
}

TEST(RtWords, NoWordInPictures)
{
    RtDocument doc;
    doc.addPicture(makePng(10, 10, 1), QStringLiteral("P"));
    EXPECT_TRUE(RtWords::wordAt(&doc, 0).isEmpty());
    EXPECT_TRUE(RtWords::wordAt(&doc, 1).isEmpty());

    // "word" + picture + " x": next to the picture only the word's side counts.
    doc.addText(QStringLiteral("word"), 0, 0);
    doc.addPicture(makePng(10, 10, 2), QStringLiteral("Q"), QString(), RtDocument::Continue);
    doc.addText(QStringLiteral(" x"), 0);
    // Within the paragraph, "word" takes 0..4 and the picture 4..5, so +4 touches the word and +5
    // lies between the picture and the space.
    const int start = doc.lastBlock().position();
    EXPECT_EQ(RtWords::wordAt(&doc, start + 4).text, QStringLiteral("word"));
    EXPECT_TRUE(RtWords::wordAt(&doc, start + 5).isEmpty());

    // In a table cell.
    QTextTable* t = doc.addTable(1, 1, QStringLiteral("T"));
    doc.setCellText(t, 0, 0, QStringLiteral("cell text"), 0);
    // Cell positions are document positions, so the offset is added to the cell's first position.
    const int cell = t->cellAt(0, 0).firstPosition();
    EXPECT_EQ(RtWords::wordAt(&doc, cell + 2).text, QStringLiteral("cell"));
}
