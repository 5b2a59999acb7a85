/*
 * Checks what TMyWord, TMyPhrase and TMySentence write into a RichEditor when shown. It covers
 * which lines appear and in what order, how stacked lookups are separated, the paragraph look, and
 * when the editor ends up read-only. The fixture stores two notes holding words, a phrase and
 * sentences linked to "go" and "on", bank entries for those two words, and the past forms of "go".
 * paragraphs() then turns the editor into a list of strings to compare.
 */
#include "tests/notes/NoteFixture.h"

#include "notes/uCLS_Phrase.h"
#include "notes/uCLS_Sentence.h"
#include "notes/uCLS_Word.h"
#include "platform/richtext/RichEditor.h"
#include "platform/richtext/RtFormat.h"

#include <QTextBlock>

namespace {

// Each paragraph of the editor as text; a break line reads "<break colour
// width style>".
QStringList paragraphs(const RichEditor& rve)
{
    QStringList out;
    // One entry per block, with empty blocks included as "".
    for (QTextBlock b = rve.document()->begin(); b.isValid(); b = b.next()) {
        // A block without fragments has begin() == end(). It is read with a default format, so it
        // counts as text and never as a break.
        const QTextCharFormat f = b.begin() != b.end() ? b.begin().fragment().charFormat() : QTextCharFormat();
        if (RtFormat::isBreak(f)) {
            // Any pen style other than Qt::DotLine is written as "other", so a break drawn in the
            // wrong style fails the comparison.
            out.append(QStringLiteral("<break %1 %2 %3>")
                           .arg(f.property(RtFormat::BreakColor).value<QColor>().name())
                           .arg(f.intProperty(RtFormat::BreakWidth))
                           .arg(f.intProperty(RtFormat::BreakStyle) == Qt::DotLine ? "dotted" : "other"));
        } else {
            out.append(b.text());
        }
    }
    return out;
}

class DetailView : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        addNote("N1", "一");
        addNote("N2", "二");
        // w2 belongs to the other note and is linked to "go". It shows under the "go" lookup even
        // though its own text differs.
        addWord("w1", "N1", "go", "去", "v.", "go");
        addWord("w2", "N2", "goes", "去(三单)", "v.", "go");
        addPhrase("p1", "N1", "go on", "继续", "go", "on");
        addSentence("s1", "N2", "Go on, please.", "请继续。", "go on", "", "");
        addSentence("s2", "N1", "It's a go.", "说定了。", "go", "", "");
        // The bank gives no link for "go" (its last field is empty), so a shown "go" keeps its own
        // text as GLText.
        addBankWord("go", "去；走", "v.", "");
        addBankWord("on", "在……上", "prep.", "on");
        // The past forms of "go" are appended to its first line.
        exec("insert into tb_past (oText, p1Text, p2Text) values ('go', 'went', 'gone')");
    }
    RichEditor rve;
};

TEST_F(DetailView, WordLinesFollowTheWordBankAndPastForms)
{
    TMyWord w;
    w.OText = "go";
    w.TText = "旧的翻译";
    // The bank's translation is shown rather than w.TText. The lines run from the bank word to the
    // linked words, then the phrases, then the sentences.
    w.ShowAllContent(&rve);
    EXPECT_EQ(paragraphs(rve), (QStringList{"go    v.    去；走    过去式与过去分词：go  went  gone", "goes    v.    去(三单)",
                                   "go on    继续", "Go on, please.  请继续。", "It's a go.  说定了。"}));
    EXPECT_EQ(w.GLText, QStringLiteral("go")); // the bank gives no link: the word's own text
    EXPECT_TRUE(rve.isReadOnly());
    EXPECT_EQ(rve.textCursor().position(), 0);

    const QTextBlockFormat para = rve.document()->begin().blockFormat();
    // Each line is indented 20 with a 160 % proportional line height and uses paragraph style 0,
    // whose look carries the same margin.
    EXPECT_EQ(para.leftMargin(), 20);
    EXPECT_EQ(para.lineHeight(), 160);
    EXPECT_EQ(para.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_EQ(RtFormat::paraStyleNo(para), 0);
    EXPECT_EQ(RtFormat::styleNo(rve.document()->lastBlock().begin().fragment().charFormat()), 0);
    EXPECT_EQ(rve.rtDocument()->styles().paraStyle(0).look.leftMargin(), 20);
}

TEST_F(DetailView, StackedLookupsPutTheNewestOnTopAboveARedDottedLine)
{
    TMyWord first;
    first.OText = "on";
    // false keeps the earlier content. The newer lookup lands on top, and each lookup is closed by
    // a red dotted break of width 1, as the expected list shows for "on" and then "go".
    first.ShowAllContent(&rve, false);
    TMyWord second;
    second.OText = "go";
    second.ShowAllContent(&rve, false);
    const QStringList got = paragraphs(rve);
    const QStringList expected = {"go    v.    去；走    过去式与过去分词：go  went  gone", "goes    v.    去(三单)", "go on    继续",
        "Go on, please.  请继续。", "It's a go.  说定了。", "<break #ff0000 1 dotted>", "on    prep.    在……上", "go on    继续",
        "<break #ff0000 1 dotted>"};
    EXPECT_EQ(got, expected);
    // A stacked lookup leaves the editor writable, unlike one that replaces the content.
    EXPECT_FALSE(rve.isReadOnly());
    EXPECT_EQ(rve.textCursor().position(), 0);
}

TEST_F(DetailView, WordMissingFromTheBankWarnsAndKeepsTheContent)
{
    TMyWord earlier;
    earlier.OText = "go";
    earlier.ShowAllContent(&rve);
    const QStringList before = paragraphs(rve);
    // In both modes the warning comes once and the text is untouched, yet read-only still follows
    // clearOld.
    for (bool clearOld : {true, false}) {
        // Reset on each round, so the read-only state seen afterwards comes from this call alone.
        rve.setReadOnly(false);
        dialogs.messages.clear();
        TMyWord w;
        w.OText = "goes";
        w.ShowAllContent(&rve, clearOld);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("词库中不存在“goes”"));
        EXPECT_EQ(dialogs.messages[0].icon, DialogService::Icon::Warning);
        EXPECT_EQ(paragraphs(rve), before);
        EXPECT_EQ(rve.isReadOnly(), clearOld);
    }
}

TEST_F(DetailView, EmptyWordDoesNothing)
{
    rve.rtDocument()->addText("kept", 0, 0);
    TMyWord w;
    // Text made only of spaces counts as empty: no warning, no change and no read-only.
    w.OText = "   ";
    w.ShowAllContent(&rve);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(paragraphs(rve), QStringList{"kept"});
    EXPECT_FALSE(rve.isReadOnly());
}

TEST_F(DetailView, PhraseAndSentenceViewsReplaceTheContent)
{
    rve.rtDocument()->addText("old", 0, 0);
    TMyPhrase p;
    // Loaded from the stored phrase, so its links bring in the note words "go" and "goes" with
    // their own translations (去, not the bank's) and both sentences. A phrase built by hand shows
    // only its own line.
    ASSERT_TRUE(p.Load4Phrase("go on"));
    p.ShowAllContent(&rve);
    EXPECT_EQ(paragraphs(rve), (QStringList{"go on    继续", "go    v.    去", "goes    v.    去(三单)", "Go on, please.  请继续。", "It's a go.  说定了。"}));
    EXPECT_TRUE(rve.isReadOnly());
    EXPECT_EQ(rve.document()->begin().blockFormat().lineHeight(), 160);

    TMyPhrase bare;
    bare.OText = "by the way";
    bare.TText = "顺便说一下";
    bare.ShowAllContent(&rve);
    EXPECT_EQ(paragraphs(rve), QStringList{"by the way    顺便说一下"});

    TMySentence s;
    // A loaded sentence lists the phrase it links, "go on". A sentence without links shows its own
    // line alone.
    ASSERT_TRUE(s.Load4Sentence("Go on, please."));
    s.ShowAllContent(&rve);
    EXPECT_EQ(paragraphs(rve), (QStringList{"Go on, please.    请继续。", "go on    继续"}));

    TMySentence none;
    none.OText = "Hi.";
    none.TText = "你好。";
    none.ShowAllContent(&rve);
    EXPECT_EQ(paragraphs(rve), QStringList{"Hi.    你好。"});
}

} // namespace
