#pragma once

#include <QObject>
#include <QString>

#include <future>
#include <mutex>
#include <optional>
#include <thread>

struct Mp3Result {
    bool ok = false;
    QString error;
};

// The MP3 file writer of the audio jobs: encodes a WAV file into an MP3 file
// on a thread of its own and reports completion, also after a failure, on the
// thread the writer lives on (Done), before the future returned by Start gets
// the same result. Start may be called from any thread; one encoding at a time.
class Mp3FileWriter : public QObject {
    Q_OBJECT
public:
    explicit Mp3FileWriter(QObject* parent = nullptr);
    // Waits for a running encoding; its future still gets the result.
    ~Mp3FileWriter() override;

    std::shared_future<Mp3Result> Start(const QString& wavFile, const QString& mp3File);

signals:
    void Done(bool ok, const QString& error);

private:
    void complete(const Mp3Result& result);

    std::mutex m_mutex;
    std::thread m_thread;
    std::optional<std::promise<Mp3Result>> m_pending;
};
