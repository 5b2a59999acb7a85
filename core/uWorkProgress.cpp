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
        // A window of its own, so that no earlier use's bar shows; centred on
        // the main window like the shared one.
        QWidget* owner = frmPublic_Progress ? frmPublic_Progress->parentWidget() : QApplication::activeWindow();
        m_window = std::make_unique<TfrmPublic_Progress>(owner);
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
