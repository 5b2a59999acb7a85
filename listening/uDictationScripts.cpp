/*
 * Builds the live dictation scripts from lines and option values as lists of text and silence
 * pieces. Counts that come from settings are clamped: repeats to 0..1000, silences to the int
 * range in milliseconds. Note lines are parsed one at a time into an English and a Chinese side,
 * each switchable off with "000", and parsing stops at the first line without a digit kind.
 */
#include "listening/uDictationScripts.h"

#include "core/uIniOptions.h"

#include <algorithm>
#include <limits>

namespace {

// A repeat count comes from the configuration file and so may be any number;
// far beyond what anyone dictates, it would only build a script that does not
// fit in memory.
constexpr int MaxRepeat = 1000;

const QString Off = QStringLiteral("000");

int repeatCount(int stored)
{
    // A negative stored count gives 0 repeats, and 5000 gives 1000.
    return std::clamp(stored, 0, MaxRepeat);
}

void appendText(QList<SpeechPiece>& pieces, const QString& text)
{
    // A blank text speaks nothing; leaving it out keeps the script to what is heard.
    if (!text.trimmed().isEmpty())
        pieces.append(TextPiece(text));
}

} // namespace

SpeechPiece TextPiece(const QString& text)
{
    return SpeechPiece { SpeechPiece::Text, text, 0 };
}

SpeechPiece SilencePiece(qint64 milliseconds)
{
    // -200 becomes 0, and a product such as 3000000 * 1000 from a huge setting becomes INT_MAX
    // instead of wrapping.
    const qint64 ms = std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max());
    return SpeechPiece { SpeechPiece::Silence, QString(), int(ms) };
}

TNoteSides NoteSides(int option)
{
    switch (option) {
    case 1:
        return { true, false };
    case 2:
        return { false, true };
    default:
        return { true, true };
    }
}

int NoteVoice(int option, const TIniOptions& options)
{
    switch (option) {
    case 1:
        return options.DictateNoteEngVoice;
    case 2:
        return options.DictateNoteChiVoice;
    default:
        return 0;
    }
}

void AppendQuickLines(QList<SpeechPiece>& pieces, const QStringList& lines, int repeat, int silenceSeconds,
    bool pauseBelowOneSecond)
{
    const int times = repeatCount(repeat);
    // With the default true a zero-second pause is still queued as 0 ms; only callers passing
    // false drop pauses under one second.
    const bool pause = pauseBelowOneSecond || silenceSeconds >= 1;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        for (int i = 0; i < times; ++i) {
            pieces.append(SilencePiece(500));
            appendText(pieces, line);
            if (pause)
                pieces.append(SilencePiece(qint64(silenceSeconds) * 1000));
        }
    }
}

TSpeechScript QuickListScript(const QStringList& lines, const TIniOptions& options)
{
    TSpeechScript script;
    script.voice = options.QuickChi2EngVoice;
    script.rate = options.QuickChi2EngRate;
    script.pieces.append(TextPiece(QStringLiteral("下面开始听写!")));
    script.pieces.append(SilencePiece(1000));
    AppendQuickLines(script.pieces, lines, options.QuickChi2EngRepeat, options.QuickChi2EngSilence);
    script.pieces.append(TextPiece(QStringLiteral("听写结束!")));
    return script;
}

QString EssayText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    // Appending then removing every "\r\n" turns {"ab","c"} into "abc" and also drops breaks
    // inside a line.
    return text.remove(QStringLiteral("\r\n"));
}

TSpeechScript EssayScript(const QStringList& lines, const TIniOptions& options)
{
    TSpeechScript script;
    script.voice = options.ShortEssayVoice;
    script.rate = options.ShortEssayRate;
    script.pieces.append(SilencePiece(1000));
    // A text left blank after joining is dropped, so an empty essay is just the 1 s silence.
    appendText(script.pieces, EssayText(lines));
    return script;
}

bool AppendNoteLines(QList<SpeechPiece>& pieces, const QStringList& dictationLines, TNoteSides sides,
    const TIniOptions& options)
{
    int repeat = 0;
    int silence = 0;
    for (const QString& line : dictationLines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : line.left(equals);
        // A line without '=' gives an empty name and a null kind, which fails the digit test
        // below.
        const QChar kind = name.isEmpty() ? QChar() : name.back();
        if (kind < QLatin1Char('0') || kind > QLatin1Char('9'))
            return false;
        // For "apple1=苹果" the kind is 1, the English side "apple" and the Chinese side "苹果".
        const QString english = name.chopped(1);
        const QString chinese = line.mid(equals + 1);
        // Kind 0 or 4 to 9 on the first line keeps repeat 0, so that line adds nothing.
        switch (kind.unicode() - '0') {
        case 1:
            repeat = options.DictateNoteWordRepeat;
            silence = options.DictateNoteWordSilence;
            break;
        case 2:
            repeat = options.DictateNotePhraseRepeat;
            silence = options.DictateNotePhraseSilence;
            break;
        case 3:
            repeat = options.DictateNoteSentenceRepeat;
            silence = options.DictateNoteSentenceSilence;
            break;
        default:
            break; // other kinds keep the counts of the line before
        }
        const bool speakEnglish = sides.english && english != Off;
        const bool speakChinese = sides.chinese && chinese != Off;
        // The pause follows a line with any text, even one whose side is off.
        const bool pause = english != Off || chinese != Off;
        // The counts come from settings, so the repeat is clamped here; with both sides on, a
        // repeat runs English, 500 ms, Chinese, then the pause.
        for (int i = 0, times = repeatCount(repeat); i < times; ++i) {
            if (speakEnglish)
                appendText(pieces, english);
            if (speakChinese) {
                // The 500 ms gap is queued whenever the English side is on, even if its text was
                // blank and left out.
                if (speakEnglish)
                    pieces.append(SilencePiece(500));
                appendText(pieces, chinese);
            }
            if (pause)
                pieces.append(SilencePiece(qint64(silence) * 1000));
        }
    }
    return true;
}

TSpeechScript NoteScript(const QStringList& dictationLines, int option, const TIniOptions& options)
{
    const TNoteSides sides = NoteSides(option);
    TSpeechScript script;
    script.voice = NoteVoice(option, options);
    script.rate = options.DictateNoteRate;
    // The opening and closing words are Chinese, so with the Chinese side off (option 1) the
    // script starts directly with the lines.
    if (sides.chinese) {
        script.pieces.append(TextPiece(QStringLiteral("听写开始!")));
        script.pieces.append(SilencePiece(1000));
    }
    if (!AppendNoteLines(script.pieces, dictationLines, sides, options))
        return script;
    if (sides.chinese)
        script.pieces.append(TextPiece(QStringLiteral("听写结束!")));
    return script;
}
