#pragma once

class TfrmTolvarnMain;

// Creates the note manager, sets it up and attaches it to the tile
// "笔记管理": the page, its opening, Esc, the capture state and the stored
// layout. Run once, when the tile first opens.
void AttachNoteManager(TfrmTolvarnMain& window);
