#pragma once

#include "platform/richtext/RtTextStyles.h"
#include "platform/completion/WordCompleter.h"
#include "core/uFraModuleBase.h"

#include <QImage>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QListView;
class QTabWidget;
class RichEditor;
class TActionList;
class TRveActions;
class TfraQuestionItem;

// The module of the tile "录入题目": one tab per question being entered,
// the pictures captured from the screen, the editing tools of the current
// document, English word completion from the basic word bank, and saving
// into the bank.
class TfraModuleQuestionInput : public TfraModuleBase {
    Q_OBJECT
public:
    using TKeyState = WordCompleter::State;

    explicit TfraModuleQuestionInput(QWidget* parent = nullptr);
    ~TfraModuleQuestionInput() override;

    void InitModuleLayout() override;

    // Appends the picture as a PNG named by a new record id to the document
    // of the capture target: 0 a new question, 1 the current question, 2 its
    // answer, 3 its annex. A new question is made for target 0 and whenever
    // there is no current one; the item's active document stays. A null
    // picture or another target changes nothing.
    void CaptureBMP(const QImage& ibmp, int tag);
    // A new tab "题目<n>" with a new question; it becomes the current item.
    TfraQuestionItem* CreateQuestion();
    // Brings the tab of that question to the front, showing the stored
    // version when the bank changed it since (asked first when the tab holds
    // edits of its own); false when it is not open.
    bool FindItem(const QString& iid);
    // The item of a tab, nullptr when the index is out of range.
    TfraQuestionItem* GetItem(int index) const;
    // The item of the active tab, nullptr when there is no tab.
    TfraQuestionItem* CurItem() const;
    int ItemCount() const;

    // Binds the rich-text actions to the current document.
    void SetRveAction();
    // The tool panel shows exactly while a tab exists.
    void SetToolVisibleState();
    // State of the completion list.
    TKeyState mystateP() const { return m_completer->state(); }
    WordCompleter* completer() const { return m_completer; }

    // The style sheet of the documents of every tab.
    static RtTextStyles ItemStyles();

    QTabWidget* pcItems;
    QListView* lstWords;
    QWidget* loCtrlTool;
    RtTextStyles rvStyleItems;
    TRveActions* rvaCtrlPnlInput;
    TActionList* actlstInput;
    QCheckBox* baritemLeftHand;
    QCheckBox* baritemAutoComplete;

    QAction* actInput_New;
    QAction* actInput_SaveAll;
    QAction* actInput_SaveCurItem;
    QAction* actInput_SaveAsCurItem;
    QAction* actInput_ClearAll;
    QAction* actInput_ClearFormat;
    QAction* actInput_EditImages;
    QAction* actInput_SpellCheck;
    QAction* actInput_ClearSpellchk;

    void actInput_SaveAllExecute();
    void actInput_SaveCurItemExecute();
    void actInput_SaveAsCurItemExecute();
    void actInput_ClearAllExecute();
    void actInput_ClearFormatExecute();
    void actInput_EditImagesExecute();
    void actInput_SpellCheckExecute();
    void actInput_ClearSpellchkExecute();
    // Asks, then discards the question of that tab without saving.
    void pcItemsCloseTab(int index);
    void baritemLeftHandPropertiesEditValueChanged();
    void baritemAutoCompletePropertiesEditValueChanged();

private:
    void CreateToolPanel();
    void pcItemsChange();
    void dockToolPanel(bool left);
    void showCloseButtonOnActiveTab();

    WordCompleter* m_completer;
    QHBoxLayout* m_body;
};

// The question input module of the running program (set by the start-up
// routine); nullptr before it is built and after it is gone.
extern TfraModuleQuestionInput* fraModuleQuestionInput;
