#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class TfrmPublic_Progress;

// How far a long piece of work has got: done of total (bytes, rows, ...).
using TProgressFn = std::function<void(qint64 done, qint64 total)>;

// The progress window of one long piece of work on the main thread. It shows
// at the first report (so that a question asked before the work starts is not
// covered) and hides when this ends; its bar follows the fraction reported
// and the program keeps painting while the work runs (clicks wait for its end).
class TWorkProgress {
public:
    explicit TWorkProgress(const QString& hint);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

    void report(qint64 done, qint64 total);
    // report() as a callback for the work.
    TProgressFn callback();

    // The window, once shown.
    TfrmPublic_Progress* window() const { return m_window; }

private:
    QString m_hint;
    TfrmPublic_Progress* m_window = nullptr;
    std::unique_ptr<TfrmPublic_Progress> m_own;
    QElapsedTimer m_sinceEvents;
};
