#pragma once

class QWidget;

// Grows every button, field and slider of a window or pane that is smaller
// than the program style's least click target: controls a style sheet sizes
// (the skins, a panel's own sheet) and sliders never ask the style. Qt's own
// small buttons inside line edits and on tabs keep their size.
void GrowClickTargets(QWidget* root);
