#include "core/uWorkProgress.h"

#include "core/uPublic_Progress.h"

#include <QApplication>

namespace {

// Longest stretch without letting the window system in.
constexpr qint64 EventsEveryMs = 50;

} // namespace

TWorkProgress::TWorkProgress(const QString& hint)
    : m_hint(hint)
{
}

TWorkProgress::~TWorkProgress()
{
    if (m_window)
        m_window->hide();
}

void TWorkProgress::report(qint64 done, qint64 total)
{
    if (!m_window) {
        // The shared window (init starts its bar empty); a window of its own
        // only where the program has not made one.
        if (frmPublic_Progress) {
            m_window = frmPublic_Progress;
        } else {
            m_own = std::make_unique<TfrmPublic_Progress>(QApplication::activeWindow());
            m_window = m_own.get();
        }
        m_window->init(m_hint, 100);
        m_window->show();
        m_sinceEvents.start();
    }
    const int percent = total > 0 ? int(qBound<qint64>(0, done, total) * 100 / total) : 0;
    const bool moved = m_window->position() < percent;
    while (m_window->position() < percent)
        m_window->StepIt();
    if (!moved && m_sinceEvents.elapsed() >= EventsEveryMs)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (moved || m_sinceEvents.elapsed() >= EventsEveryMs)
        m_sinceEvents.restart();
}

TProgressFn TWorkProgress::callback()
{
    return [this](qint64 done, qint64 total) { report(done, total); };
}
