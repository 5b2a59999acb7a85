/*
 * Starts a line-speaking thread whose script EssayScript builds.
 */
#include "listening/uThd_ShortEssay.h"

#include "listening/uDictationScripts.h"

TThd_ShortEssay::TThd_ShortEssay(bool suspend, const QStringList& iItems)
    : TLinesSpeechThread(iItems, &EssayScript)
{
    if (!suspend)
        start();
}
