/*
 * Chooses the hot-key backend at run time and hands out the notice that global hot keys are
 * unavailable, once per object.
 */
#include "platform/hotkeys/GlobalHotKeys.h"

#include "platform/hotkeys/NullGlobalHotKeys.h"
#include "platform/hotkeys/X11GlobalHotKeys.h"

#include <QGuiApplication>

std::unique_ptr<GlobalHotKeys> GlobalHotKeys::create(QObject* parent)
{
    // The X11 backend is used only when a GUI application exists and exposes an X11 native
    // interface with a live connection; every other case gets the backend that registers nothing.
    if (qGuiApp) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t* connection = x11->connection())
                return std::make_unique<X11GlobalHotKeys>(connection, parent);
        }
    }
    return std::make_unique<NullGlobalHotKeys>(parent);
}

QString GlobalHotKeys::takeUnavailableNotice()
{
    // An available backend never reports, and m_noticeTaken makes every later call return empty.
    if (available() || m_noticeTaken)
        return {};
    m_noticeTaken = true;
    return unavailableMessage();
}

QString GlobalHotKeys::unavailableMessage()
{
    return QStringLiteral("当前桌面不支持全局快捷键，截取快捷键不可用。");
}
