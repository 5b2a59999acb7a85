#pragma once

#include <QThread>
#include <functional>

// Starts a job on a thread of its own, at once and never waited for. An error
// the job does not catch ends the job quietly, as the program's worker threads
// do; it never escapes the thread. The thread deletes itself when done.
QThread* StartWorker(const QString& name, std::function<void()> job);
