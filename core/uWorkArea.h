#pragma once

#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

// The client rectangle that puts a window, frame included, exactly over the
// work area (the screen less panels and docks).
QRect ClientRectInWorkArea(const QRect& workArea, const QMargins& frame);

// Makes a top-level window fill the work area of its screen (the owner's, else
// the primary one) with its frame, so that its title bar and close box are on
// screen. The window manager's frame is only known once the window is shown:
// until then a usual frame is assumed, and the window is fitted again as soon
// as the real one is known (each time it is shown).
void FillWorkArea(QWidget* window, QScreen* screen = nullptr);
