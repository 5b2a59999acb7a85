#pragma once

class TfrmTolvarnMain;

// Creates the note manager, sets it up and attaches it to the tile
// "笔记管理": the page, its opening, Esc, the capture state and the stored
// layout. Run once while the window creates its modules; does nothing
// without a data module.
void AttachNoteManager(TfrmTolvarnMain& window);
