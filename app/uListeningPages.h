#pragma once

class TfrmTolvarnMain;

// Put a listening module on its tile: it is set up once, refreshed every time
// its tile opens, and its layout stored when the window goes.
void AttachQuickDictation(TfrmTolvarnMain& window);
void AttachShortEssays(TfrmTolvarnMain& window);
