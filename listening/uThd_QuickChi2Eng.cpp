/*
 * Starts a line-speaking thread whose script QuickListScript builds.
 */
#include "listening/uThd_QuickChi2Eng.h"

#include "listening/uDictationScripts.h"

TThd_QuickChi2Eng::TThd_QuickChi2Eng(bool suspend, const QStringList& iItems)
    : TLinesSpeechThread(iItems, &QuickListScript)
{
    if (!suspend)
        start();
}
