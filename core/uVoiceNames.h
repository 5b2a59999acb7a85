#pragma once

#include "platform/speech/SpObjectToken.h"
#include "platform/speech/SpObjectTokens.h"

#include <QString>
#include <QStringList>

// The shown name of a voice: "Name（Gender） language " with the language
// "中文" when the Language attribute contains "804", else "英文" when it
// contains "409", else the attribute itself; then every "Female" becomes "女"
// and every "Male" "男".
QString VoiceName(const SpObjectToken& token);
// One name per token, in token order.
QStringList BuildVoiceNames(const SpObjectTokens& tokens);
// The voice index a stored setting selects: stored when 0 < stored < count,
// else 0.
int SpeechVoiceIndex(int stored, int count);
