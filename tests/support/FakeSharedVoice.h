#pragma once

#include "tests/platform/speech/CapturingAudioSink.h"
#include "tests/platform/speech/FakeSynthesizer.h"
#include "core/uDMMain.h"
#include "platform/speech/SpObjectTokens.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

// For its lifetime, SharedVoice speaks through the fake synthesiser into a
// capturing live output, and VoiceTokens holds the voices v1 .. vN (N <= 9).
// Link tolvarn_speech_fakes.
class FakeSharedVoice {
public:
    explicit FakeSharedVoice(int voices = 3)
    {
        QList<SpObjectToken> tokens;
        for (int i = 1; i <= voices; ++i) {
            const QString name = QStringLiteral("v%1").arg(i);
            tokens.append(SpObjectToken({ { QStringLiteral("Name"), name }, { QStringLiteral("Voice"), name } }));
        }
        m_previousVoice = SharedVoice;
        m_previousTokens = VoiceTokens;
        SharedVoice = m_voice.get();
        VoiceTokens = SpObjectTokens(tokens);
        if (voices > 0)
            m_voice->SetVoice(tokens.first());
    }
    ~FakeSharedVoice()
    {
        SharedVoice = m_previousVoice;
        VoiceTokens = m_previousTokens;
    }

    // What was heard once everything queued has been spoken: "v1:ab|500ms".
    QString heard()
    {
        m_voice->WaitUntilDone(10000);
        return decodeFake(capture.sink().samples());
    }

    std::shared_ptr<FakeSynthesis> fake = std::make_shared<FakeSynthesis>();
    SharedCapture capture;

private:
    std::unique_ptr<SpVoice> m_voice = std::make_unique<SpVoice>(
        std::make_shared<SpeechEngine>(std::make_unique<FakeSynthesizer>(fake)), capture.factory());
    SpVoice* m_previousVoice = nullptr;
    SpObjectTokens m_previousTokens;
};

// A text as the fake synthesiser's recording reads it back with decodeFake:
// every character modulo 1000.
inline QString fakeHeard(int voice, const QString& text)
{
    QString out;
    for (QChar c : text)
        out += QChar(c.unicode() % 1000);
    return QStringLiteral("v%1:%2").arg(voice).arg(out);
}
