/*
 * Queues an audio job for a quick dictation list, with AppPath as the job's folder and the
 * quick-dictation voice, rate, repeat count and silence read at the time of the call.
 */
#include "listening/uThd_QuickChi2EngEmail.h"

#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "listening/uAudioJob.h"
#include "listening/uAudioScripts.h"

void TThd_QuickChi2EngEmail::Create(bool iEmail, const QString& ifn, const QStringList& iItems)
{
    const TIniOptions& o = *IniOptions;
    StartAudioJob(MakeAudioJob(
        QuickChi2EngFileScript(iItems, o.QuickChi2EngVoice, o.QuickChi2EngRate, o.QuickChi2EngRepeat, o.QuickChi2EngSilence),
        AppPath, ifn, iEmail, iItems));
}
