#pragma once

#include "platform/speech/SpeechFlags.h"

#include <QString>

#include <memory>

class WavStreamTarget;

// The audio format of a stream; only SAFT8kHz16BitStereo (7) is supported.
class SpAudioFormat {
public:
    int Type = 0;
};

// A WAV file that a voice renders into: set Format().Type, Open, give it to a
// voice with SpVoice::SetAudioOutputStream, speak, SpVoice::WaitUntilDone(-1),
// then Close, which leaves a complete file. Failures throw SpeechError.
class SpFileStream {
public:
    SpFileStream();
    ~SpFileStream();
    SpFileStream(const SpFileStream&) = delete;
    SpFileStream& operator=(const SpFileStream&) = delete;

    SpAudioFormat& Format() { return m_format; }
    // Creates or replaces the file. Throws for another mode or format type,
    // or when the file cannot be created (for instance a missing folder).
    // doEvents has no meaning here.
    void Open(const QString& fileName, int fileMode = SSFMCreateForWrite, bool doEvents = false);
    // Completes the file; throws when any write failed. Speech that a voice
    // renders after Close is dropped.
    void Close();

    std::shared_ptr<WavStreamTarget> target() const { return m_target; }

private:
    SpAudioFormat m_format;
    std::shared_ptr<WavStreamTarget> m_target;
};
