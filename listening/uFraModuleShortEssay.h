#pragma once

#include "core/uFraModuleBase.h"
#include "listening/uStoredListGrid.h"

#include <QVariantList>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class TComboItems;
class TEssayListModel;
class TMemoPopupDelegate;
class TRowButtonsDelegate;
class TSpeechBar;

// The filter item that lists the essays of every pack.
inline constexpr char16_t AllPacksFilter[] = u"全部";

// The statement that lists the essays under a filter value, newest first:
// every essay for "全部", else those whose pack equals the value (bound).
QString ShortEssayListSql(const QString& filter, QVariantList* params);

// The module of the tile "短文素材": short texts for listening practice,
// typed or loaded from a file, filed under a pack, stored in tb_ShortEssay,
// listed by pack and read aloud live on the shared voice.
class TfraModuleShortEssay : public TfraModuleBase {
    Q_OBJECT
public:
    explicit TfraModuleShortEssay(QWidget* parent = nullptr);
    ~TfraModuleShortEssay() override;

    void InitModuleLayout() override;
    // Reloads the list: with isql when it is not empty, else with the pack filter.
    void GetData(const QString& isql = {}, const QVariantList& params = {});
    // Each time the tile opens: the mail settings into the two read-only
    // fields, then the list reloaded with the current filter.
    void OpenModule();
    // Writes the layout store (the main window does so at exit).
    void StoreLayout();

    // Handlers.
    // The audio actions by tag: 0 reads the editor's lines aloud live.
    void actSpeech_DictateExecute(QAction* Sender);
    void actEmail_SetExecute();
    // Tag 0 clear, 1 save as a new essay, 2 update the current one.
    void actInput_ClearExecute(QAction* Sender);
    void actInput_OpenExecute();
    void actList_OpenExecute();
    void actList_AppendExecute();
    void actList_DelExecute();
    void baritemEssayPackPropertiesChange();
    void btnAddEssayPackClick();
    void cbbPackPropertiesChange();

    // Toolbar.
    QComboBox* baritemEssayPack;
    QLineEdit* baritemEmailRec;
    QLineEdit* baritemEmailSend;
    QAction* actSpeech_Dictate;
    QAction* actSpeech_CreateMp3;
    QAction* actSpeech_CreateMp3Email;
    QAction* actEmail_Set;
    QAction* actSpeech_Stop;
    QAction* actSpeech_PauseResume;
    QAction* actInput_Save;
    QAction* actInput_Update;
    QAction* actInput_Clear;
    QAction* actInput_Open;
    // "列表：" "批量处理" holds "批量更改", which has no operation.
    QToolButton* btnBatch;
    QMenu* pmBatch;
    QAction* actBatch_Edit;
    QAction* actList_Open;
    QAction* actList_Append;
    QAction* actList_Del;
    TSpeechBar* speechBar;

    // Input page.
    QTabWidget* pcInput;
    QComboBox* cbbVoice;
    QSpinBox* spinEdtRate;
    QLineEdit* txtEdtTitle;
    QComboBox* cbbPack;
    QPushButton* btnAddEssayPack;
    QTextEdit* richEdtInput;
    QSplitter* split1;

    // List.
    QGroupBox* grpList;
    QTableView* tbViewList;
    TEssayListModel* listModel;
    TRowButtonsDelegate* listButtons;
    TMemoPopupDelegate* contentPopup;
    // The pack filter's items: "全部" and the packs, sorted together.
    TComboItems* filterItems;

private:
    void SaveAsNewRecord();
    void UpdateCurrentRecord();
    // Fills a combo box with items, keeping its text where it is still among them.
    static void FillCombo(QComboBox* box, const QStringList& items, const QString& text);
    // Chooses the pack in the pack box, adding it there when the box lacks it.
    void SelectPack(const QString& pack);
    TStoredListGrid m_grid;
};
