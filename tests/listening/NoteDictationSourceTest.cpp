// The dictation job reads a stored note's lines through the note model.
#include "listening/uThd_Dictation.h"
#include "platform/error/UserError.h"
#include "tests/notes/NoteFixture.h"

using NoteDictationSource = NoteFixture;

TEST_F(NoteDictationSource, ReadsTheStoredNotesLinesInKindOrder)
{
    addNote(QStringLiteral("N1"), QStringLiteral("听写"));
    addSentence(QStringLiteral("s"), QStringLiteral("N1"), QStringLiteral("Good."), QStringLiteral("好。"), QString(), QString(), QString());
    addWord(QStringLiteral("w"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QString());
    // The word comes first though it was added after the sentence. Each line is English, the kind
    // digit (1 word, 3 sentence), = and Chinese.
    EXPECT_EQ(LoadNoteDictationLines(QStringLiteral("N1")), (QStringList{"apple1=苹果", "Good.3=好。"}));
}

TEST_F(NoteDictationSource, AMissingNoteFails)
{
    // An unknown note id throws UserError instead of giving an empty list.
    EXPECT_THROW(LoadNoteDictationLines(QStringLiteral("nope")), UserError);
}
