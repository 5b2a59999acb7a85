/*
 * Opens and closes the stream's shared WAV target, throwing SpeechError on failure; only
 * create-for-write and the 8 kHz 16-bit stereo type are accepted, so the file is always opened at
 * 8000 Hz with two channels.
 */
#include "platform/speech/SpFileStream.h"

#include "platform/speech/SpeechError.h"
#include "platform/speech/WavStreamTarget.h"

SpFileStream::SpFileStream()
    : m_target(std::make_shared<WavStreamTarget>())
{
}

SpFileStream::~SpFileStream()
{
    // A destructor must not throw, so any close error is read into a local and dropped.
    QString ignored;
    m_target->close(&ignored);
}

void SpFileStream::Open(const QString& fileName, int fileMode, bool)
{
    if (fileMode != SSFMCreateForWrite)
        throw SpeechError(QStringLiteral("不支持的文件打开方式 %1").arg(fileMode));
    if (m_format.Type != SAFT8kHz16BitStereo)
        throw SpeechError(QStringLiteral("不支持的音频格式 %1").arg(m_format.Type));
    QString error;
    // The target is held by shared_ptr, so a voice given this stream writes into this same target
    // object.
    if (!m_target->open(fileName, 8000, 2, &error))
        throw SpeechError(QStringLiteral("无法创建音频文件“%1”：%2").arg(fileName, error));
}

void SpFileStream::Close()
{
    QString error;
    if (!m_target->close(&error))
        throw SpeechError(QStringLiteral("音频文件写入失败：%1").arg(error));
}
