#pragma once

#include "core/uFraModuleBase.h"

#include <QStringList>

class QAction;
class QMenu;
class QSplitter;
class TPropertyStore;
class TfraBankList;
class TfraBankNav;

// The module of the tile "错题库": the navigation beside the question list,
// and the batch actions on the ticked questions (edit, delete, change
// directory, change properties, raise or lower the level, add to or remove
// from a test paper).
class TfraModuleQuestionBank : public TfraModuleBase {
    Q_OBJECT
public:
    explicit TfraModuleQuestionBank(QWidget* parent = nullptr);

    void InitModuleLayout() override;
    // Categories, directories and the list, once at start.
    void GetData();
    // The list of the active navigation page, each time the tile opens.
    void GetTiMuData();
    // Writes the list's layout, then the module's.
    void StoreLayouts();

    // The batch actions; the action's tag says which.
    void actBatchExecute(QAction* Sender);
    void actQues_SaveExecute();
    // "题目辨析" over every row shown, from the focused one.
    void actBank_AnalyzeExecute();
    void ListEditQuestions(const QStringList& ids);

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

protected:
    // The stored width takes effect once the page has its real size.
    void showEvent(QShowEvent* event) override;

signals:
    // The ids of questions to open in the question input module, without quotes.
    void OnEditQuestions(const QStringList& ids);

private:
    QStringList checkedIds() const;
    void applyNavWidth();
    // The width the user gave the navigation, kept while the page shows: a
    // hidden page's sizes say nothing.
    int m_navWidth = 300;
    bool m_shown = false;
};
