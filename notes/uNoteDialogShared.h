#pragma once

// What the note dialogs share: the pack box and its "新增", the opening,
// the separators, the button row and the search fields' button.

class QComboBox;
class QDialog;
class QFrame;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The pack box that the note dialogs share: a fixed list of the data module's
// note packs showing NoteCurPack (nothing when that is no pack, such as "全部").
void FillNotePackBox(QComboBox* cbbPack);
// "新增": asks for a pack name; a new name joins the shared pack list, which
// is sorted again; the box then lists the packs and shows the name. The pack
// stays in the list even when the dialog is cancelled afterwards.
void AddNewNotePack(QComboBox* cbbPack);
// A note dialog's opening: tool-window border, fixed client size, font, and
// centred on the owner's window (on the screen without one, or with onScreen).
void SetUpNoteDialog(QDialog* dialog, int width, int height, const char* fontFamily, bool onScreen = false);
// Centres a dialog on the program's main window: the outermost window of
// its owners (the dialog's own size must be known: call it when shown).
void CentreOnMainWindow(QWidget* dialog);
// A sunken horizontal line between rows.
QFrame* NoteDialogSeparator(QWidget* parent);
// The row of 确定 and 取消, centred or at the right. 取消 rejects; 确定
// accepts, unless acceptOnOk is false because the dialog checks its input
// or stores values first.
QHBoxLayout* NoteDialogButtons(QDialog* dialog, QPushButton* btnOK, QPushButton* btnCancel, bool centred,
    bool acceptOnOk = true);
// The picture button "查找" at the right end of a search field, next on the
// Tab ring; it runs search, as Enter in the field does.
void AddSearchButton(QLineEdit* field, QAction* search);
