#include "listening/uThd_CreateFileEmail.h"

#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uAudioScripts.h"
#include "listening/uDictationScripts.h"

bool TThd_CreateFileEmail::Create(bool iEmail, const QString& iid, const QString& ifn, const QString& ipath,
    int iVoiceOption, const TDictationLinesSource& source)
{
    QStringList lines;
    try {
        lines = source(iid);
    } catch (const std::exception& e) {
        qWarning("note audio job ended: %s", e.what());
        return false;
    }
    const TIniOptions& o = *IniOptions;
    QList<SpeechPiece> loop;
    // The rendering would break off at that line: an MP3 of the opening and
    // the first lines alone is no dictation of the note.
    if (!AppendNoteLines(loop, lines, NoteSides(iVoiceOption), o))
        return false;
    StartAudioJob(MakeAudioJob(NoteFileScript(iVoiceOption, o.DictateNoteChiVoice, o.DictateNoteEngVoice, o.DictateNoteRate, loop),
        ipath, ifn, iEmail, lines));
    return true;
}
