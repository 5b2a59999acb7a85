#pragma once

#include "listening/uSpeechScript.h"

#include <QStringList>

class TIniOptions;

// The scripts of the live jobs, built from the lines and the settings at the
// moment of the call. Pure: nothing is spoken and nothing is read but the
// arguments, so the audio-file jobs build the same pieces for their files.

// The sides of a note spoken for the note manager's display option
// (0 both, 1 English only, 2 Chinese only; any other value counts as 0).
struct TNoteSides {
    bool english = true;
    bool chinese = true;
};
TNoteSides NoteSides(int option);
// The stored voice index of a note job: the first voice for both sides, the
// English voice for English only, the Chinese voice for Chinese only.
int NoteVoice(int option, const TIniOptions& options);

// Quick Chinese-to-English list: "下面开始听写!", 1 s, then every line that is
// not blank, as typed, QuickChi2EngRepeat times (500 ms, the line, the pause of
// QuickChi2EngSilence seconds), then "听写结束!".
TSpeechScript QuickListScript(const QStringList& lines, const TIniOptions& options);
// The body of a quick list alone. With pauseBelowOneSecond false, a pause of
// less than one second is left out instead of queued as 0 ms.
void AppendQuickLines(QList<SpeechPiece>& pieces, const QStringList& lines, int repeat, int silenceSeconds,
    bool pauseBelowOneSecond = true);

// Essay: the lines run together as one text (no separator), after 1 s.
TSpeechScript EssayScript(const QStringList& lines, const TIniOptions& options);
QString EssayText(const QStringList& lines);

// Note dictation from its dictation lines ("english<kind digit>=chinese",
// "000" for a side switched off): with the Chinese side on, "听写开始!" and
// 1 s before and "听写结束!" after the lines. A line whose kind is not a
// digit ends the script there, without the closing.
TSpeechScript NoteScript(const QStringList& dictationLines, int option, const TIniOptions& options);
// The note lines alone. Returns false when a line's kind is not a digit: the
// pieces of the lines before it are appended, and the job ends at that line.
bool AppendNoteLines(QList<SpeechPiece>& pieces, const QStringList& dictationLines, TNoteSides sides,
    const TIniOptions& options);

// Script pieces.
SpeechPiece TextPiece(const QString& text);
// Negative lengths count as 0.
SpeechPiece SilencePiece(qint64 milliseconds);
