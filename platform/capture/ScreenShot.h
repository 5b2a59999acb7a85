#pragma once

#include <QPixmap>
#include <QRect>

class QScreen;

// A still of one screen, taken before any window of ours covers it.
struct ScreenShot {
    QPixmap pixmap; // in device pixels, with the screen's device pixel ratio
    QRect geometry; // the screen's place on the desktop, in logical pixels

    bool isNull() const { return pixmap.isNull(); }
    qreal devicePixelRatio() const { return pixmap.isNull() ? 1.0 : pixmap.devicePixelRatio(); }
};

// The screen under the mouse; the primary screen when the cursor is on none.
QScreen* ScreenAtCursor();

// The whole of `screen` as it shows now. A null shot when there is no screen.
ScreenShot GrabScreen(QScreen* screen);
