/*
 * Tests the spell-checking parts against the system's hunspell en_US dictionaries: word splitting,
 * the checker's background load, the user dictionary, the highlighter's marks, Ignore All and
 * autocorrection. Each test builds its own Dictionaries copy, gives the three paths to
 * SpellChecker::load and then either blocks in waitForLoaded or waits on the loaded signal. Only
 * after that does the checker answer. The highlighter and AutoCorrectWord take the checker and go
 * through it, so marks and corrections follow its state.
 */
#include "platform/spell/SpellAutoCorrect.h"
#include "platform/spell/SpellChecker.h"
#include "platform/spell/SpellHighlighter.h"
#include "platform/spell/SpellWords.h"

#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Debian's en_US dictionaries copied into a folder of the test's own, as the
// installation copies them into the program folder.
class Dictionaries {
public:
    // Aborts the whole test program when the system package is missing, because no test here can
    // run without both files; the copy goes into a fresh temporary folder, so an existing target
    // never blocks it.
    Dictionaries()
    {
        for (const char* name : {"en_US.aff", "en_US.dic"}) {
            const QString source = QStringLiteral("/usr/share/hunspell/") + QLatin1String(name);
            if (!QFile::copy(source, file(QLatin1String(name))))
                qFatal("hunspell-en-us is not installed: %s missing", qPrintable(source));
        }
    }
    // Every path lives in the temporary folder, which QTemporaryDir removes with its contents when
    // the object is destroyed.
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString aff() const { return file(QStringLiteral("en_US.aff")); }
    QString dic() const { return file(QStringLiteral("en_US.dic")); }
    // User.dic is created only by writeUser, so most tests pass a path to a file that does not
    // exist; the Ignore All test relies on it staying absent.
    QString user() const { return file(QStringLiteral("User.dic")); }
    // Overwrites the file with the bytes exactly as given, so a test can feed CRLF endings,
    // padding spaces and blank lines.
    void writeUser(const QByteArray& content) const
    {
        QFile f(user());
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QTemporaryDir dir;
};

// Turns the spans back into substrings so the cases can be written as plain word lists.
QStringList words(const QString& text)
{
    QStringList result;
    for (const SpellWords::Span& s : SpellWords::checkable(text))
        result.append(text.mid(s.start, s.length));
    return result;
}

// The marks the highlighter put on a block, as (start, length) pairs.
QList<QPair<int, int>> marks(const QTextBlock& block)
{
    QList<QPair<int, int>> result;
    // The highlighter's marks are layout formats, not character formats of the text, so they are
    // read from the block's layout; other underline styles are ignored.
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            result.append({r.start, r.length});
    }
    return result;
}

} // namespace

// The cases pin the splitting rules: straight and typographic apostrophes inside a word stay in
// it, quotes around it drop, tokens with digits such as "F2" and "mp3" are skipped, hyphens and
// dots split, accented letters are kept, and non-Latin text and U+FFFC act as separators.
TEST(SpellWords, SplitsLatinWordsAndSkipsEverythingElse)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"Don't stop", {"Don't", "stop"}},
        {QStringLiteral("it’s fine"), {QStringLiteral("it’s"), "fine"}},
        {"'quoted' words", {"quoted", "words"}},
        {QStringLiteral("中文word混合"), {"word"}},
        {"press F2 or mp3 now", {"press", "or", "now"}},
        {"well-known e.g.", {"well", "known", "e", "g"}},
        {QStringLiteral("café naïve"), {QStringLiteral("café"), QStringLiteral("naïve")}},
        {QString(QChar(0xFFFC)) + "pic" + QChar(0xFFFC), {"pic"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(words(c.text), c.expected) << c.text.toStdString();
}

TEST(SpellChecker, ChecksAndSuggestsWithDebianDictionaries)
{
    Dictionaries dict;
    SpellChecker checker;
    checker.load(dict.aff(), dict.dic(), dict.user());
    // waitForLoaded blocks until the background load ends and returns whether it succeeded.
    ASSERT_TRUE(checker.waitForLoaded()) << checker.errorString().toStdString();
    EXPECT_FALSE(checker.isMisspelled("the"));
    EXPECT_FALSE(checker.isMisspelled("Don't"));
    EXPECT_FALSE(checker.isMisspelled(QStringLiteral("it’s"))); // typographic apostrophe
    EXPECT_TRUE(checker.isMisspelled("teh"));
    EXPECT_TRUE(checker.suggestions("teh").contains("the"));
    EXPECT_TRUE(checker.isMisspelled("qzxqzxqzxq"));
    // A word with no suggestions yields an empty list rather than failing.
    EXPECT_TRUE(checker.suggestions("qzxqzxqzxq").isEmpty());
}

TEST(SpellChecker, UserDictionaryWordsAreAccepted)
{
    Dictionaries dict;
    // Each line is taken trimmed, whatever its line ending or spaces, and blank lines add nothing.
    dict.writeUser("Tolvarn\r\n  qzxqzxqzxq \n\n");
    SpellChecker checker;
    checker.load(dict.aff(), dict.dic(), dict.user());
    ASSERT_TRUE(checker.waitForLoaded());
    EXPECT_FALSE(checker.isMisspelled("Tolvarn"));
    EXPECT_FALSE(checker.isMisspelled("qzxqzxqzxq"));
    EXPECT_TRUE(checker.isMisspelled("teh"));
}

TEST(SpellChecker, MissingDictionaryFailsWithItsPath)
{
    Dictionaries dict;
    // Only the .dic is removed, so the error must name that file's own path.
    QFile::remove(dict.dic());
    SpellChecker checker;
    QSignalSpy spy(&checker, &SpellChecker::loaded);
    checker.load(dict.aff(), dict.dic(), dict.user());
    EXPECT_FALSE(checker.waitForLoaded());
    EXPECT_EQ(checker.status(), SpellChecker::Status::Failed);
    EXPECT_TRUE(checker.errorString().contains(dict.dic())) << checker.errorString().toStdString();
    ASSERT_EQ(spy.count(), 1);
    // loaded is emitted exactly once, with false as its argument.
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    // A failed checker behaves like one still loading: nothing is reported as misspelled.
    EXPECT_FALSE(checker.isMisspelled("teh"));
}

TEST(SpellChecker, NothingIsMisspelledWhileLoading)
{
    Dictionaries dict;
    SpellChecker checker;
    QSignalSpy spy(&checker, &SpellChecker::loaded);
    checker.load(dict.aff(), dict.dic(), dict.user());
    // The result is taken over on the owner's thread only.
    EXPECT_EQ(checker.status(), SpellChecker::Status::Loading);
    EXPECT_FALSE(checker.isMisspelled("teh"));
    EXPECT_TRUE(checker.suggestions("teh").isEmpty());
    // QSignalSpy::wait runs the event loop, which lets the result reach this thread.
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(checker.isMisspelled("teh"));
}

// The text places "teh" at offset 6 (length 3) and "qzxqzxqzxq" at 16 (length 10), after "和" at
// 14, which is not checked; this is where the expected marks come from.
TEST(SpellHighlighter, MarksLiveWithoutTouchingTheDocument)
{
    Dictionaries dict;
    SpellChecker checker;
    QTextDocument doc;
    doc.documentLayout(); // as in an editor: changes reach the highlighter through the layout
    QTextCursor(&doc).insertText(QStringLiteral("I saw teh cat 和 qzxqzxqzxq."));
    doc.clearUndoRedoStacks();
    doc.setModified(false);
    // Snapshot taken before highlighting, to prove the marks leave the text, its formats and the
    // undo stack untouched.
    const QString html = doc.toHtml();

    checker.load(dict.aff(), dict.dic(), dict.user());
    // Created before the dictionaries arrive: it must rehighlight on its own once loaded is
    // emitted.
    auto* highlighter = new SpellHighlighter(&checker, &doc);
    // Created while loading: marks come with the dictionaries.
    EXPECT_TRUE(marks(doc.firstBlock()).isEmpty());
    QSignalSpy spy(&checker, &SpellChecker::loaded);
    ASSERT_TRUE(spy.wait(10000));

    const QList<QPair<int, int>> expected = {{6, 3}, {16, 10}};
    EXPECT_EQ(marks(doc.firstBlock()), expected);
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_EQ(doc.toHtml(), html);

    // Position 9 is the end of "teh" and still counts as on the word, so a cursor placed right
    // after a word finds it.
    const SpellWords::Span at = highlighter->misspelledWordAt(9); // just after "teh"
    EXPECT_EQ(at.start, 6);
    EXPECT_EQ(at.length, 3);
    EXPECT_TRUE(highlighter->misspelledWordAt(3).isEmpty()); // inside "saw"
    EXPECT_TRUE(highlighter->misspelledWordAt(14).isEmpty()); // on the Chinese text

    // Typing re-checks the changed block.
    QTextCursor c(&doc);
    c.setPosition(6);
    c.setPosition(9, QTextCursor::KeepAnchor);
    // Replacing 6..9 with "the" changes the block, and the highlighter re-checks it through the
    // layout without a rehighlight call.
    c.insertText("the");
    EXPECT_EQ(marks(doc.firstBlock()), (QList<QPair<int, int>>{{16, 10}}));

    delete highlighter;
    // Destroying the highlighter clears its marks from the layout.
    EXPECT_TRUE(marks(doc.firstBlock()).isEmpty());
}

// "Tolvarn and teh Tolvarn" gives marks at 0, 12 and 16; after Ignore All only "teh" at (12, 3)
// remains, and the highlighter updates without another rehighlight call.
TEST(SpellChecker, IgnoreAllLiftsTheMarksOfThatWord)
{
    Dictionaries dict;
    SpellChecker checker;
    checker.load(dict.aff(), dict.dic(), dict.user());
    ASSERT_TRUE(checker.waitForLoaded());
    QTextDocument doc;
    doc.documentLayout();
    QTextCursor(&doc).insertText(QStringLiteral("Tolvarn and teh Tolvarn"));
    SpellHighlighter highlighter(&checker, &doc);
    highlighter.rehighlight();
    ASSERT_EQ(marks(doc.firstBlock()).size(), 3);
    checker.ignoreAll(QStringLiteral("Tolvarn"));
    EXPECT_FALSE(checker.isMisspelled(QStringLiteral("Tolvarn")));
    EXPECT_TRUE(checker.isMisspelled(QStringLiteral("teh")));
    EXPECT_EQ(marks(doc.firstBlock()), (QList<QPair<int, int>>{{12, 3}}));
    // Nothing is written: the user's dictionary stays as it was.
    EXPECT_FALSE(QFile::exists(dict.user()));
}

// The cases cover the Caps Lock pattern, two leading capitals and a single suggestion, which are
// corrected, and many suggestions, no suggestion, correct words and all-capital words, which are
// left as typed.
TEST(SpellAutoCorrect, CorrectsOnlyWhatIsSureAndSpelledRight)
{
    Dictionaries dict;
    SpellChecker checker;
    checker.load(dict.aff(), dict.dic(), dict.user());
    ASSERT_TRUE(checker.waitForLoaded());
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"tHIS", "This"}, // Caps Lock was on
        {"TWo", "Two"}, // two initial capitals
        {"freind", "friend"}, // the one suggestion
        {"goverment", "government"},
        {"teh", "teh"}, // many suggestions: left to the pupil
        {"qzxqzxqzxq", "qzxqzxqzxq"}, // none
        {"the", "the"},
        {"NASA", "NASA"},
        {"TV", "TV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoCorrectWord(checker, QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
    // Never given dictionaries, so autocorrection must return the word unchanged.
    SpellChecker loading; // nothing while the dictionaries are not there
    EXPECT_EQ(AutoCorrectWord(loading, QStringLiteral("freind")), QStringLiteral("freind"));
}
