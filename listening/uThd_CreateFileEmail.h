#pragma once

#include "listening/uThd_Dictation.h"

#include <QString>

// Renders a vocabulary note's dictation into an MP3 file and mails it when
// asked. The job runs on the audio worker; nobody waits for it.
namespace TThd_CreateFileEmail {
// The note's lines are read here, on the main thread. ipath is the folder
// that holds "tmp/"; iVoiceOption 0 both sides on the first voice, 1 English
// (DictateNoteEngVoice), 2 Chinese (DictateNoteChiVoice). A note that cannot
// be read, or a line whose kind is not a digit, ends the job before anything
// is rendered or mailed, without a word; false then.
bool Create(bool iEmail, const QString& iid, const QString& ifn, const QString& ipath, int iVoiceOption,
    const TDictationLinesSource& source = &LoadNoteDictationLines);
}
