#pragma once

// Teaches Qt's accessibility layer about the launcher's own widgets: a tile is
// read as a button named by its texts, the main window as a window. Safe to
// call more than once.
void InstallLauncherAccessibility();
