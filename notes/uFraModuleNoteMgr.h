#pragma once

#include "core/uFraModuleBase.h"

#include <QStringList>
#include <functional>

class QAction;
class QButtonGroup;
class QComboBox;
class QIcon;
class QLineEdit;
class QMenu;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTableView;
class RichEditor;
class TGridView;
class TRowActionsDelegate;
class TSpeechBar;
struct RtItem;

// The note manager behind the tile "笔记管理": the notes of the chosen pack on
// the left; on the right the current note as a numbered list whose English
// texts and answer spots open the item's cross-references in the detail pane
// below and whose speakers read the English text on SharedVoice. The toolbar
// carries the pack filter, the display option, the batch commands, the mail
// addresses, the speech settings and the level search.
//
// Commands provided by other parts of the program (the note editor, printing,
// the audio and mail jobs, the note exchange) are added with AddCommand under
// their names before InitModuleLayout; the set-up puts every command of the
// toolbar's, the row buttons' and the popup menu's tables that exists in its
// place.
class TfraModuleNoteMgr : public TfraModuleBase {
    Q_OBJECT
public:
    explicit TfraModuleNoteMgr(QWidget* parent = nullptr);

    void InitModuleLayout() override;
    // The pack filter: "全部", then the shared note packs in their order.
    void InitPackItems();
    // Reloads the list: a non-empty isql is the whole query; an empty one
    // lists the notes of the filter's pack (every note for "全部"), important
    // notes first, each group by title descending.
    void GetData(const QString& isql);
    // A command of the frame: an action named name in its action list, the
    // caption also its hint, running handler through the error guard.
    QAction* AddCommand(const QString& name, const QString& caption, int tag, const QIcon& icon,
        std::function<void()> handler);
    // Writes the stored layout (the main window calls it at exit).
    void StoreLayout();

    // Starts the live dictation of a note with a display option; the program
    // sets it (the dictation job lives in a library above this one). Without
    // it the dictation command is hidden.
    std::function<void(const QString& noteId, int option)> StartDictation;

    // The display option: 0 both sides, 1 English, 2 Chinese.
    int DisplayOption() const;
    // Adds the names the filter lacks, then sorts the whole filter list.
    void MergePackItems(const QStringList& packs);
    // The filter's value as text.
    QString PackFilter() const;
    // The id of the list's current note; empty when the list is empty.
    QString CurrentNoteId() const;

    // Components.
    QSplitter* split1;
    QStackedWidget* pcNav;
    QWidget* tsNote;
    QTableView* grdNoteList;
    TGridView* tbViewNoteList;
    QStackedWidget* pcRV;
    QWidget* tsRV;
    QSplitter* split2;
    RichEditor* rvDisplay;
    RichEditor* rveAttach;
    QMenu* pm1;

    // The bar's items exist from InitModuleLayout on.
    QComboBox* baritemNotePack;
    QButtonGroup* baritemDisplay;
    QLineEdit* baritemEmailRec;
    QLineEdit* baritemEmailSend;
    QComboBox* baritemChi;
    QComboBox* baritemEng;
    QSpinBox* baritemRate;
    QComboBox* baritemOperator;
    QSpinBox* baritemLevel;

    QAction* actNote_New;
    QAction* actNote_BatchChange;
    QAction* actNote_UpdateProperties;
    QAction* actNote_Resort;
    QAction* actNote_Search;
    QAction* actSpeech_Options;
    QAction* actDisp_HideHelp;
    QAction* actNoteRecite;
    QAction* actNoteDelete;
    QAction* actNoteEdit;
    QAction* actNote_BatchPrint;
    QAction* actNote_Print;
    QAction* actNote_PrintOptions;
    QAction* actNote_BatchExport;
    QAction* actNote_Import;
    TSpeechBar* speechBar;

    // Event handlers.
    void baritemNotePackPropertiesChange();
    void baritemDisplayPropertiesChange();
    void tbViewNoteListFocusedRecordChanged();
    void tbViewNoteListSelectionChanged();
    void rvDisplayJump(const RtItem& item);
    // Action handlers.
    void actNote_NewExecute();
    void actNote_UpdatePropertiesExecute();
    void actNote_BatchChangeExecute();
    void actNote_ResortExecute();
    void actNote_SearchExecute();
    void actSpeech_OptionsExecute();
    void actDisp_HideHelpExecute();
    void actNoteReciteExecute();
    void actNoteDeleteExecute();
    void actNoteEditExecute();
    void actNote_BatchPrintExecute();
    void actNote_PrintExecute();
    void actNote_PrintOptionsExecute();
    void actNote_BatchExportExecute();
    void actNote_ImportExecute();
    // The notes' print preview; warns when the list is empty.
    void PrintNotes(const QStringList& ids);

private:
    void CreateActions();
    void CreateToolBar();
    void CreateNoteList();
    void CreatePopupMenu();
    // Hides the fields the list does not show and orders and sizes the others.
    void arrangeColumns();
    // The columns the header's chooser offers (not the id, "#", the tick
    // column or the update date).
    QList<int> ChooserColumns() const;
    // The least width of a list column as the fitting gives it.
    int leastColumnWidth(int column) const;
    void ShowNoteContent();
    // Sets the filter to a pack (added to the filter when missing) without
    // running its change handler.
    void setPackFilter(const QString& pack);
    // After a dialog that may have changed the note's pack: the filter
    // follows the pack, NoteCurPack too, and the list is reloaded.
    void followPack(const QString& pack);
    // The actions of a table of names that exist, nullptr for a separator.
    QList<QAction*> presentActions(const QList<const char*>& names) const;
    bool hasRows() const;
    // Makes the view follow the current record of the note query.
    void showCurrentRecord();
    void hideDetailPane();
    int m_syncing = 0;
    TRowActionsDelegate* m_rowButtons = nullptr;
};

extern TfraModuleNoteMgr* fraModuleNoteMgr;
