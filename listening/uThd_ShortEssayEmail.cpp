/*
 * Queues an audio job for a short essay, with AppPath as the folder and the essay voice and rate
 * read at the time of the call.
 */
#include "listening/uThd_ShortEssayEmail.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uAudioScripts.h"

void TThd_ShortEssayEmail::Create(bool iEmail, const QString& ifn, const QStringList& iItems)
{
    StartAudioJob(MakeAudioJob(ShortEssayFileScript(iItems, IniOptions->ShortEssayVoice, IniOptions->ShortEssayRate),
        AppPath, ifn, iEmail, iItems));
}
