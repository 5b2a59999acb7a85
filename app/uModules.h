#pragma once

class TfrmTolvarnMain;

// Creates the question input module (the capture keys and the window's
// shortcuts need it from the start) and attaches it with the window's side of
// it (question input port, capture target, capture-state switch); the other
// modules are created, set up and attached when their tile first opens. It
// reads nothing from the database, so the start-up routine runs it while the
// database is being opened, after the window exists and before the hot keys
// are registered.
void CreateModules(TfrmTolvarnMain& window);
