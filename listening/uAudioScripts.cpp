/*
 * Builds the speech scripts that audio jobs render to files, as plain lists of text and silence
 * pieces; nothing here speaks or reads settings.
 */
#include "listening/uAudioScripts.h"

namespace {

SpeechPiece text(const QString& t)
{
    return SpeechPiece{SpeechPiece::Text, t, 0};
}

SpeechPiece silence(int milliseconds)
{
    return SpeechPiece{SpeechPiece::Silence, QString(), milliseconds};
}

} // namespace

QString JoinEssayLines(const QStringList& items)
{
    QString joined;
    for (const QString& line : items)
        joined += line + QStringLiteral("\r\n");
    // Each line gets a "\r\n" and then every "\r\n" is removed, so {"ab","c"} gives "abc", and
    // breaks inside a line go as well.
    return joined.remove(QStringLiteral("\r\n"));
}

TSpeechScript QuickChi2EngFileScript(const QStringList& items, int voice, int rate, int repeat, int silenceSeconds)
{
    TSpeechScript script{voice, rate, {text(QStringLiteral("下面开始听写")), silence(1000)}};
    for (const QString& line : items) {
        if (line.trimmed().isEmpty())
            continue;
        // The repeat count is used as given: zero or a negative count adds nothing for the line.
        for (int i = 0; i < repeat; ++i) {
            script.pieces.append(silence(500));
            script.pieces.append(text(line));
            if (silenceSeconds >= 1)
                script.pieces.append(silence(silenceSeconds * 1000));
        }
    }
    script.pieces.append(text(QStringLiteral("听写结束!")));
    return script;
}

TSpeechScript ShortEssayFileScript(const QStringList& items, int voice, int rate)
{
    return TSpeechScript{voice, rate, {silence(1000), text(JoinEssayLines(items))}};
}

TSpeechScript NoteFileScript(int voiceOption, int chiVoice, int engVoice, int rate, const QList<SpeechPiece>& noteLoop)
{
    const bool english = voiceOption == 0 || voiceOption == 1;
    const bool chinese = voiceOption == 0 || voiceOption == 2;
    TSpeechScript script;
    // Option 0 speaks on voice 0; any option other than 0, 1 or 2 also gives voice 0 and, as
    // neither side is on, no opening or closing words.
    script.voice = voiceOption == 1 ? engVoice : voiceOption == 2 ? chiVoice : 0;
    script.rate = rate;
    if (chinese)
        script.pieces.append(text(QStringLiteral("下面开始听写!")));
    else if (english)
        script.pieces.append(text(QStringLiteral("Let us start!")));
    script.pieces.append(silence(1000));
    script.pieces.append(noteLoop);
    if (chinese)
        script.pieces.append(text(QStringLiteral("听写结束!")));
    else if (english)
        script.pieces.append(text(QStringLiteral("That is all,the dictation is over!")));
    return script;
}
