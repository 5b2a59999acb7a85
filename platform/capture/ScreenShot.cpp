#include "platform/capture/ScreenShot.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QScreen* ScreenAtCursor()
{
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

ScreenShot GrabScreen(QScreen* screen)
{
    ScreenShot shot;
    if (!screen)
        return shot;
    shot.geometry = screen->geometry();
    // Window 0 is the whole screen; the pixmap comes in device pixels.
    shot.pixmap = screen->grabWindow(0);
    if (shot.pixmap.isNull())
        return shot;
    // Some platforms hand back the ratio unset; the size tells it.
    if (shot.geometry.width() > 0 && !qFuzzyCompare(shot.pixmap.width() / shot.pixmap.devicePixelRatio(), qreal(shot.geometry.width())))
        shot.pixmap.setDevicePixelRatio(qreal(shot.pixmap.width()) / shot.geometry.width());
    return shot;
}
