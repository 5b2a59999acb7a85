/*
 * Table tests for three text helpers: the silence markup parser, splitting text into Han and
 * non-Han runs, and mapping a voice rate to words per minute. Each failing case prints its input.
 */
#include "platform/speech/LanguageRuns.h"
#include "platform/speech/SpeechMarkup.h"
#include "platform/speech/SpeechRate.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builders for expected pieces: a text piece carries 0 ms, and a silence carries an empty text.
SpeechPiece text(const QString& t) { return { SpeechPiece::Text, t, 0 }; }
SpeechPiece silence(int ms) { return { SpeechPiece::Silence, QString(), ms }; }

} // namespace

TEST(SpeechMarkup, SplitsSilencesFromTextOnlyWhenTheTextBeginsWithAnAngleBracket)
{
    // Tag and attribute names match in either case and either quote style. Whitespace-only text
    // after the last silence is dropped. A millisecond count too large for int is clamped to
    // INT_MAX.
    const struct {
        QString input;
        QList<SpeechPiece> expected;
    } cases[] = {
        { QString(), {} },
        { QStringLiteral("hello"), { text(QStringLiteral("hello")) } },
        { QStringLiteral("<SILENCE MSEC=\"500\"/>"), { silence(500) } },
        { QStringLiteral("<SILENCE MSEC=\"0\"/>"), { silence(0) } },
        { QStringLiteral("<silence msec='20' />abc <SILENCE MSEC=\"7\"/>  "), { silence(20), text(QStringLiteral("abc ")), silence(7) } },
        { QStringLiteral("<SILENCE MSEC=\"3\"></SILENCE>x"), { silence(3), text(QStringLiteral("x")) } },
        // Not markup: the element is read as it stands.
        { QStringLiteral("a <SILENCE MSEC=\"5\"/>"), { text(QStringLiteral("a <SILENCE MSEC=\"5\"/>")) } },
        // Other markup is spoken as plain text.
        { QStringLiteral("<b>x</b>"), { text(QStringLiteral("<b>x</b>")) } },
        { QStringLiteral("<SILENCE MSEC=\"99999999999\"/>"), { silence(std::numeric_limits<int>::max()) } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSpeechMarkup(c.input), c.expected) << c.input.toStdString();
}

TEST(LanguageRuns, SplitsHanFromOtherLettersKeepingNeutralCharactersWithTheirRun)
{
    // Spaces, digits and punctuation join the run before them, or the next run when they come
    // first. The full-width opening bracket goes with the Han run after it, and a
    // supplementary-plane ideograph stays whole.
    const struct {
        QString input;
        QList<LanguageRun> expected;
    } cases[] = {
        { QString(), {} },
        { QStringLiteral("你好"), { { QStringLiteral("你好"), true } } },
        { QStringLiteral("听写结束!"), { { QStringLiteral("听写结束!"), true } } },
        { QStringLiteral("hello 你好, world!"), { { QStringLiteral("hello "), false }, { QStringLiteral("你好, "), true }, { QStringLiteral("world!"), false } } },
        { QStringLiteral(" 3个apple"), { { QStringLiteral(" 3个"), true }, { QStringLiteral("apple"), false } } },
        { QStringLiteral("apple（苹果）"), { { QStringLiteral("apple"), false }, { QStringLiteral("（苹果）"), true } } },
        { QStringLiteral("123 ..."), { { QStringLiteral("123 ..."), false } } },
        { QStringLiteral("a\U00020000b"), { { QStringLiteral("a"), false }, { QStringLiteral("\U00020000"), true }, { QStringLiteral("b"), false } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLanguageRuns(c.input), c.expected) << c.input.toStdString();
}

TEST(SpeechRate, MapsVoiceRateToWordsPerMinute)
{
    // Rate 0 gives 175 wpm, and rates beyond ±10 clamp to 80 and 450. In between, for example, 5
    // gives 303, -5 gives 101 and 2 gives 218.
    const struct {
        int rate;
        int wpm;
    } cases[] = { { 0, 175 }, { 5, 303 }, { -5, 101 }, { 10, 450 }, { -10, 80 }, { 2, 218 }, { 50, 450 }, { -50, 80 } };
    for (const auto& c : cases)
        EXPECT_EQ(wordsPerMinute(c.rate), c.wpm) << c.rate;
}
