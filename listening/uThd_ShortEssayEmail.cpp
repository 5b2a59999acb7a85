#include "listening/uThd_ShortEssayEmail.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uAudioScripts.h"

void TThd_ShortEssayEmail::Create(bool iEmail, const QString& ifn, const QStringList& iItems)
{
    const TIniOptions& o = *IniOptions;
    TAudioJob job;
    job.script = ShortEssayFileScript(iItems, o.ShortEssayVoice, o.ShortEssayRate);
    job.folder = AppPath;
    job.fileName = ifn;
    job.email = iEmail;
    job.mailBody = iItems;
    job.mail = MailSettingsFromOptions(o);
    job.progressVoice = o.DictateNoteChiVoice;
    StartAudioJob(std::move(job));
}
