/*
 * Checks how note words, phrases and sentences find related items across every note, load by text
 * or from a dataset row, take the current note, and write back to their tables. The Relations
 * fixture seeds three notes whose items share link texts, so one lookup meets the same text in
 * several notes. related() gathers the three attach lists of any item type so that they can be
 * compared in one step. The store tests edit rows with exec and then refresh the open dataset, so
 * the later load sees the change.
 */
#include "tests/notes/NoteFixture.h"

#include "core/uDMMain.h"
#include "notes/uCLS_Phrase.h"
#include "notes/uCLS_Sentence.h"
#include "notes/uCLS_Word.h"
#include "platform/db/Dataset.h"

#include <functional>
#include <memory>

namespace {

// Related items as formatted lines, one list per kind, each in the order its Attach getter returns
// it.
struct Lists {
    QStringList words, phrases, sentences;
};

// Works for any item type with the three GetAttach getters. Here that is TMyWord, TMyPhrase and
// TMySentence.
template <class Item>
Lists related(const Item& item)
{
    return {item.GetAttachWordItems(), item.GetAttachPhraseItems(), item.GetAttachSentenceItems()};
}

// Three notes whose items link to each other across the notes.
class Relations : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        // Each note's title is its own id.
        for (const char* id : {"N1", "N2", "N3"})
            addNote(QString::fromLatin1(id), QString::fromLatin1(id));
        const QString n1 = QStringLiteral("N1"), n2 = QStringLiteral("N2"), n3 = QStringLiteral("N3");
        // Word arguments run id, note, oText, tText, part of speech, link. run and runner appear
        // in several notes with link run, and the word lookup must fold these into one line each.
        addWord("w1", n1, "run", "跑", "v.", "run");
        addWord("w2", n2, "run", "跑", "v.", "run");
        addWord("w3", n1, "runner", "跑步者", "n.", "run");
        addWord("w4", n2, "runner", "跑步者", "n.", "run");
        addWord("w5", n3, "runner", "跑步者", "n.", "run");
        addWord("w6", n3, "ran", "跑(过去式)", "v.", "run");
        addWord("w7", n1, "don't", "不要", "aux.", "don't");
        addWord("w8", n2, "walk", "走", "v.", "walk");
        addWord("w9", n3, "quickly", "迅速地", "", "fast");
        addWord("w10", n1, "hurry", "匆忙", "n.", "hurry");
        // Phrase arguments end in two links, glText and glText1. p1 and p5 share the second link,
        // out.
        addPhrase("p1", n1, "run out of", "用完", "run", "out");
        addPhrase("p2", n2, "run away", "逃跑", "run", "");
        addPhrase("p3", n3, "in a hurry", "匆忙", "hurry", "");
        addPhrase("p4", n1, "don't worry", "别担心", "don't", "worry");
        addPhrase("p5", n2, "walk out", "走出", "walk", "out");
        // Sentence arguments end in three test points, glText1 to glText3, as the stored columns
        // checked further down confirm. s1 and s5 are the same sentence in two notes, and s6 tests
        // run in its second slot.
        addSentence("s1", n1, "I run every day.", "我每天跑步。", "run", "", "");
        addSentence("s5", n2, "I run every day.", "我每天跑步。", "run", "", "");
        addSentence("s6", n3, "Run!", "跑！", "", "run", "");
        addSentence("s2", n2, "We ran out of milk.", "我们的牛奶用完了。", "run out of", "", "");
        addSentence("s3", n3, "He said \"don't\" twice.", "他说了两次“别”。", "don't", "", "");
        addSentence("s4", n3, "She walks fast.", "她走得很快。", "walk", "fast", "");
    }
};

TEST_F(Relations, NineRelationsWithTheirLineFormats)
{
    // Each case builds an item, runs the lookup and gives the expected lines. Word lines join
    // oText, part of speech and tText by four spaces, so an empty part of speech leaves eight.
    // Phrase lines join oText and tText by four spaces, sentence lines by two. Expected lists are
    // in text order. For the word run, w1 and w2 drop out as its own text, w3 to w5 fold into one
    // runner line, and ran joins through the shared link.
    const struct {
        const char* name;
        std::function<Lists()> lookup;
        Lists expected;
    } cases[] = {
        {"word: same link in every note, itself excluded by text, duplicates folded",
            [] { TMyWord w; EXPECT_TRUE(w.Load4Word("run", wsNoteWords)); return related(w); },
            {{"ran    v.    跑(过去式)", "runner    n.    跑步者"},
                {"run away    逃跑", "run out of    用完"},
                {"I run every day.  我每天跑步。", "Run!  跑！", "We ran out of milk.  我们的牛奶用完了。"}}},
        {"word with an apostrophe",
            [] { TMyWord w; EXPECT_TRUE(w.Load4Word("don't", wsNoteWords)); return related(w); },
            {{}, {"don't worry    别担心"}, {"He said \"don't\" twice.  他说了两次“别”。"}}},
        {"phrase: words by link or text, phrases sharing a link, sentences testing a link or a linked phrase",
            [] { TMyPhrase p; EXPECT_TRUE(p.Load4Phrase("run out of")); return related(p); },
            {{"ran    v.    跑(过去式)", "run    v.    跑", "runner    n.    跑步者"},
                {"run away    逃跑", "walk out    走出"},
                {"I run every day.  我每天跑步。", "Run!  跑！", "We ran out of milk.  我们的牛奶用完了。"}}},
        {"phrase link with blanks around it is trimmed",
            [] { TMyPhrase p; p.OText = "hurry up"; p.GLText = " hurry "; p.GLText1 = "  "; return related(p); },
            {{"hurry    n.    匆忙"}, {"in a hurry    匆忙"}, {}}},
        {"phrase without links relates to nothing",
            [] { TMyPhrase p; p.OText = "by the way"; p.TText = "顺便"; return related(p); },
            {{}, {}, {}}},
        {"sentence: words of a test point, phrases by text or link, sentences sharing one; itself excluded in every note",
            [] { TMySentence s; EXPECT_TRUE(s.Load4Sentence("I run every day.")); return related(s); },
            {{"ran    v.    跑(过去式)", "run    v.    跑", "runner    n.    跑步者"},
                {"run away    逃跑", "run out of    用完"},
                {"Run!  跑！"}}},
        {"sentence with two test points; a word without part of speech",
            [] { TMySentence s; EXPECT_TRUE(s.Load4Sentence("She walks fast.")); return related(s); },
            {{"quickly        迅速地", "walk    v.    走"}, {"walk out    走出"}, {}}},
        {"sentence with quotes testing a phrase's text",
            [] { TMySentence s; EXPECT_TRUE(s.Load4Sentence("We ran out of milk.")); return related(s); },
            {{}, {"run out of    用完"}, {}}},
        {"sentence test point with blanks is not trimmed",
            [] { TMySentence s; s.OText = "x"; s.GLText1 = " run "; return related(s); },
            {{}, {}, {}}},
        {"sentence without test points relates to nothing",
            [] { TMySentence s; s.OText = "Hello."; return related(s); },
            {{}, {}, {}}},
    };
    // SCOPED_TRACE tags each failure with the case name, so one run reports every failing case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Lists got = c.lookup();
        EXPECT_EQ(got.words, c.expected.words);
        EXPECT_EQ(got.phrases, c.expected.phrases);
        EXPECT_EQ(got.sentences, c.expected.sentences);
    }
}

TEST_F(Relations, SentenceWithoutTestPointsMatchesNoStoredText)
{
    // No stand-in value: even items carrying "-1" stay unrelated.
    addWord("w-1", "N1", "minus one", "负一", "n.", "-1");
    // Items with -1 in text and links; the sentence below must still relate to none of them.
    addPhrase("p-1", "N1", "-1", "负一", "-1", "-1");
    addSentence("s-1", "N1", "It is -1.", "是负一。", "-1", "", "");
    TMySentence s;
    s.OText = "Hello.";
    // No test point is set, so the list of test-point texts is empty.
    EXPECT_EQ(s.GetGLTextContent(), QStringList());
    const Lists got = related(s);
    EXPECT_TRUE(got.words.isEmpty());
    EXPECT_TRUE(got.phrases.isEmpty());
    EXPECT_TRUE(got.sentences.isEmpty());
}

TEST_F(Relations, LoadingByTextTakesTheFirstStoredRowAndKeepsIdAndNote)
{
    TMyPhrase p;
    // The id generated at construction, kept to compare after the loads.
    const QString id = p.Id;
    // A text with no stored row fails, and the item's text stays empty.
    EXPECT_FALSE(p.Load4Phrase("nothing like this"));
    EXPECT_TRUE(p.OText.isEmpty());
    // A second run away row is added later in N3 with other values, but the load still returns the
    // values of p2, the first stored row.
    addPhrase("p9", "N3", "run away", "跑开", "away", "", 7);
    ASSERT_TRUE(p.Load4Phrase("run away"));
    EXPECT_EQ(p.TText, QStringLiteral("逃跑"));
    EXPECT_EQ(p.GLText, QStringLiteral("run"));
    EXPECT_EQ(p.Level, 1);
    // Loading copies the row's content but keeps the item's own id.
    EXPECT_EQ(p.Id, id);

    TMyWord w;
    addBankWord("lie", "躺", "v.", "");
    // wsWordBank reads the word bank rather than the note words.
    ASSERT_TRUE(w.Load4Word("lie", wsWordBank));
    EXPECT_EQ(w.GLText, QStringLiteral("lie")); // an empty bank link stands for the word itself
    // lie exists only in the bank, so the note-word lookup fails.
    EXPECT_FALSE(w.Load4Word("lie", wsNoteWords));
    // Quotes and an or-clause in the text match no row. The failed load leaves TText as the bank
    // load set it.
    EXPECT_FALSE(w.Load4Word("x' or '1'='1", wsWordBank));
    EXPECT_EQ(w.TText, QStringLiteral("躺"));

    TMySentence s;
    ASSERT_TRUE(s.Load4Sentence("He said \"don't\" twice."));
    EXPECT_EQ(s.GLText1, QStringLiteral("don't"));
    // The id is still the one generated for s, 30 characters long, not s3.
    EXPECT_EQ(s.Id.size(), 30);
}

TEST_F(Relations, NewItemTakesTheCurrentNoteOfTheNoteList)
{
    // With qryNote closed there is no current note, so a new item's NoteId is empty.
    EXPECT_TRUE(TMyWord().NoteId.isEmpty()); // list closed
    dmMain->qryNote->open();
    // Once N2 is located, items built from then on take N2 as their note and start at level 1.
    ASSERT_TRUE(dmMain->qryNote->locate("id", "N2"));
    const TMySentence s;
    EXPECT_EQ(s.NoteId, QStringLiteral("N2"));
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(TMyPhrase().NoteId, QStringLiteral("N2"));
}

TEST_F(Relations, StoringAWordUpdatesTheRowWithItsTextAndKeepsIdAndLevel)
{
    Dataset& words = *dmMain->qryNoteWord;
    words.setSql("select * from tb_noteWord where noteId = ? order by rowid", {"N1"});
    words.open();
    // Level 4 is set behind the dataset and then refreshed, so the update can be seen to keep it.
    exec("update tb_noteWord set level = 4 where id = 'w3'");
    words.refresh();

    TMyWord w;
    w.NoteId = "N1";
    w.OText = "runner";
    w.TText = "赛跑者";
    w.GLText = "race";
    w.CiXing = "n";
    // Update2DT finds runner among the open N1 rows by its text and overwrites tText, glText and
    // part of speech. The id w3 and level 4 stay.
    w.Update2DT(words);
    EXPECT_EQ(column("select id || '|' || tText || '|' || glText || '|' || ciXing || '|' || level from tb_noteWord where noteId = 'N1' and oText = 'runner'"),
        QStringList{"w3|赛跑者|race|n|4"});

    TMyWord fresh;
    fresh.NoteId = "N1";
    fresh.OText = "sprint";
    fresh.TText = "冲刺";
    fresh.Level = 9; // never written
    // No N1 row has the text sprint, so a row is appended with the item's own id and level 1.
    fresh.Update2DT(words);
    EXPECT_EQ(column("select id || '|' || oText || '|' || level from tb_noteWord where oText = 'sprint'"),
        QStringList{fresh.Id + "|sprint|1"});

    TMyWord loaded;
    // locate moves the dataset to the new row, and Load4DT reads that current row back, note and
    // level included.
    words.locate("oText", "sprint");
    ASSERT_TRUE(loaded.Load4DT(words));
    EXPECT_EQ(loaded.Id, fresh.Id);
    EXPECT_EQ(loaded.NoteId, QStringLiteral("N1"));
    EXPECT_EQ(loaded.Level, 1);
}

TEST_F(Relations, StoringPhrasesAndSentencesGoesByIdSoANewOneAlwaysAppends)
{
    Dataset& phrases = *dmMain->qryNotePhrase;
    phrases.setSql("select * from tb_notePhrase where noteId = ? order by rowid", {"N1"});
    phrases.open();
    TMyPhrase copy;
    copy.NoteId = "N1";
    copy.OText = "run out of";
    copy.TText = "耗尽";
    // copy has a fresh id, so a second row is appended although p1 already has this text.
    copy.Update2DT(phrases);
    EXPECT_EQ(count("select count(*) from tb_notePhrase where noteId = 'N1' and oText = 'run out of'"), 2);

    TMyPhrase edit;
    ASSERT_TRUE(phrases.locate("id", "p1"));
    // edit takes p1's id from the row, so storing it rewrites p1. glText run and level 1 stay.
    ASSERT_TRUE(edit.Load4DT(phrases));
    edit.OText = "run short of";
    edit.GLText1 = "short";
    edit.Update2DT(phrases);
    EXPECT_EQ(column("select oText || '|' || glText || '|' || glText1 || '|' || level from tb_notePhrase where id = 'p1'"),
        QStringList{"run short of|run|short|1"});

    Dataset& sentences = *dmMain->qryNoteSentence;
    sentences.setSql("select * from tb_noteSentence where noteId = ? order by rowid", {"N3"});
    sentences.open();
    // Level 6 is written behind the dataset and refreshed, so Load4DT reads it and the update must
    // keep it.
    exec("update tb_noteSentence set level = 6 where id = 's4'");
    sentences.refresh();
    TMySentence s;
    ASSERT_TRUE(sentences.locate("id", "s4"));
    ASSERT_TRUE(s.Load4DT(sentences));
    EXPECT_EQ(s.Level, 6);
    // Only the third test point changes; the first two come from the load.
    s.GLText3 = "walks";
    s.Update2DT(sentences);
    EXPECT_EQ(column("select glText1 || '|' || glText2 || '|' || glText3 || '|' || level from tb_noteSentence where id = 's4'"),
        QStringList{"walk|fast|walks|6"});
    TMySentence added;
    added.NoteId = "N3";
    added.OText = "She walks fast.";
    // A new sentence with the text of s4 still appends, which gives two rows.
    added.Update2DT(sentences);
    EXPECT_EQ(count("select count(*) from tb_noteSentence where oText = 'She walks fast.'"), 2);

    // A query matching no row leaves nothing to load, so Load4DT returns false. The unique_ptr
    // deletes the dataset that OpenSQL returned.
    EXPECT_FALSE(TMySentence().Load4DT(*std::unique_ptr<Dataset>(OpenSQL("select * from tb_noteSentence where id is null"))));
}

TEST_F(Relations, PastFormsAndInflectedForms)
{
    // One past-form row for run and three inflection rows. One of them belongs to walk and must
    // not show up for run.
    exec("insert into tb_past (oText, p1Text, p2Text) values ('run', 'ran', 'run')");
    exec("insert into tb_wordChange (id, otext, ctext) values ('c2', 'run', 'running'), ('c1', 'run', 'runs'), ('c3', 'walk', 'walked')");
    TMyWord w;
    w.OText = "run";
    // After a fixed label, the annex joins the word and its two past forms with two spaces.
    EXPECT_EQ(w.GetAnnexStr(), QStringLiteral("过去式与过去分词：run  ran  run"));
    // The word itself leads the changed items, followed by its forms.
    EXPECT_EQ(w.GetChangedItems(), (QStringList{"run", "running", "runs"}));
    w.OText = "fly";
    // A word with no past-form or inflection rows gives an empty annex and only itself as a
    // changed item.
    EXPECT_EQ(w.GetAnnexStr(), QString());
    EXPECT_EQ(w.GetChangedItems(), QStringList{"fly"});
}

} // namespace
