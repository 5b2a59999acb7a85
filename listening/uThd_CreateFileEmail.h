#pragma once

#include "platform/speech/SpeechMarkup.h"

#include <QList>
#include <QStringList>

// Renders a vocabulary note's dictation into an MP3 file and mails it when
// asked. The job runs on the audio worker; nobody waits for it.
namespace TThd_CreateFileEmail {
// ipath holds "tmp/"; iVoiceOption 0 both sides on the first voice, 1 English
// (DictateNoteEngVoice), 2 Chinese (DictateNoteChiVoice). noteLoop is the
// note's dictation loop for that option and dictateLines the note's dictation
// lines, which are the mail body.
void Create(bool iEmail, const QString& ifn, const QString& ipath, int iVoiceOption,
    const QList<SpeechPiece>& noteLoop, const QStringList& dictateLines);
}
