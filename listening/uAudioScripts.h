#pragma once

#include "listening/uSpeechScript.h"

#include <QStringList>

// The scripts the audio jobs render into a file. They differ from the live
// ones in their opening and closing words and in the pause after each line.

// Quick list: "下面开始听写", 1 s; for each line not blank, repeat times: 0.5 s,
// the line as typed, then silence seconds (only when at least 1); "听写结束!".
TSpeechScript QuickChi2EngFileScript(const QStringList& items, int voice, int rate, int repeat, int silence);

// Essay: 1 s of silence, then the lines run together as one text.
TSpeechScript ShortEssayFileScript(const QStringList& items, int voice, int rate);

// Note: the opening and closing of the sides the display option speaks
// (0 both, on the first voice; 1 English; 2 Chinese) around the note loop.
TSpeechScript NoteFileScript(int voiceOption, int chiVoice, int engVoice, int rate, const QList<SpeechPiece>& noteLoop);

// The lines joined with every line break removed, as the essay is spoken.
QString JoinEssayLines(const QStringList& items);
