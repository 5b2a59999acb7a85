/*
 * Queues a speech script on a voice: first the voice and rate, then each piece as an asynchronous
 * Speak call.
 */
#include "listening/uSpeechScript.h"

#include "core/uVoiceNames.h"

#include "platform/speech/SpObjectTokens.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechFlags.h"

void QueueScript(SpVoice& voice, const SpObjectTokens& tokens, const TSpeechScript& script)
{
    voice.SetVoice(tokens.Item(SpeechVoiceIndex(script.voice, tokens.Count())));
    voice.SetRate(script.rate);
    for (const SpeechPiece& piece : script.pieces) {
        // A pause becomes silence markup, with a negative length raised to 0. Text goes with the
        // not-XML flag, so its characters are spoken as plain text.
        if (piece.kind == SpeechPiece::Silence)
            voice.Speak(QStringLiteral("<SILENCE MSEC=\"%1\"/>").arg(qMax(0, piece.milliseconds)), SVSFlagsAsync);
        else
            voice.Speak(piece.text, SVSFlagsAsync | SVSFIsNotXML);
    }
}
