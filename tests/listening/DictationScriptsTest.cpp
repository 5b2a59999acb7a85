/*
 * Table-driven checks of the speech scripts built from dictation lines: quick lists, essays and
 * notes. Each case builds a TSpeechScript from lines and TIniOptions, and describe flattens its
 * pieces into one string such as "text|500ms|text". That string is compared with the expected one.
 * Voice and rate are checked apart from the pieces. noteOptions gives the word, phrase and
 * sentence kinds different repeat and pause counts, so a line read as the wrong kind shows up in
 * the expected string.
 */
#include "listening/uDictationScripts.h"
#include "core/uIniOptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// "text|500ms|text": the pieces as a reader of the table sees them.
QString describe(const QList<SpeechPiece>& pieces)
{
    QStringList parts;
    // A silence prints as its length with an "ms" suffix and a text prints exactly as held, so
    // leading spaces and markup in a text stay visible in the expected string.
    for (const SpeechPiece& piece : pieces)
        parts << (piece.kind == SpeechPiece::Silence ? QStringLiteral("%1ms").arg(piece.milliseconds) : piece.text);
    return parts.join(QLatin1Char('|'));
}

// Repeats 2/1/1 and pauses 4/2/5 seconds for word, phrase and sentence are all different, so each
// kind leaves its own trace. For example, a word line gives two rounds with 4000ms after each.
TIniOptions noteOptions()
{
    TIniOptions options;
    options.DictateNoteRate = -2;
    options.DictateNoteChiVoice = 3;
    options.DictateNoteEngVoice = 4;
    options.DictateNoteWordRepeat = 2;
    options.DictateNoteWordSilence = 4;
    options.DictateNotePhraseRepeat = 1;
    options.DictateNotePhraseSilence = 2;
    options.DictateNoteSentenceRepeat = 1;
    options.DictateNoteSentenceSilence = 5;
    return options;
}

} // namespace

// Every expected script opens with the opening text and 1000ms and ends with the closing text.
// Each round of a line is 500ms, the line, then silence × 1000 ms. With repeat 2 and silence 3, a
// line gives 500ms|line|3000ms twice.
TEST(QuickListScript, SpeaksEachLineThatIsNotBlankRepeatedWithItsPauses)
{
    struct Case {
        const char* name;
        QStringList lines;
        int repeat;
        int silence;
        QString expected;
    };
    // Only empty or whitespace lines are dropped, and kept lines keep their outer spaces. A repeat
    // of 0 or below leaves just the opening and closing. A negative pause is queued as 0ms rather
    // than left out.
    const Case cases[] = {
        { "blank lines only", { QString(), QStringLiteral("   "), QStringLiteral("\t") }, 2, 3,
            QStringLiteral("下面开始听写!|1000ms|听写结束!") },
        { "no lines", {}, 2, 3, QStringLiteral("下面开始听写!|1000ms|听写结束!") },
        { "repeat 0", { QStringLiteral("苹果"), QStringLiteral("香蕉") }, 0, 3, QStringLiteral("下面开始听写!|1000ms|听写结束!") },
        { "lines as typed, blank skipped", { QStringLiteral(" 苹果 "), QString(), QStringLiteral("香蕉") }, 2, 3,
            QStringLiteral("下面开始听写!|1000ms|500ms| 苹果 |3000ms|500ms| 苹果 |3000ms|500ms|香蕉|3000ms|500ms|香蕉|3000ms|听写结束!") },
        { "pause 0 still queued", { QStringLiteral("苹果") }, 1, 0, QStringLiteral("下面开始听写!|1000ms|500ms|苹果|0ms|听写结束!") },
        { "negative pause counts as 0", { QStringLiteral("苹果") }, 1, -4, QStringLiteral("下面开始听写!|1000ms|500ms|苹果|0ms|听写结束!") },
        { "negative repeat speaks no line", { QStringLiteral("苹果") }, -1, 3, QStringLiteral("下面开始听写!|1000ms|听写结束!") },
        { "markup in the text stays text", { QStringLiteral("<SILENCE MSEC=\"9\"/> & <b>") }, 1, 1,
            QStringLiteral("下面开始听写!|1000ms|500ms|<SILENCE MSEC=\"9\"/> & <b>|1000ms|听写结束!") },
    };
    // A fresh TIniOptions per case, so only repeat and silence differ from the defaults.
    for (const Case& c : cases) {
        TIniOptions options;
        options.QuickChi2EngRepeat = c.repeat;
        options.QuickChi2EngSilence = c.silence;
        EXPECT_EQ(describe(QuickListScript(c.lines, options).pieces), c.expected) << c.name;
    }
}

TEST(QuickListScript, TakesItsVoiceAndRateAndLeavesSubSecondPausesOutOnlyWhenAsked)
{
    TIniOptions options;
    options.QuickChi2EngVoice = 5;
    options.QuickChi2EngRate = -3;
    const TSpeechScript script = QuickListScript({}, options);
    EXPECT_EQ(script.voice, 5);
    EXPECT_EQ(script.rate, -3);

    QList<SpeechPiece> pieces;
    // With the last argument false and a pause of 0, no pause follows a line at all, where
    // QuickListScript queues 0ms; a pause of 2 still adds 2000ms.
    AppendQuickLines(pieces, { QStringLiteral("a"), QStringLiteral("b") }, 1, 0, false);
    EXPECT_EQ(describe(pieces), QStringLiteral("500ms|a|500ms|b"));
    pieces.clear();
    AppendQuickLines(pieces, { QStringLiteral("a") }, 1, 2, false);
    EXPECT_EQ(describe(pieces), QStringLiteral("500ms|a|2000ms"));
}

TEST(EssayScript, RunsTheLinesTogetherAfterOneSecond)
{
    struct Case {
        QStringList lines;
        QString expected;
    };
    // The lines are joined with no separator ("It is fine.We go out."). Blank lines add nothing,
    // and no opening or closing text is queued, so an empty list leaves only the 1000 ms pause.
    const Case cases[] = {
        { { QStringLiteral("It is fine."), QStringLiteral("We go out.") }, QStringLiteral("1000ms|It is fine.We go out.") },
        { { QStringLiteral("One line") }, QStringLiteral("1000ms|One line") },
        { {}, QStringLiteral("1000ms") },
        { { QString(), QStringLiteral("  ") }, QStringLiteral("1000ms") },
        { { QStringLiteral("a < b & c") }, QStringLiteral("1000ms|a < b & c") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(EssayScript(c.lines, TIniOptions()).pieces), c.expected) << c.lines.join(QLatin1Char('/')).toStdString();

    TIniOptions options;
    options.ShortEssayVoice = 4;
    options.ShortEssayRate = 2;
    const TSpeechScript script = EssayScript({ QStringLiteral("x") }, options);
    EXPECT_EQ(script.voice, 4);
    EXPECT_EQ(script.rate, 2);
}

TEST(NoteScript, SpeaksTheSidesOfTheOptionWithTheRepeatsAndPausesOfEachKind)
{
    const QString open = QStringLiteral("听写开始!|1000ms|");
    const QString close = QStringLiteral("|听写结束!");
    struct Case {
        const char* name;
        int option;
        QStringList lines;
        QString expected;
    };
    // A line is English, a kind digit and Chinese, split at the first =. With option 0, apple1=苹果
    // is a word, spoken twice as apple|500ms|苹果|4000ms. Option 1 drops the opening, closing and
    // Chinese side, and option 2 drops the English side. A side of 000 is not spoken, and its 500
    // ms goes with it. A first line whose digit is outside 1–3 is not spoken at all. A kind that
    // is not a digit, or a line without =, stops the script there with no closing.
    const Case cases[] = {
        { "both sides", 0, { QStringLiteral("apple1=苹果") },
            open + QStringLiteral("apple|500ms|苹果|4000ms|apple|500ms|苹果|4000ms") + close },
        { "English only has no opening or closing", 1, { QStringLiteral("apple1=苹果") },
            QStringLiteral("apple|4000ms|apple|4000ms") },
        { "Chinese only", 2, { QStringLiteral("apple1=苹果") }, open + QStringLiteral("苹果|4000ms|苹果|4000ms") + close },
        { "both sides 000: nothing, no pause", 0, { QStringLiteral("0001=000") }, QStringLiteral("听写开始!|1000ms|听写结束!") },
        { "English 000 with option 1: pauses only", 1, { QStringLiteral("0001=苹果") }, QStringLiteral("4000ms|4000ms") },
        { "Chinese 000 with option 2: pauses only", 2, { QStringLiteral("apple1=000") }, open + QStringLiteral("4000ms|4000ms") + close },
        { "English 000, both sides: no 500 ms before Chinese", 0, { QStringLiteral("0002=看") }, open + QStringLiteral("看|2000ms") + close },
        { "kinds switch repeat and pause", 1,
            { QStringLiteral("a1=甲"), QStringLiteral("look at2=看"), QStringLiteral("Hi there.3=你好。") },
            QStringLiteral("a|4000ms|a|4000ms|look at|2000ms|Hi there.|5000ms") },
        { "other digits keep the counts of the line before", 1, { QStringLiteral("x5=叉"), QStringLiteral("a2=甲"), QStringLiteral("b7=乙") },
            QStringLiteral("a|2000ms|b|2000ms") },
        { "a kind that is not a digit ends the job at that line", 0,
            { QStringLiteral("a1=甲"), QStringLiteral("bad=坏"), QStringLiteral("c1=丙") },
            open + QStringLiteral("a|500ms|甲|4000ms|a|500ms|甲|4000ms") },
        { "split at the first =, the rest belongs to the Chinese side", 0, { QStringLiteral("x3=y=z") },
            open + QStringLiteral("x|500ms|y=z|5000ms") + close },
        { "= inside the English text after a non-digit ends the job", 0, { QStringLiteral("a=b3=c") }, QStringLiteral("听写开始!|1000ms") },
        { "a line without = ends the job", 0, { QStringLiteral("apple1") }, QStringLiteral("听写开始!|1000ms") },
        { "empty note, both sides", 0, {}, QStringLiteral("听写开始!|1000ms|听写结束!") },
        { "empty note, English only", 1, {}, QString() },
        { "option out of range counts as both sides", 3, { QStringLiteral("b2=乙") }, open + QStringLiteral("b|500ms|乙|2000ms") + close },
        { "negative option counts as both sides", -1, { QStringLiteral("b2=乙") }, open + QStringLiteral("b|500ms|乙|2000ms") + close },
        { "markup in the note stays text", 1, { QStringLiteral("<a & b>2=x") }, QStringLiteral("<a & b>|2000ms") },
    };
    const TIniOptions options = noteOptions();
    for (const Case& c : cases)
        EXPECT_EQ(describe(NoteScript(c.lines, c.option, options).pieces), c.expected) << c.name;
}

TEST(NoteScript, RepeatZeroAndNegativeSettingsSpeakNoLineAndPauseNotAtAll)
{
    TIniOptions options = noteOptions();
    options.DictateNoteWordRepeat = 0;
    EXPECT_EQ(describe(NoteScript({ QStringLiteral("a1=甲") }, 0, options).pieces), QStringLiteral("听写开始!|1000ms|听写结束!"));
    options.DictateNoteWordRepeat = -3;
    // Option 1 has no opening or closing, so with a negative repeat the script is empty.
    EXPECT_EQ(describe(NoteScript({ QStringLiteral("a1=甲") }, 1, options).pieces), QString());
    options.DictateNoteWordRepeat = 1;
    options.DictateNoteWordSilence = -2;
    // A negative pause is queued as 0ms rather than dropped.
    EXPECT_EQ(describe(NoteScript({ QStringLiteral("a1=甲") }, 1, options).pieces), QStringLiteral("a|0ms"));
    // A pause too long for the milliseconds of one piece is the longest one.
    options.DictateNoteWordSilence = 3'000'000;
    // 3,000,000 seconds would be 3,000,000,000 ms, above the int maximum of 2,147,483,647, so the
    // piece is clamped instead of wrapping round.
    EXPECT_EQ(NoteScript({ QStringLiteral("a1=甲") }, 1, options).pieces.last().milliseconds, std::numeric_limits<int>::max());
}

TEST(NoteScript, VoiceFollowsTheOptionAndRateTheSetting)
{
    const TIniOptions options = noteOptions(); // Chinese voice 3, English voice 4
    const struct {
        int option;
        int voice;
    } cases[] = { { 0, 0 }, { 1, 4 }, { 2, 3 }, { 3, 0 }, { -1, 0 } };
    for (const auto& c : cases) {
        const TSpeechScript script = NoteScript({}, c.option, options);
        EXPECT_EQ(script.voice, c.voice) << c.option;
        EXPECT_EQ(script.rate, -2);
    }
}
