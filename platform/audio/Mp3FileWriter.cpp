/*
 * Runs EncodeWavToMp3 on a worker thread and reports each result twice: first as Done, queued back
 * to the writer's own thread, then through the promise whose shared future Start returned.
 * m_pending, guarded by m_mutex, marks a running encoding; only complete or the destructor fulfils
 * and resets it.
 */
#include "platform/audio/Mp3FileWriter.h"

#include "platform/audio/Mp3Encoder.h"

Mp3FileWriter::Mp3FileWriter(QObject* parent)
    : QObject(parent)
{
}

Mp3FileWriter::~Mp3FileWriter()
{
    // The worker is joined first, but its queued call to complete is dropped with the writer, so
    // the pending promise is answered here.
    if (m_thread.joinable())
        m_thread.join();
    // The queued completion will not run for a writer that is gone.
    std::lock_guard lock(m_mutex);
    if (m_pending) {
        m_pending->set_value(Mp3Result{false, QStringLiteral("MP3 writer closed")});
        m_pending.reset();
    }
}

std::shared_future<Mp3Result> Mp3FileWriter::Start(const QString& wavFile, const QString& mp3File)
{
    std::lock_guard lock(m_mutex);
    // A call during a running encoding gets an already-fulfilled failure instead of waiting.
    if (m_pending) {
        std::promise<Mp3Result> busy;
        busy.set_value(Mp3Result{false, QStringLiteral("the MP3 writer is busy")});
        return busy.get_future().share();
    }
    // The previous encoding has reported, so its thread has finished or is about to.
    if (m_thread.joinable())
        m_thread.join();
    m_pending.emplace();
    std::shared_future<Mp3Result> future = m_pending->get_future().share();
    m_thread = std::thread([this, wavFile, mp3File] {
        Mp3Result result;
        result.ok = EncodeWavToMp3(wavFile, mp3File, &result.error);
        QMetaObject::invokeMethod(this, [this, result] { complete(result); }, Qt::QueuedConnection);
    });
    return future;
}

void Mp3FileWriter::complete(const Mp3Result& result)
{
    emit Done(result.ok, result.error);
    std::lock_guard lock(m_mutex);
    if (m_pending) {
        m_pending->set_value(result);
        m_pending.reset();
    }
}
