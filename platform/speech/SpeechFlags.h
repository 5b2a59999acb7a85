#pragma once

// Flags of SpVoice::Speak.
enum SpeechVoiceSpeakFlags : unsigned {
    SVSFDefault = 0, // synchronous: returns when the text has been spoken
    SVSFlagsAsync = 1, // queue and return at once
    SVSFPurgeBeforeSpeak = 2, // drop the voice's queued and current speech first
    SVSFIsNotXML = 16, // the text is spoken as it stands, even when it begins with "<"
};

// Open modes of SpFileStream::Open.
enum SpeechStreamFileMode {
    SSFMCreateForWrite = 3,
};

// Audio format types of SpFileStream::Format().Type.
enum SpeechAudioFormatType {
    SAFT8kHz16BitStereo = 7,
};
