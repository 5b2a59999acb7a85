#pragma once

#include "listening/uSpeechThread.h"

// Reads a short essay aloud on SharedVoice.
class TThd_ShortEssay : public TLinesSpeechThread {
    Q_OBJECT
public:
    // Starts at once unless suspend; the lines are copied now.
    TThd_ShortEssay(bool suspend, const QStringList& iItems);
};
