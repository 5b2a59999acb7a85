#pragma once

#include "platform/speech/SpeechMarkup.h"

#include <QList>

class SpVoice;
class SpObjectTokens;

// What a dictation or reading job says, built as data before anything is
// queued: the voice and rate to set, then texts and pauses in order. User
// text is always a plain text piece, so a "<" or "&" in it cannot change the
// script. The live jobs queue it on the shared voice; the audio jobs render
// the same script into a WAV file on a voice of their own.
struct TSpeechScript {
    // An index into VoiceTokens; one out of range means the first voice.
    int voice = 0;
    int rate = 0;
    QList<SpeechPiece> pieces;

    bool operator==(const TSpeechScript& other) const = default;
};

// Sets the script's voice and rate on the voice, then queues every piece
// asynchronously, texts as plain text. Throws SpeechError when the token list
// cannot give a voice (none installed).
void QueueScript(SpVoice& voice, const SpObjectTokens& tokens, const TSpeechScript& script);
