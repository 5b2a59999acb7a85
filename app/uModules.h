#pragma once

class TfrmTolvarnMain;

// Creates the modules, runs their InitModuleLayout, points their global
// references at them and attaches them to the main window's tiles, with the
// window's side of each (question input port, capture target, capture-state
// switch). The start-up routine runs it once, after the window exists and
// before the hot keys are registered.
void CreateModules(TfrmTolvarnMain& window);
