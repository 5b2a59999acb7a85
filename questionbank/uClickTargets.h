#pragma once

class QWidget;

// The least width and height of anything a pupil clicks.
inline constexpr int MinClickTarget = 24;

// Grows every button, field and slider of a window or pane that is smaller
// than a click target. Qt's own small buttons inside line edits and on tabs
// keep the style's size.
void GrowClickTargets(QWidget* root);
