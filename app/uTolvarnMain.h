#pragma once

#include "app/uMainWindowPorts.h"
#include "app/uShortcutRouter.h"
#include "core/uCaptureKeys.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QToolButton;
class TActionList;
class TBackupRestore;
class TfraModuleBase;
class TTileControl;
class TTileGroup;
class TTileItem;

// The main window: borderless, filling the screen's work area with the tile
// launcher. Tiles open the modules as detail pages or run commands; the window
// answers Esc and the question input module's shortcuts before any control
// does, and asks before closing while questions are still being entered.
class TfrmTolvarnMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTolvarnMain(QWidget* parent = nullptr);
    ~TfrmTolvarnMain() override;

    // "%s  %s": the application title, two blanks and the product version.
    static QString TitleText(const QString& applicationTitle, const QString& version);
    QString title() const;
    // The file whose product version the title shows; the running program
    // when empty.
    static inline QString VersionFile;

    TTileControl* tileCtrlMain;
    TTileGroup* tileGrpQuick;
    TTileGroup* tileGrpQuestionBank;
    TTileGroup* tileGrpTiKu;
    TTileItem* tileItemNoteMgr;
    TTileItem* tileItemChi2Eng;
    TTileItem* tileItemShortEssay;
    TTileItem* tileItemBasicWordMgr;
    TTileItem* tileItemDictionary;
    TTileItem* tileItemQuestionInput;
    TTileItem* tileItemQuestionBank;
    TTileItem* tileItemBackup;
    TTileItem* tileItemRestore;
    TTileItem* tileItemHotKey;
    TTileItem* tileItemParam;
    TTileItem* tileItemPast;
    QToolButton* tcaItemClose;
    QToolButton* tcaItemBlackSkin;
    QToolButton* tcaItemWhiteSkin;
    QToolButton* btnMinimize;
    QToolButton* btnClose;
    QAction* actMinimize;
    QAction* actClose;
    // The capture keys' actions; the tag is the capture target.
    TActionList* actlstMain;
    QAction* actCapture_TiMu;
    QAction* actCapture_DaAn;
    QAction* actCapture_Annex;
    QAction* actCapture_CTiMu;
    QAction* actCapture_Restore;
    QAction* captureAction(TCaptureKey key) const { return m_captureActions[size_t(key)]; }
    QList<QPixmap> imgLstMedium;
    QList<QPixmap> icRestore;

    // Attaching the modules and commands of other folders.
    // Replaces the tile's detail page (its caption stays); onOpen runs each time it opens.
    void setDetailPage(const QString& tileName, QWidget* page, std::function<void()> onOpen = {});
    // A module frame as the tile's detail page; its OnChangeCaptureState
    // switches the capture hot keys (SetCaptureHotKeysActive).
    void attachModule(const QString& tileName, TfraModuleBase* module, std::function<void()> onOpen = {});
    // A module built only when its tile first opens (or its page is asked
    // for): build attaches it and adds its layout store, so a page never built
    // leaves its stored layout alone. Runs once.
    void setPageBuilder(const QString& tileName, std::function<void()> build);
    // The tile's page, built first when it is still waiting for its builder.
    QWidget* detailPage(const QString& tileName);
    void setQuestionInput(QuestionInputPort* port) { m_questionInput = port; }
    void setNoteManager(NoteManagerPort* port) { m_noteManager = port; }
    // Registers the hot keys at once; they are unregistered when the window goes.
    void setCaptureHotKeys(CaptureHotKeysPort* port);
    // Stores of module layouts, written in the order added when the window goes.
    void addLayoutStore(std::function<void()> store);
    TileCommands commands;
    // The capture window is the real one unless a test puts in another;
    // CaptureBMP comes with the question input module.
    CaptureCommands capture;

    // Capture hot keys.
    // The handler of a pressed hot key: runs the action of the key's id.
    void MyHotKeyOperate(int id);
    // 0: the keys off, with the alert "截取快捷键失效！"; 1: registered again
    // as IniOptions now holds them, with "截取快捷键恢复！"; else nothing. The
    // handler of the modules' OnChangeCaptureState.
    void SetCaptureHotKeysActive(int iState);
    // The four capture keys; the target is the sender's tag.
    void actCapture_TiMuExecute(QAction* Sender);
    // The window back, maximised, with the question input module open.
    void actCapture_RestoreExecute();
    // Ends the run without asking, as a restore does.
    void Terminate();
    // Shows the window over the work area, maximised: a borderless window
    // only sized to the screen counts as full-screen for window managers,
    // which then stack it above everything, the alerts included.
    void ShowInWorkArea();

    // Event handlers.
    void FormActivate();
    bool FormCloseQuery();
    void FormDestroy();
    // True when the key was consumed.
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers);
    void tileItemNoteMgrActivateDetail();
    void tileItemChi2EngActivateDetail();
    void tileItemShortEssayActivateDetail();
    void tileItemQuestionBankActivateDetail();
    void tileItemBasicWordMgrClick();
    void tileItemDictionaryClick();
    void tileItemHotKeyClick();
    void tileItemParamClick();
    void tileItemPastClick();
    void tileItemBackupClick();
    void tileItemRestoreClick();
    void tcaItemCloseClick();
    // Both skin items: applies the skin of the item's tag and offers the other.
    void tcaItemBlackSkinClick(QToolButton* item);
    void actCloseExecute();
    void actMinimizeExecute();

    // Handler of the question bank's OnEditQuestions; the caller keeps the list.
    void EditQuestions(const QStringList& ids);
    // True unless the white skin is the stored one.
    bool IsDarkSkin() const;
    OpenPage openPage() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void CreateTiles();
    void CreateActions();
    void CreateCommands();
    void InitTileTitle();
    void CreateModulePages();
    void FormResize();
    // The tile of that name that has a module page; throws std::invalid_argument otherwise.
    TTileItem* moduleTile(const QString& tileName) const;
    void buildPage(TTileItem* item);
    // Hides the tiles while a modal command runs and shows them again however it ends.
    void runWithTilesHidden(const std::function<void()>& command);
    // Shown again, the tiles give the keyboard back to the control that had it
    // when they were hidden.
    void setTilesShown(bool shown);
    bool isOwnKeyEvent(QObject* watched) const;
    // True when the question input module holds no question page, or the
    // pupil answers Yes to the question.
    bool ConfirmDiscardQuestions(const QString& question);

    QuestionInputPort* m_questionInput = nullptr;
    NoteManagerPort* m_noteManager = nullptr;
    CaptureHotKeysPort* m_hotKeys = nullptr;
    std::array<QAction*, 5> m_captureActions{};
    QList<std::function<void()>> m_layoutStores;
    QMap<TTileItem*, std::function<void()>> m_detailOpeners;
    QMap<TTileItem*, std::function<void()>> m_pageBuilders;
    std::unique_ptr<TBackupRestore> m_backupRestore;
    QPointer<QWidget> m_focusBeforeTilesHidden;
    bool m_destroyed = false;
    bool m_terminating = false;
};

extern TfrmTolvarnMain* frmTolvarnMain;
