#include "core/uWorkArea.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Fits the window again once the window manager has framed it: before that the
// frame is unknown, and a window sized to the whole work area would have its
// title bar or its bottom edge off the screen.
class WorkAreaFitter : public QObject {
public:
    WorkAreaFitter(QWidget* window, QScreen* screen)
        : QObject(window), m_window(window), m_screen(screen)
    {
        window->installEventFilter(this);
    }

    static WorkAreaFitter* of(QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* fitter = dynamic_cast<WorkAreaFitter*>(child))
                return fitter;
        return nullptr;
    }

    void setScreen(QScreen* screen) { m_screen = screen; }

    void fit(const QMargins& frame)
    {
        const QRect area = workArea();
        if (area.isEmpty())
            return;
        const QRect client = ClientRectInWorkArea(area, frame);
        m_window->resize(client.size());
        // A top-level move places the frame, not the client area.
        m_window->move(area.topLeft());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_framed = false;
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
            if (!m_framed && m_window->isVisible() && !m_window->isMaximized() && !m_window->isFullScreen()) {
                const QWindow* handle = m_window->windowHandle();
                const QMargins frame = handle ? handle->frameMargins() : QMargins();
                if (!frame.isNull()) {
                    m_framed = true;
                    fit(frame);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QRect workArea() const
    {
        QScreen* screen = m_screen ? m_screen.data() : m_window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }

    QWidget* m_window;
    QPointer<QScreen> m_screen;
    bool m_framed = false;
};

} // namespace

QRect ClientRectInWorkArea(const QRect& workArea, const QMargins& frame)
{
    const QRect client = workArea.marginsRemoved(frame);
    // A frame wider than the area still leaves a window to see.
    return QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1)));
}

void FillWorkArea(QWidget* window, QScreen* screen)
{
    if (!window)
        return;
    WorkAreaFitter* fitter = WorkAreaFitter::of(window);
    if (!fitter)
        fitter = new WorkAreaFitter(window, screen);
    else
        fitter->setScreen(screen);
    const QWindow* handle = window->windowHandle();
    fitter->fit(handle && window->isVisible() ? handle->frameMargins() : QMargins());
}
