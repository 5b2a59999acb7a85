/*
 * Each synthesize() call appends its request to the shared FakeSynthesis and wakes
 * waitForRequests(), then waits while hold() is in force. A test can thus see which request the
 * engine started and keep it from finishing. Samples are made as one run per character, and
 * decodeFake() reads a recording back by splitting it into runs of equal values.
 */
#include "tests/platform/speech/FakeSynthesizer.h"

#include <QStringList>

#include <chrono>

void FakeSynthesis::hold()
{
    std::lock_guard lock(mutex);
    held = true;
}

void FakeSynthesis::release()
{
    {
        std::lock_guard lock(mutex);
        held = false;
    }
    changed.notify_all();
}

std::vector<SynthesisRequest> FakeSynthesis::log()
{
    std::lock_guard lock(mutex);
    return requests;
}

bool FakeSynthesis::waitForRequests(std::size_t count, int timeoutMs)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests.size() >= count; });
}

FakeSynthesizer::FakeSynthesizer(std::shared_ptr<FakeSynthesis> control)
    : m_control(std::move(control))
{
}

bool FakeSynthesizer::initialise(QString*)
{
    return true;
}

bool FakeSynthesizer::synthesize(const SynthesisRequest& request, const SampleSink& sink, QString* error)
{
    {
        std::unique_lock lock(m_control->mutex);
        m_control->requests.push_back(request);
        m_control->changed.notify_all();
        // The request is logged before this wait, so waitForRequests() succeeds for a held request
        // too.
        m_control->changed.wait(lock, [this] { return !m_control->held; });
    }
    for (const SpeechSegment& segment : request.segments) {
        const QChar digit = segment.voice.isEmpty() ? QChar() : segment.voice.back();
        // Accepts exactly 'v' followed by one digit; "v12" or an empty name sets the error and
        // fails.
        if (segment.voice.size() != 2 || segment.voice.front() != QLatin1Char('v') || !digit.isDigit()) {
            *error = QStringLiteral("no voice %1").arg(segment.voice);
            return false;
        }
        const int base = 1000 * digit.digitValue();
        for (QChar c : segment.text) {
            // With voice "v2", 'a' (code 97) becomes 40 samples of 2097; a code above 999 keeps
            // only its last three digits.
            const std::vector<int16_t> samples(SamplesPerChar, int16_t(base + c.unicode() % 1000));
            // A sink that refuses ends the speech early, yet the call still reports success.
            if (!sink(samples.data(), SamplesPerChar))
                return true;
        }
    }
    return true;
}

QString decodeFake(const std::vector<int16_t>& samples)
{
    QStringList parts;
    QString text;
    int textVoice = -1;
    auto flushText = [&] {
        if (!text.isEmpty())
            parts << QStringLiteral("v%1:%2").arg(textVoice).arg(text);
        text.clear();
    };
    for (std::size_t i = 0; i < samples.size();) {
        std::size_t j = i;
        // Repeated characters in one voice merge into one run: "aa" in v1 is 80 samples of 1097,
        // counted below as two.
        while (j < samples.size() && samples[j] == samples[i])
            ++j;
        const std::size_t length = j - i;
        const int value = samples[i];
        if (value == 0) {
            flushText();
            // At 8000 Hz a millisecond is 8 samples, so 2000 zeros read as "250ms" and 2001 as
            // "?".
            parts << (length % 8 ? QStringLiteral("?") : QStringLiteral("%1ms").arg(length / 8));
        } else {
            const int voice = value / 1000;
            if (voice != textVoice)
                flushText();
            textVoice = voice;
            if (value < 1000 || length % FakeSynthesizer::SamplesPerChar) {
                flushText();
                parts << QStringLiteral("?");
            } else {
                text += QString(int(length / FakeSynthesizer::SamplesPerChar), QChar(value % 1000));
            }
        }
        i = j;
    }
    flushText();
    return parts.join(QLatin1Char('|'));
}
