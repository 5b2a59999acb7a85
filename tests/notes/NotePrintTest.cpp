// A stored note reaches the document frame's note tables through the model.
#include "docexport/ufraRTFDoc.h"
#include "platform/richtext/RtDocument.h"
#include "notes/uNotePrint.h"
#include "tests/notes/NoteFixture.h"

using NotePrint = NoteFixture;

// Kind 1 yields each item's stored oText and kind 2 its tText, as the last check shows with apple
// against 苹果. A kind with no items, here sentences, gives an empty list.
TEST_F(NotePrint, StoredNoteGivesItsTitleAndLinesPerKind)
{
    addNote(QStringLiteral("N1"), QStringLiteral("第一课"));
    addWord(QStringLiteral("w"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QString());
    addPhrase(QStringLiteral("p"), QStringLiteral("N1"), QStringLiteral("eat up"), QStringLiteral("吃光"), QString(), QString());
    const TNotePrintLines english = NotePrintLines(QStringLiteral("N1"), 1);
    EXPECT_EQ(english.Title, QStringLiteral("第一课"));
    EXPECT_EQ(english.WordItems, QStringList{QStringLiteral("apple")});
    EXPECT_EQ(english.PhraseItems, QStringList{QStringLiteral("eat up")});
    EXPECT_TRUE(english.SentenceItems.isEmpty());
    EXPECT_EQ(NotePrintLines(QStringLiteral("N1"), 2).WordItems, QStringList{QStringLiteral("苹果")});
}

TEST_F(NotePrint, DisplayNotesPrintsStoredNotes)
{
    addNote(QStringLiteral("N1"), QStringLiteral("第一课"));
    addWord(QStringLiteral("w"), QStringLiteral("N1"), QStringLiteral("apple"), QStringLiteral("苹果"), QStringLiteral("n."), QString());
    // The print source is set through a static of TfraRTFDoc, so the test clears it again at its
    // end to keep it out of later tests.
    InstallNotePrintSource();
    TfraRTFDoc frame;
    frame.InitModuleLayout();
    // Layout is initialised before DisplayNotes. Only note N1 is asked for, and both its title and
    // its word must reach the plain text.
    frame.DisplayNotes({QStringLiteral("N1")}, 0);
    const QString text = frame.Document()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("第一课"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("apple"))) << text.toStdString();
    TfraRTFDoc::SetNotePrintSource({});
}
