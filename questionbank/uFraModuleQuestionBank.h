#pragma once

#include "core/uFraModuleBase.h"

#include <QStringList>

class QAction;
class QMenu;
class QSplitter;
class TBarCheckGroup;
class TBarRadioGroup;
class TPaneSize;
class TPropertyStore;
class TfraBankList;
class TfraBankNav;

// The module of the tile "错题库": the navigation beside the question list,
// printing of the listed or ticked questions, and the batch actions on the
// ticked questions (edit, delete, change directory, change properties, raise
// or lower the level, add to or remove from a test paper).
class TfraModuleQuestionBank : public TfraModuleBase {
    Q_OBJECT
public:
    explicit TfraModuleQuestionBank(QWidget* parent = nullptr);

    void InitModuleLayout() override;
    // Categories, directories and the list, once at start.
    void GetData();
    // The list of the active navigation page.
    void GetTiMuData();
    // Each time the tile opens: the first time GetData; afterwards the
    // categories and directories again (the question input's save options
    // add them while the bank is away), the pages keeping what the pupil
    // chose there, then the list.
    void TileOpened();
    // Writes the list's layout, then the module's.
    void StoreLayouts();

    // The batch actions; the action's tag says which.
    void actBatchExecute(QAction* Sender);
    void actQues_SaveExecute();
    // "题目辨析" over every row shown, from the focused one.
    void actBank_AnalyzeExecute();
    void ListEditQuestions(const QStringList& ids);

    // "打印输出": the questions of the chosen range with the chosen documents,
    // in the order shown, in the modal print preview.
    void PrintPreview();
    TBarCheckGroup* baritemPrintContent;
    TBarRadioGroup* baritemPrintRange;
    QAction* actBank_Print;

    QWidget* pnlNav;
    QSplitter* splitNav;
    QWidget* pnlList;
    TfraBankList* fraBankList = nullptr;
    TfraBankNav* fraBankNav = nullptr;
    QMenu* pmBatch;
    QList<QAction*> actBatch; // by tag
    QAction* actQues_Save;
    QAction* actBank_Analyze;
    TPropertyStore* propertiesStoreBank;

signals:
    // The ids of questions to open in the question input module, without quotes.
    void OnEditQuestions(const QStringList& ids);

private:
    void CreatePrintItems();
    void AddPrintOptionsToLayout();
    QStringList checkedIds() const;
    TPaneSize* m_navWidth = nullptr;
    bool m_loaded = false;
};
