/*
 * Runs a named job on its own QThread and logs any exception with the thread's name instead of
 * letting it leave the thread.
 */
#include "core/uWorker.h"

#include <exception>

QThread* StartWorker(const QString& name, std::function<void()> job)
{
    QThread* thread = QThread::create([name, job = std::move(job)] {
        try {
            job();
        } catch (const std::exception& e) {
            qWarning("%s ended: %s", qPrintable(name), e.what());
        } catch (...) {
            qWarning("%s ended by an unknown error", qPrintable(name));
        }
    });
    thread->setObjectName(name);
    // deleteLater on finished means the returned pointer must not be used after the job ends.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}
