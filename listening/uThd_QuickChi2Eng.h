#pragma once

#include "listening/uSpeechThread.h"

// Speaks a quick Chinese-to-English dictation list live on SharedVoice, each line repeated with pauses.
class TThd_QuickChi2Eng : public TLinesSpeechThread {
    Q_OBJECT
public:
    // Starts at once unless suspend; the lines are copied now.
    TThd_QuickChi2Eng(bool suspend, const QStringList& iItems);
};
