#pragma once

#include "questionbank/uBankWhere.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class TDBTreeList;
class TGridView;
class TfraBankList;

// The bank's navigation: five pages, each of which turns its controls into
// the condition of the one list query (directory, test paper, category,
// question number, search), the upkeep of categories, directories and test
// papers, and the exchange of a directory's questions as an XML file.
class TfraBankNav : public QWidget {
    Q_OBJECT
public:
    explicit TfraBankNav(TfraBankList* list, QWidget* parent = nullptr);

    void Initlayout();
    // Categories, then directories, then the list.
    void GetFenLeiData();
    // The directories of the current category, then the list.
    void GetMuLuData();
    // Categories and directories read again, as the save options may have
    // added some: the category box and the tree show the current ones, the
    // other pages keep what the pupil chose there (with keepSelection the
    // tree too keeps its selected directories); then the list.
    void ReloadDirectories(bool keepSelection);
    // Reopens the list for the active page and previews its focused row.
    void GetTiMuData();
    // The condition of the page with that tag (0 to 4).
    TBankWhere GetTiMuWhere(int tag);
    // The question ids of the ticked papers, each once, in order of first
    // appearance.
    QStringList GetJiHuaQuestionIds();
    TCustomFind GetCustomFind() const;
    // The tag of the active page.
    int ActivePageTag() const;
    void setActivePageTag(int tag);
    // The ticked papers' ids.
    QStringList CheckedPaperIds() const;

    // Handlers.
    void lookupCategoryChanged();
    // Tag 0 rename, 1 delete.
    void CategoryMenuClick(int tag);
    void treeFocusedNodeChanged();
    void actSetMuLuExecute();
    void actRenameMuLuExecute();
    void actDeleteMuLuExecute();
    void actExportExecute();
    void actImportExecute();
    void FindMuLu();
    void btnJiHua_NewClick();
    void btnJiHua_RenameClick();
    void btnJiHua_DelClick();

    QTabWidget* pcNav;
    QComboBox* lookupCategory;
    QMenu* pmCategory;
    QLineEdit* txtFindMuLu;
    QToolButton* btnFindClear;
    QToolButton* btnFindNext;
    TDBTreeList* treeLstMuLu;
    QMenu* pmMuLu;
    QAction* actSetMuLu;
    QAction* actRenameMuLu;
    QAction* actDeleteMuLu;
    QAction* actExport;
    QAction* actImport;

    QPushButton* btnJiHua_New;
    QPushButton* btnJiHua_Del;
    QPushButton* btnJiHua_Rename;
    QTableView* tbViewJiHua;
    TGridView* tbViewJiHuaGrid;

    QTableView* tbViewFenLei;
    TGridView* tbViewFenLeiGrid;

    QPushButton* btnBianHaoFind;
    QPushButton* btnBianHaoClear;
    QPlainTextEdit* mmoBianHao;

    QCheckBox* chkLevel;
    QComboBox* cbbLevelSign;
    QSpinBox* spinLevel;
    QCheckBox* chkKeyword;
    QLineEdit* txtKeyword;
    QCheckBox* chkReason;
    QComboBox* cbbReason;
    QCheckBox* chkType;
    QComboBox* cbbType;
    QComboBox* cbbRange;
    QPushButton* btnFind;

    bool finding = false;

private:
    QWidget* createDirectoryPage();
    QWidget* createPaperPage();
    QWidget* createCategoryPage();
    QWidget* createNumberPage();
    QWidget* createSearchPage();
    void fillCategoryBoxes();
    void selectCategoryInBoxes(const QString& id);
    QString currentDirectoryId() const;
    QStringList selectedDirectoryIds() const;
    // The directories of the current category, its current one focused.
    void loadTree();

    TfraBankList* m_list;
    int m_treeDetached = 0;
    bool m_treePending = false;
    int m_categoryDetached = 0;
    int m_pageDetached = 0;
};
