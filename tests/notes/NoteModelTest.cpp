/*
 * Tests TMyNote against a database seeded by NoteFixture. The tests cover loading a note by id and
 * listing its words, phrases and sentences as print lines, dictation lines or entries, and display
 * rows. They also check storing the header through Update2DT, clearing a note's details, and the
 * level search that copies matching items of all notes into the note with id '1'. Each test seeds
 * rows through the fixture's add helpers or raw SQL, then loads or queries and compares with exact
 * expected values. Dictation tests set the IniOptions side switches before reading, since the
 * produced lines depend on them.
 */
#include "tests/notes/NoteFixture.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "notes/uCLS_Note.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <memory>

namespace {

// Adds shared seed data and a load helper on top of NoteFixture; every test starts from the
// fixture's database.
class NoteModel : public NoteFixture {
protected:
    // One note with two words stored in an order their ids do not sort in,
    // two phrases and two sentences; a second note that must not leak in.
    void addSmallNote()
    {
        addNote(QStringLiteral("N1"), QStringLiteral("第一单元"));
        addWord(QStringLiteral("z-apple"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
        addWord(QStringLiteral("a-pear"), QStringLiteral("N1"), QStringLiteral("pear"), QStringLiteral("梨"), QString(), QStringLiteral("pear"));
        addPhrase(QStringLiteral("p2"), QStringLiteral("N1"), QStringLiteral("look after"), QStringLiteral("照顾"), QStringLiteral("look"), QString());
        addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("a lot of"), QStringLiteral("许多"), QStringLiteral("lot"), QString());
        addSentence(QStringLiteral("s2"), QStringLiteral("N1"), QStringLiteral("I like apples."), QStringLiteral("我喜欢苹果。"), QStringLiteral("apple"), QString(), QString());
        // The original contains '=', the same character the print lines join on, so the expected
        // line for type 0 keeps both '=' unescaped.
        addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("It's 5=5."), QStringLiteral("五等于五。"), QString(), QString(), QString());
        addNote(QStringLiteral("N2"), QStringLiteral("第二单元"));
        addWord(QStringLiteral("w-other"), QStringLiteral("N2"), QStringLiteral("other"), QStringLiteral("别的"), QStringLiteral("adj."), QString());
    }
    // A failed LoadData only records a non-fatal failure; the note is still returned so the test
    // goes on to report what the lists hold.
    TMyNote loaded(const QString& id)
    {
        TMyNote note;
        EXPECT_TRUE(note.LoadData(id));
        return note;
    }
};

TEST_F(NoteModel, NoteWithoutItemsGivesEmptyLists)
{
    addNote(QStringLiteral("N0"), QStringLiteral("空"));
    TMyNote note = loaded(QStringLiteral("N0"));
    // Types 0, 1 and 2 are all the print modes checked elsewhere; none of them may produce lines
    // for a note with no items.
    for (int type : {0, 1, 2}) {
        EXPECT_TRUE(note.GetWordItems(type).isEmpty());
        EXPECT_TRUE(note.GetPhraseItems(type).isEmpty());
        EXPECT_TRUE(note.GetSentenceItems(type).isEmpty());
    }
    EXPECT_TRUE(note.GetDictateItems().isEmpty());
    EXPECT_TRUE(note.GetDisplayItems().isEmpty());
}

TEST_F(NoteModel, PrintLinesByTypeInStoredOrder)
{
    addSmallNote();
    const TMyNote note = loaded(QStringLiteral("N1"));
    // Type 0 gives "original=translation", 1 only the original, 2 only the translation;
    // out-of-range types 3 and -1 give empty lists, not an error.
    const struct {
        int type;
        QStringList words, phrases, sentences;
    } cases[] = {
        {0, {"apple=苹果", "pear=梨"}, {"look after=照顾", "a lot of=许多"}, {"I like apples.=我喜欢苹果。", "It's 5=5.=五等于五。"}},
        {1, {"apple", "pear"}, {"look after", "a lot of"}, {"I like apples.", "It's 5=5."}},
        {2, {"苹果", "梨"}, {"照顾", "许多"}, {"我喜欢苹果。", "五等于五。"}},
        {3, {}, {}, {}},
        {-1, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(note.GetWordItems(c.type), c.words);
        EXPECT_EQ(note.GetPhraseItems(c.type), c.phrases);
        EXPECT_EQ(note.GetSentenceItems(c.type), c.sentences);
    }
}

// Items are added sentence first, yet lines come back word, phrase, sentence, each original
// followed by its kind digit (1, 2, 3) and "=" and the translation.
TEST_F(NoteModel, DictationLinesFollowTheSideSwitches)
{
    addNote(QStringLiteral("N1"), QStringLiteral("听写"));
    addSentence(QStringLiteral("s"), QStringLiteral("N1"), QStringLiteral("Good."), QStringLiteral("好。"), QStringLiteral("good"), QString(), QString());
    addPhrase(QStringLiteral("p"), QStringLiteral("N1"), QStringLiteral("eat up"), QStringLiteral("吃光"), QStringLiteral("eat"), QString());
    addWord(QStringLiteral("w"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"));
    // Each case turns off one side switch; a hidden original becomes "000" before the digit, a
    // hidden translation becomes "000", e.g. word off gives "0001=苹果".
    const struct {
        bool* sw;
        QStringList lines;
    } cases[] = {
        {nullptr, {"apple1=苹果", "eat up2=吃光", "Good.3=好。"}},
        {&IniOptions->DictateNoteWordOText, {"0001=苹果", "eat up2=吃光", "Good.3=好。"}},
        {&IniOptions->DictateNoteWordTText, {"apple1=000", "eat up2=吃光", "Good.3=好。"}},
        {&IniOptions->DictateNotePhraseOText, {"apple1=苹果", "0002=吃光", "Good.3=好。"}},
        {&IniOptions->DictateNotePhraseTText, {"apple1=苹果", "eat up2=000", "Good.3=好。"}},
        {&IniOptions->DictateNoteSentenceOText, {"apple1=苹果", "eat up2=吃光", "0003=好。"}},
        {&IniOptions->DictateNoteSentenceTText, {"apple1=苹果", "eat up2=吃光", "Good.3=000"}},
    };
    const TMyNote note = loaded(QStringLiteral("N1"));
    for (const auto& c : cases) {
        // Sets every switch true except the one c.sw points at; with nullptr all six stay on,
        // which is the first case.
        for (bool* on : {&IniOptions->DictateNoteWordOText, &IniOptions->DictateNoteWordTText, &IniOptions->DictateNotePhraseOText,
                 &IniOptions->DictateNotePhraseTText, &IniOptions->DictateNoteSentenceOText, &IniOptions->DictateNoteSentenceTText})
            *on = on != c.sw;
        // The trace shows the expected lines so a failing case can be told apart from the others.
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(note.GetDictateItems(), c.lines);
    }
}

// Entries carry the exact texts and the two side flags, while the joined line form loses the
// difference between real and hidden text.
TEST_F(NoteModel, DictationEntriesKeepTextsThatLookLikeTheLineSyntax)
{
    addNote(QStringLiteral("N1"), QStringLiteral("听写"));
    addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("000"), QStringLiteral("零"), QString(), QString());
    addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("a=b"), QStringLiteral("甲=乙"), QString(), QString());
    addSentence(QStringLiteral("s1"), QStringLiteral("N1"), QStringLiteral("100%1 sure"), QStringLiteral("%2"), QString(), QString(), QString());
    IniOptions->DictateNoteWordOText = IniOptions->DictateNoteWordTText = true;
    IniOptions->DictateNotePhraseOText = IniOptions->DictateNotePhraseTText = true;
    IniOptions->DictateNoteSentenceOText = true;
    // Only the sentence translation is off, so the third entry has flags true, false and its line
    // ends in "000".
    IniOptions->DictateNoteSentenceTText = false;

    const QList<TDictateEntry> entries = loaded(QStringLiteral("N1")).GetDictateEntries();
    const QList<TDictateEntry> expected = {
        {nkWord, QStringLiteral("000"), QStringLiteral("零"), true, true},
        {nkPhrase, QStringLiteral("a=b"), QStringLiteral("甲=乙"), true, true},
        {nkSentence, QStringLiteral("100%1 sure"), QStringLiteral("%2"), true, false},
    };
    EXPECT_EQ(entries, expected);
    // The text form stays as it always was, ambiguity included.
    EXPECT_EQ(entries[0].Line(), QStringLiteral("0001=零"));
    // Both texts contain '=', so the line has three '=' and cannot be split back uniquely.
    EXPECT_EQ(entries[1].Line(), QStringLiteral("a=b2=甲=乙"));
    // "%1" in the original stays literal; the translation "%2" is hidden and replaced by "000", so
    // no placeholder substitution happens.
    EXPECT_EQ(entries[2].Line(), QStringLiteral("100%1 sure3=000"));
}

TEST_F(NoteModel, DisplayItemsByKind)
{
    addSmallNote();
    // Word rows put the ciXing, four spaces and the translation in the second column, so the pear
    // with no ciXing still starts with four spaces; the third column is the kind as "0", "1" or
    // "2", unlike the 1 to 3 used in dictation.
    const TNoteItems expected = {
        {QStringLiteral("apple"), QStringLiteral("n.    苹果"), QStringLiteral("0")},
        {QStringLiteral("pear"), QStringLiteral("    梨"), QStringLiteral("0")},
        {QStringLiteral("look after"), QStringLiteral("照顾"), QStringLiteral("1")},
        {QStringLiteral("a lot of"), QStringLiteral("许多"), QStringLiteral("1")},
        {QStringLiteral("I like apples."), QStringLiteral("我喜欢苹果。"), QStringLiteral("2")},
        {QStringLiteral("It's 5=5."), QStringLiteral("五等于五。"), QStringLiteral("2")},
    };
    EXPECT_EQ(loaded(QStringLiteral("N1")).GetDisplayItems(), expected);
}

TEST_F(NoteModel, LoadDataFillsTheHeaderOrLeavesAFreshNote)
{
    // Columns are id, title, pack, source, remark, riqi_c, riqi_u, leiXing; the doubled quote
    // checks that a quote in the title comes back as one.
    exec(QStringLiteral("insert into tb_note values ('N7', '标题''s', '初二', '课本', '备注', '2025-09-01', '2025-10-02', 1)"));
    TMyNote note;
    ASSERT_TRUE(note.LoadData(QStringLiteral("N7")));
    EXPECT_EQ(note.Id, QStringLiteral("N7"));
    EXPECT_EQ(note.Title, QStringLiteral("标题's"));
    EXPECT_EQ(note.Pack, QStringLiteral("初二"));
    EXPECT_EQ(note.Source, QStringLiteral("课本"));
    EXPECT_EQ(note.Remark, QStringLiteral("备注"));
    EXPECT_EQ(note.RiQi_C, QDate(2025, 9, 1));
    EXPECT_EQ(note.RiQi_U, QDate(2025, 10, 2));
    EXPECT_EQ(note.LeiXing, 1);

    // A note built without loading has a 30-character id and today's RiQi_C.
    TMyNote fresh;
    const QString id = fresh.Id;
    EXPECT_EQ(id.size(), 30);
    // An id shaped like an SQL condition matches no row, so LoadData returns false and the fresh
    // note keeps its id, date and empty title.
    EXPECT_FALSE(fresh.LoadData(QStringLiteral("' or '1'='1")));
    EXPECT_EQ(fresh.Id, id);
    EXPECT_EQ(fresh.RiQi_C, QDate::currentDate());
    EXPECT_TRUE(fresh.Title.isEmpty());
}

// The first Update2DT appends a row for the note's id, and the second finds the same row through
// the dataset and edits it rather than adding one.
TEST_F(NoteModel, Update2DTAppendsThenEditsTheSameRow)
{
    Dataset& list = *dmMain->qryNote;
    list.open();
    TMyNote note;
    // A leap-day creation date must round-trip unchanged into riqi_c.
    note.RiQi_C = QDate(2024, 2, 29);
    note.Title = QStringLiteral("新笔记");
    note.Pack = QStringLiteral("默认");
    note.Update2DT(list);
    const QString id = note.Id;
    ASSERT_EQ(count(QStringLiteral("select count(*) from tb_note where id = ?"), {id}), 1);
    EXPECT_EQ(list.text(QStringLiteral("id")), id);

    note.Title = QStringLiteral("改过的");
    note.LeiXing = 1;
    note.Update2DT(list);
    EXPECT_EQ(note.Id, id);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_note")), 2); // the reserved note and this one
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // riqi_c keeps the given date while riqi_u is stored as today's date and leiXing as the new
    // value 1.
    EXPECT_EQ(column(QStringLiteral("select title || '|' || riqi_c || '|' || riqi_u || '|' || leiXing from tb_note where id = ?"), {id}),
        QStringList{QStringLiteral("改过的|2024-02-29|%1|1").arg(today)});
    EXPECT_EQ(note.RiQi_U, QDate::currentDate()); // a fresh note's own date, not changed by storing
}

TEST_F(NoteModel, ClearDetailDataTouchesOnlyItsNote)
{
    addSmallNote();
    TMyNote note = loaded(QStringLiteral("N1"));
    // Deletes the loaded note's words, phrases and sentences; the N2 word checked below must
    // survive.
    note.ClearDetailData();
    for (const char* table : {"tb_noteWord", "tb_notePhrase", "tb_noteSentence"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where noteId = 'N1'").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord where noteId = 'N2'")), 1);
}

// Seeds six items over two notes with levels 1, 3, 5, 3, 3 and 0, and reads back what the level
// search put into note '1'.
class LevelSearch : public NoteModel {
protected:
    void SetUp() override
    {
        NoteModel::SetUp();
        addNote(QStringLiteral("N1"), QStringLiteral("一"));
        addNote(QStringLiteral("N2"), QStringLiteral("二"));
        addWord(QStringLiteral("w1"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QStringLiteral("apple"), 1);
        addWord(QStringLiteral("w2"), QStringLiteral("N2"), QStringLiteral("pear"), QStringLiteral("梨"), QStringLiteral("n."), QStringLiteral("pear"), 3);
        addWord(QStringLiteral("w3"), QStringLiteral("N2"), QStringLiteral("plum"), QStringLiteral("李子"), QString(), QString(), 5);
        addPhrase(QStringLiteral("p1"), QStringLiteral("N1"), QStringLiteral("give up"), QStringLiteral("放弃"), QStringLiteral("give"), QStringLiteral("up"), 3);
        addSentence(QStringLiteral("s1"), QStringLiteral("N2"), QStringLiteral("Don't give up."), QStringLiteral("别放弃。"), QStringLiteral("give up"), QString(), QString(), 3);
        addSentence(QStringLiteral("s2"), QStringLiteral("N1"), QStringLiteral("Hi."), QStringLiteral("你好。"), QString(), QString(), QString(), 0);
    }
    QStringList reservedRows()
    {
        // Rows are ordered words, phrases, sentences, then by rowid; only word ciXing and glText
        // are coalesced, so a missing value shows as an empty field between bars.
        return column(QStringLiteral(
            "select x from (select rowid r, 'w' || '|' || oText || '|' || tText || '|' || coalesce(ciXing,'') || '|' || coalesce(glText,'') || '|' || level x, 1 k from tb_noteWord where noteId = '1' "
            "union all select rowid, 'p' || '|' || oText || '|' || tText || '|' || glText || '|' || glText1 || '|' || level, 2 from tb_notePhrase where noteId = '1' "
            "union all select rowid, 's' || '|' || oText || '|' || tText || '|' || glText1 || '|' || level, 3 from tb_noteSentence where noteId = '1') order by k, r"));
    }
    QStringList reservedIds()
    {
        return column(QStringLiteral("select id from tb_noteWord where noteId = '1' union all select id from tb_notePhrase where noteId = '1' "
                                     "union all select id from tb_noteSentence where noteId = '1'"));
    }
};

// ">" 2 copies the four items at levels 3, 5, 3, 3; "=" 3 copies three; "<" 1 only the level-0
// sentence; ">" 100 none.
TEST_F(LevelSearch, CopiesMatchingItemsOfAllNotesByOperator)
{
    const struct {
        QString op;
        int level;
        QStringList rows;
    } cases[] = {
        {">", 2, {"w|pear|梨|n.|pear|3", "w|plum|李子|||5", "p|give up|放弃|give|up|3", "s|Don't give up.|别放弃。|give up|3"}},
        {"=", 3, {"w|pear|梨|n.|pear|3", "p|give up|放弃|give|up|3", "s|Don't give up.|别放弃。|give up|3"}},
        {"<", 1, {"s|Hi.|你好。||0"}},
        {">", 100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.op + QString::number(c.level)).toStdString());
        const auto op = TMyNote::LevelOpFromText(c.op);
        ASSERT_TRUE(op);
        // The return value is the number copied, and each run replaces earlier copies, so note '1'
        // holds exactly the current case's rows.
        EXPECT_EQ(TMyNote::RunLevelSearch(*op, c.level), c.rows.size());
        EXPECT_EQ(reservedRows(), c.rows);
    }
    // The sources are untouched.
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteWord where noteId <> '1'")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tb_noteSentence where noteId <> '1'")), 2);
}

// Running the same search twice still leaves three copies, none reusing an id of the first run,
// each 30 characters long.
TEST_F(LevelSearch, SecondRunReplacesTheFirstWithNewIds)
{
    TMyNote::RunLevelSearch(TLevelOp::Equal, 3);
    const QStringList first = reservedIds();
    ASSERT_EQ(first.size(), 3);
    TMyNote::RunLevelSearch(TLevelOp::Equal, 3);
    const QStringList second = reservedIds();
    ASSERT_EQ(second.size(), 3);
    for (const QString& id : second) {
        EXPECT_FALSE(first.contains(id));
        EXPECT_EQ(id.size(), 30);
    }
}

TEST_F(LevelSearch, OnlyTheThreeOperatorsAreAccepted)
{
    // Anything but the bare ">", "=" or "<" gives a value that tests false, including padded text,
    // "<>" and operators with trailing characters.
    for (const char* text : {">=", "", " >", "1=1 or level", "<>", ">;"})
        EXPECT_FALSE(TMyNote::LevelOpFromText(QString::fromLatin1(text))) << text;
}

// With note '1' deleted, the search recreates it with the pack shown below before copying the
// single level-5 word.
TEST_F(LevelSearch, MissingReservedNoteIsCreatedInTheDefaultPack)
{
    exec(QStringLiteral("delete from tb_note where id = '1'"));
    EXPECT_EQ(TMyNote::RunLevelSearch(TLevelOp::Greater, 4), 1);
    EXPECT_EQ(column(QStringLiteral("select pack from tb_note where id = '1'")), QStringList{QStringLiteral("默认")});
    EXPECT_EQ(reservedRows(), QStringList{QStringLiteral("w|plum|李子|||5")});
}

TEST_F(LevelSearch, FailureLeavesTheReservedNoteAsItWas)
{
    // Starts from four copied items so the test can tell whether a failed run removed them.
    TMyNote::RunLevelSearch(TLevelOp::Greater, 2);
    const QStringList before = reservedRows();
    ASSERT_EQ(before.size(), 4);
    // The last table refuses copies: words and phrases were already copied
    // within the same run.
    exec(QStringLiteral("create trigger refuse before insert on tb_noteSentence when new.noteId = '1' "
                        "begin select raise(abort, 'disk full'); end"));
    // Level above 0 would match five items; the trigger aborts on the sentence insert after words
    // and phrases were copied, and DbError escapes.
    EXPECT_THROW(TMyNote::RunLevelSearch(TLevelOp::Greater, 0), DbError);
    // The earlier copies are back and the partial new ones gone, so the removal and the copies
    // were undone together.
    EXPECT_EQ(reservedRows(), before);
    // No transaction may stay open after the throw, or later statements on the connection would
    // join it.
    EXPECT_FALSE(dmMain->conMain.inTransaction());
}

} // namespace
