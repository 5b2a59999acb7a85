/*
 * Tests TNoteEditStore against a real database prepared by NoteFixture. The cases cover storing
 * words, phrases and sentences into note N1, refusing incomplete entries, rolling back a failed
 * word store, batch level changes and copying selections between notes. SetUp seeds two notes and
 * a two-word BasicWordList, builds the store over three Dataset queries and loads N1. Every test
 * therefore starts with those queries open on that note. Assertions read the tables back with SQL
 * through the fixture's column and count helpers. They compare the result with the queries and
 * with BasicWordList, which the store is expected to keep in step with the tables.
 */
#include "tests/notes/NoteFixture.h"

#include "core/uDMMain.h"
#include "notes/uNoteEditStore.h"
#include "platform/db/Dataset.h"

namespace {

// Holds the three Dataset queries the store is built over as members, so tests can inspect their
// row counts, ticks and current row after each store call.
class NoteEditStore : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        // BasicWordList is not reset by the store, and TearDown clears it, so each test starts
        // from this known two-word list.
        BasicWordList = {QStringLiteral("apple"), QStringLiteral("map")};
        addNote(QStringLiteral("N1"), QStringLiteral("第一单元"));
        addNote(QStringLiteral("N2"), QStringLiteral("第二单元"));
        // The notes must exist before LoadData; tests that add rows afterwards call LoadData again
        // so the queries include them.
        store = std::make_unique<TNoteEditStore>(words, phrases, sentences);
        store->LoadData(QStringLiteral("N1"));
    }
    void TearDown() override
    {
        // The store is released first, while the Datasets it was constructed with are still open;
        // the fixture's own teardown runs last.
        store.reset();
        words.close();
        phrases.close();
        sentences.close();
        BasicWordList.clear();
        NoteFixture::TearDown();
    }
    // "id|oText|tText|ciXing|glText|level" of a note's words in stored order.
    QStringList noteWords(const QString& noteId)
    {
        // Ordering by rowid gives insertion order, so a row updated in place keeps its position
        // and a newly inserted row appears last.
        return column(QStringLiteral("select id||'|'||oText||'|'||tText||'|'||ciXing||'|'||glText||'|'||level "
                                     "from tb_noteWord where noteId=? order by rowid"),
            {noteId});
    }
    // No id column is selected, so rows the store inserts into the bank can be compared without
    // knowing their generated ids.
    QStringList bank()
    {
        return column(QStringLiteral("select oText||'|'||tText||'|'||ciXing||'|'||glText from tb_word order by rowid"));
    }

    Dataset words, phrases, sentences;
    std::unique_ptr<TNoteEditStore> store;
};

TEST_F(NoteEditStore, StoreWordTable)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."),
        QStringLiteral("apple"), 4);
    addBankWord(QStringLiteral("apple"), QStringLiteral("苹果（库）"), QStringLiteral("n."), QStringLiteral("apple"));
    // Reloaded so the store's word query already holds w1 before the first case runs.
    store->LoadData(QStringLiteral("N1"));

    // The cases run in order against the state left by the previous ones, so each expected list
    // repeats the rows of the cases before it.
    struct Case {
        const char* name;
        TWordInput input;
        QStringList note; // without the ids of new rows
        QStringList bankRows;
        QStringList basic;
    };
    // First case: " apple " is trimmed and matches w1, so w1 takes 苹果树/tree/n but keeps its id and
    // level 4, while the bank row keeps its own translation and ciXing and takes only the link
    // "tree".
    const Case cases[] = {
        {"existing in note and bank: note row updated, bank only takes the link",
            {QStringLiteral(" apple "), QStringLiteral("苹果树"), QStringLiteral("tree"), QStringLiteral("n")},
            {QStringLiteral("w1|apple|苹果树|n|tree|4")},
            {QStringLiteral("apple|苹果（库）|n.|tree")},
            {QStringLiteral("apple"), QStringLiteral("map")}},
        {"letter case makes a different word, new to note and bank",
            {QStringLiteral("Apple"), QStringLiteral("苹果公司"), QStringLiteral("Apple"), QStringLiteral("n.")},
            {QStringLiteral("w1|apple|苹果树|n|tree|4"), QStringLiteral("*|Apple|苹果公司|n.|Apple|1")},
            {QStringLiteral("apple|苹果（库）|n.|tree"), QStringLiteral("Apple|苹果公司|n.|Apple")},
            {QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("map")}},
        {"new word sorts into the completion list ignoring case",
            {QStringLiteral("Banana"), QStringLiteral("香蕉"), QStringLiteral("banana"), QStringLiteral("n.")},
            {QStringLiteral("w1|apple|苹果树|n|tree|4"), QStringLiteral("*|Apple|苹果公司|n.|Apple|1"),
                QStringLiteral("*|Banana|香蕉|n.|banana|1")},
            {QStringLiteral("apple|苹果（库）|n.|tree"), QStringLiteral("Apple|苹果公司|n.|Apple"),
                QStringLiteral("Banana|香蕉|n.|banana")},
            {QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("map")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->StoreWord(c.input));
        QStringList note = noteWords(QStringLiteral("N1"));
        // New rows have ids the test cannot predict, so any row other than w1 has everything
        // before its first '|' replaced by '*'; e.g. "x9|Apple|..." becomes "*|Apple|...".
        for (QString& row : note)
            if (!row.startsWith(QLatin1String("w1|")))
                row = QStringLiteral("*") + row.mid(row.indexOf(u'|'));
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(bank(), c.bankRows);
        // The completion list is expected sorted without regard to case, with new words inserted
        // in place: Banana lands between Apple and map.
        EXPECT_EQ(BasicWordList, c.basic);
        // The query shows what is stored.
        EXPECT_EQ(words.recordCount(), note.size());
    }
    // Storing into N1 must never add rows to N2.
    EXPECT_TRUE(noteWords(QStringLiteral("N2")).isEmpty());
}

TEST_F(NoteEditStore, IncompleteEntriesWriteNothing)
{
    // A whitespace-only ciXing makes the word incomplete; the phrase lacks its third field and the
    // sentence has none of its three test points, so each call returns false.
    EXPECT_FALSE(store->StoreWord({QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("apple"), QStringLiteral("  ")}));
    EXPECT_FALSE(store->StorePhrase(QStringLiteral("-1"), {QStringLiteral("look after"), QStringLiteral("照顾"), QString(), QStringLiteral("look")}));
    EXPECT_FALSE(store->StoreSentence(QStringLiteral("-1"), {QStringLiteral("Hi."), QStringLiteral("你好"), QString(), QString(), QString()}));
    // The four counts sum to zero: a refused entry writes nothing anywhere, not even a bank row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord")) + count(QStringLiteral("select count(*) from tb_notePhrase"))
            + count(QStringLiteral("select count(*) from tb_noteSentence")) + count(QStringLiteral("select count(*) from tb_word")),
        0);
    // A sentence with only its third test point is complete.
    EXPECT_TRUE(store->StoreSentence(QStringLiteral("-1"), {QStringLiteral("Hi."), QStringLiteral("你好"), QString(), QString(), QStringLiteral("hi")}));
    // glText3 joined with level gives "hi1", showing that a new sentence starts at level 1.
    EXPECT_EQ(column(QStringLiteral("select glText3||level from tb_noteSentence")), QStringList{QStringLiteral("hi1")});
}

TEST_F(NoteEditStore, PhraseAndSentenceByLoadedId)
{
    // The id "-1" asks for a new row.
    ASSERT_TRUE(store->StorePhrase(QStringLiteral("-1"), {QStringLiteral("look after"), QStringLiteral("照顾"), QStringLiteral("look"), QString()}));
    const QString id = column(QStringLiteral("select id from tb_notePhrase")).value(0);
    // The level is changed behind the store's back, then LoadData is called so the edit below
    // starts from the stored level 3.
    exec(QStringLiteral("update tb_notePhrase set level=3"));
    store->LoadData(QStringLiteral("N1"));
    // Loaded for editing: the same row, its text changed too, its level kept.
    ASSERT_TRUE(store->StorePhrase(id, {QStringLiteral("look for"), QStringLiteral("寻找"), QStringLiteral("look"), QStringLiteral("for")}));
    // The edited row keeps its id and level 3 while all its texts are replaced.
    EXPECT_EQ(column(QStringLiteral("select id||'|'||oText||'|'||tText||'|'||glText||'|'||glText1||'|'||level from tb_notePhrase")),
        QStringList{id + QStringLiteral("|look for|寻找|look|for|3")});
    // "-1" again: a new row.
    ASSERT_TRUE(store->StorePhrase(QStringLiteral("-1"), {QStringLiteral("look for"), QStringLiteral("寻找"), QStringLiteral("look"), QString()}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_notePhrase where noteId='N1'")), 2);
    // The phrase query follows the table: two rows after the second insert.
    EXPECT_EQ(phrases.recordCount(), 2);

    ASSERT_TRUE(store->StoreSentence(QStringLiteral("-1"), {QStringLiteral("I see."), QStringLiteral("我明白"), QStringLiteral("see"), QString(), QString()}));
    const QString sid = column(QStringLiteral("select id from tb_noteSentence")).value(0);
    // glText1 is passed empty, so "see" is replaced by an empty value: an edit writes every field,
    // cleared ones included.
    ASSERT_TRUE(store->StoreSentence(sid, {QStringLiteral("I saw."), QStringLiteral("我看见了"), QString(), QStringLiteral("saw"), QString()}));
    EXPECT_EQ(column(QStringLiteral("select id||'|'||oText||'|'||glText1||'|'||glText2 from tb_noteSentence")),
        QStringList{sid + QStringLiteral("|I saw.||saw")});
}

TEST_F(NoteEditStore, FailedWordStoreRollsBackNoteAndBank)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("pear"), QStringLiteral("梨"), QStringLiteral("n."), QStringLiteral("pear"));
    store->LoadData(QStringLiteral("N1"));
    // Every insert into tb_word now aborts with the given text, so the word store fails partway
    // and the test can check that note and bank changes are both undone.
    exec(QStringLiteral("create trigger refuse before insert on tb_word begin select raise(abort, 'disk full'); end"));
    const QStringList before = noteWords(QStringLiteral("N1"));
    // A failure is expected to surface as a UserError carrying the database's abort text, not as a
    // false return.
    try {
        store->StoreWord({QStringLiteral("grape"), QStringLiteral("葡萄"), QStringLiteral("grape"), QStringLiteral("n.")});
        FAIL() << "the store should fail";
    } catch (const UserError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("保存失败"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("disk full")));
    }
    EXPECT_EQ(noteWords(QStringLiteral("N1")), before);
    EXPECT_TRUE(bank().isEmpty());
    EXPECT_EQ(BasicWordList, (QStringList{QStringLiteral("apple"), QStringLiteral("map")}));
    // The grid's query no longer shows the row the rollback took away.
    EXPECT_EQ(words.recordCount(), 1);
    EXPECT_EQ(words.state(), Dataset::Browse);
    // And the next store works.
    exec(QStringLiteral("drop trigger refuse"));
    // With the trigger dropped, the same input succeeds, proving the failed attempt left no state
    // that blocks a retry.
    EXPECT_TRUE(store->StoreWord({QStringLiteral("grape"), QStringLiteral("葡萄"), QStringLiteral("grape"), QStringLiteral("n.")}));
    EXPECT_EQ(words.recordCount(), 2);
}

TEST_F(NoteEditStore, LevelsChangeTickedRowsInTableAndQuery)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("a"), QStringLiteral("一"), QStringLiteral("n."), QStringLiteral("a"), 1);
    addWord(QStringLiteral("w2"), QStringLiteral("N1"), QStringLiteral("b"), QStringLiteral("二"), QStringLiteral("n."), QStringLiteral("b"), 2);
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("a b"), QStringLiteral("一二"), QStringLiteral("a"), QString(), 1);
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("A b."), QStringLiteral("一二。"), QStringLiteral("a"), QString(), QString(), 7);
    store->LoadData(QStringLiteral("N1"));
    // A ticked row and a current row other than the first are set up so the test can check that
    // both survive the refresh after the batch change.
    words.setTicked(QStringLiteral("w1"), true);
    words.setRecNo(1);

    const auto levels = [&] {
        return column(QStringLiteral("select id||'='||level from tb_noteWord union all select id||'='||level from tb_notePhrase "
                                     "union all select id||'='||level from tb_noteSentence order by 1"));
    };
    // A step of -1 takes w1 from 1 to 0, p1 from 1 to 0 and s1 from 7 to 6; w2, not selected,
    // stays at 2.
    store->BatchChangeLvl({{QStringLiteral("w1")}, {QStringLiteral("p1")}, {QStringLiteral("s1")}}, -1);
    EXPECT_EQ(levels(), (QStringList{QStringLiteral("p1=0"), QStringLiteral("s1=6"), QStringLiteral("w1=0"), QStringLiteral("w2=2")}));
    store->BatchChangeLvl({{QStringLiteral("w2")}, {}, {}}, 1);
    // Two +1 steps take w2 from 2 to 4.
    store->BatchChangeLvl({{QStringLiteral("w2")}, {}, {}}, 1);
    EXPECT_EQ(levels(), (QStringList{QStringLiteral("p1=0"), QStringLiteral("s1=6"), QStringLiteral("w1=0"), QStringLiteral("w2=4")}));
    // An empty selection changes no level.
    store->BatchChangeLvl({}, 1);
    EXPECT_EQ(levels().last(), QStringLiteral("w2=4"));
    // The grid's query shows the same, keeps its current row and ticks.
    EXPECT_EQ(words.valueAt(0, QStringLiteral("level")).toInt(), 0);
    EXPECT_EQ(words.valueAt(1, QStringLiteral("level")).toInt(), 4);
    EXPECT_EQ(phrases.valueAt(0, QStringLiteral("level")).toInt(), 0);
    EXPECT_EQ(words.recNo(), 1);
    EXPECT_TRUE(words.isTicked(QStringLiteral("w1")));
    // Opened again (the next editor on these queries): nothing ticked.
    store->LoadData(QStringLiteral("N1"));
    // LoadData clears the ticks left by the previous editor.
    EXPECT_TRUE(words.tickedKeys().isEmpty());
}

TEST_F(NoteEditStore, CopyTable)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("fruit"), 5);
    addWord(QStringLiteral("w2"), QStringLiteral("N1"), QStringLiteral("pear"), QStringLiteral("梨"), QStringLiteral("n."), QStringLiteral("fruit"), 5);
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("pick up"), QStringLiteral("捡起"), QStringLiteral("pick"), QStringLiteral("up"), 4);
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("Pick it up."), QStringLiteral("捡起来。"), QStringLiteral("pick"), QStringLiteral("up"), QStringLiteral("it"), 6);
    // N2 already holds a word "pear" with its own id t1 and level 3, so the copy of w2 must merge
    // into it.
    addWord(QStringLiteral("t1"), QStringLiteral("N2"), QStringLiteral("pear"), QStringLiteral("旧"), QStringLiteral("x"), QStringLiteral("old"), 3);

    // An empty selection returns false and copies nothing.
    EXPECT_FALSE(TNoteEditStore::AddSels2Note(QStringLiteral("N2"), {}));
    ASSERT_TRUE(TNoteEditStore::AddSels2Note(QStringLiteral("N2"),
        {{QStringLiteral("w1"), QStringLiteral("w2")}, {QStringLiteral("p1")}, {QStringLiteral("s1")}}));
    QStringList target = noteWords(QStringLiteral("N2"));
    ASSERT_EQ(target.size(), 2);
    // A word the target has keeps its id and level and takes the copied texts.
    EXPECT_EQ(target[0], QStringLiteral("t1|pear|梨|n.|fruit|3"));
    // A new word arrives at level 1 with a new id.
    EXPECT_TRUE(target[1].endsWith(QStringLiteral("|apple|苹果|n.|fruit|1")));
    EXPECT_FALSE(target[1].startsWith(QStringLiteral("w1|")));
    // Phrases and sentences are always copied as new rows, with their level reset to 1 (p1 had 4,
    // s1 had 6).
    EXPECT_EQ(column(QStringLiteral("select oText||'|'||glText||'|'||glText1||'|'||level from tb_notePhrase where noteId='N2'")),
        QStringList{QStringLiteral("pick up|pick|up|1")});
    EXPECT_EQ(column(QStringLiteral("select oText||'|'||glText1||glText2||glText3||'|'||level from tb_noteSentence where noteId='N2'")),
        QStringList{QStringLiteral("Pick it up.|pickupit|1")});
    // The source stays as it was.
    EXPECT_EQ(noteWords(QStringLiteral("N1")).size(), 2);

    // Into the note itself: words unchanged, phrases and sentences doubled.
    ASSERT_TRUE(TNoteEditStore::AddSels2Note(QStringLiteral("N1"), {{QStringLiteral("w1")}, {QStringLiteral("p1")}, {QStringLiteral("s1")}}));
    EXPECT_EQ(noteWords(QStringLiteral("N1")).first(), QStringLiteral("w1|apple|苹果|n.|fruit|5"));
    EXPECT_EQ(noteWords(QStringLiteral("N1")).size(), 2);
    EXPECT_EQ(column(QStringLiteral("select level from tb_notePhrase where noteId='N1' order by rowid")),
        (QStringList{QStringLiteral("4"), QStringLiteral("1")}));
    EXPECT_EQ(count(QStringLiteral("select count(distinct id) from tb_noteSentence where noteId='N1'")), 2);
}

TEST_F(NoteEditStore, CopyKeepsEarlierKindsWhenALaterOneFails)
{
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("pick up"), QStringLiteral("捡起"), QStringLiteral("pick"), QString());
    // Every phrase insert now aborts, so the copy fails after the words have been written.
    exec(QStringLiteral("create trigger refuse before insert on tb_notePhrase begin select raise(abort, 'locked'); end"));
    EXPECT_ANY_THROW(TNoteEditStore::AddSels2Note(QStringLiteral("N2"), {{QStringLiteral("w1")}, {QStringLiteral("p1")}, {}}));
    // The copied word stays in N2 even though the call threw, so each kind is expected to be
    // committed on its own.
    EXPECT_EQ(noteWords(QStringLiteral("N2")).size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_notePhrase where noteId='N2'")), 0);
}

TEST_F(NoteEditStore, WordDefaultsFromBank)
{
    addBankWord(QStringLiteral("go"), QStringLiteral("去"), QStringLiteral("v."), QString());
    addBankWord(QStringLiteral("run"), QStringLiteral("跑"), QStringLiteral("v."), QStringLiteral("run-link"));
    const auto fields = [](const TWordInput& w) { return QStringList{w.OText, w.TText, w.GLText, w.CiXing}.join(u'|'); };
    // A bank word without a link gets its own text as link; the lookup is case-sensitive, so "Go"
    // misses "go" and gets only its text and link, with empty translation and ciXing.
    EXPECT_EQ(fields(WordDefaults(QStringLiteral("go"))), QStringLiteral("go|去|go|v."));
    EXPECT_EQ(fields(WordDefaults(QStringLiteral("run"))), QStringLiteral("run|跑|run-link|v."));
    EXPECT_EQ(fields(WordDefaults(QStringLiteral("Go"))), QStringLiteral("Go||Go|"));
}

} // namespace
