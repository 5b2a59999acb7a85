#pragma once

class TfrmTolvarnMain;

// Puts the listening modules on their tiles: each is set up once, refreshed
// every time its tile opens, and its layout stored when the window goes.
void AttachListeningModules(TfrmTolvarnMain& window);
