#include "listening/uThd_CreateFileEmail.h"

#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uAudioScripts.h"

void TThd_CreateFileEmail::Create(bool iEmail, const QString& ifn, const QString& ipath, int iVoiceOption,
    const QList<SpeechPiece>& noteLoop, const QStringList& dictateLines)
{
    const TIniOptions& o = *IniOptions;
    StartAudioJob(MakeAudioJob(NoteFileScript(iVoiceOption, o.DictateNoteChiVoice, o.DictateNoteEngVoice, o.DictateNoteRate, noteLoop),
        ipath, ifn, iEmail, dictateLines));
}
