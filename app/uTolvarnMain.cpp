/*
 * Builds the launcher's main window from two static tables: groups and tiles become items of a
 * TTileControl, which is then given corner buttons, skin buttons, capture actions and command
 * hooks. Module tiles start with empty placeholder pages, which attachModule or setDetailPage
 * later replace. A page builder set with setPageBuilder runs once, just before its tile's page is
 * first shown. An application-wide event filter sends the window's keys through RouteShortcut, and
 * the open page chooses the action. Closing asks about unsaved questions unless Terminate was
 * called, and FormDestroy stores layouts and releases the hot keys once.
 */
#include "app/uTolvarnMain.h"

#include "app/uAccessibility.h"

#include "core/uActionList.h"
#include "core/uGuard.h"
#include "core/uApplication.h"
#include "core/uBackup.h"
#include "core/uCLS_Version.h"
#include "app/uCaptureAction.h"
#include "app/uCaptureHotKeys.h"
#include "core/uConst.h"
#include "core/uCustomHotKey.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uFraModuleBase.h"
#include "core/uGuard.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "core/uIniOptions.h"
#include "app/uQuestionInputAdapter.h"
#include "core/uSysParams.h"
#include "app/uTileArt.h"
#include "app/uTileControl.h"
#include "core/uWinPublic.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <array>

// The destructor resets this only when it still points at the window being destroyed.
TfrmTolvarnMain* frmTolvarnMain = nullptr;

namespace {

// Side in pixels of the minimize and close buttons; FormResize lines them up against the right
// edge from this value.
constexpr int CornerButtonSize = 18;

// The learning page comes from the configuration file, which a restore may
// replace: only a web address is handed to the browser.
bool IsWebAddress(const QString& text)
{
    // Strict parsing makes text with invalid characters invalid; an address with another scheme or
    // no host, such as a file path, is refused too.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

using M = TfrmTolvarnMain;
using A = TileTextAlign;

struct TileGroupDef {
    // Pointers to members let one table fill the window's group fields.
    TTileGroup* M::*group;
    const char* name;
    const char* caption;
};

// Built once; the order here is the order in which groups are added to the tile control.
const std::array<TileGroupDef, 3>& TileGroups()
{
    static const std::array<TileGroupDef, 3> groups{{
        {&M::tileGrpQuick, "tileGrpQuick", "背就一个字"},
        {&M::tileGrpQuestionBank, "tileGrpQuestionBank", "私房菜"},
        {&M::tileGrpTiKu, "tileGrpTiKu", "系统设置"},
    }};
    return groups;
}

struct TileText {
    // A null text marks an unused slot of a tile's four and is skipped in CreateTiles.
    const char* text = nullptr;
    TileTextAlign align = A::BottomLeft;
    int pixelSize = 0;
    bool bold = false;
};

// One tile, in display order. A detail caption marks a module tile.
struct TileDef {
    // Member pointers into the window, written and read through this->*.
    TTileItem* M::*item;
    TTileGroup* M::*group;
    const char* name;
    TileSize size;
    int rowCount;
    // Slots not listed stay default with a null text.
    std::array<TileText, 4> texts;
    TileGlyph glyph;
    const char* detailCaption;
};

// Count is no real glyph, so it serves as the marker that a tile has none.
constexpr TileGlyph NoGlyph = TileGlyph::Count;

// Order within a group is the order tiles appear; only entries with a detail caption get a module
// page in CreateModulePages.
const std::array<TileDef, 12>& Tiles()
{
    static const std::array<TileDef, 12> tiles{{
        {&M::tileItemNoteMgr, &M::tileGrpQuick, "tileItemNoteMgr", TileSize::Large, 1,
            {{{"笔记", A::BottomLeft}}}, NoGlyph, "笔记管理"},
        {&M::tileItemChi2Eng, &M::tileGrpQuick, "tileItemChi2Eng", TileSize::Large, 1,
            {{{"快速听写", A::BottomRight}, {"录入汉语就可以了！！！", A::TopLeft}}}, TileGlyph::Headphones, "快速听写"},
        {&M::tileItemShortEssay, &M::tileGrpQuick, "tileItemShortEssay", TileSize::Large, 1,
            {{{"背下来就有用：）", A::TopRight}, {"用来听书也真心8错", A::BottomLeft}, {"作文素材", A::Center, 24, true}}},
            NoGlyph, "短文素材"},
        {&M::tileItemBasicWordMgr, &M::tileGrpQuick, "tileItemBasicWordMgr", TileSize::Regular, 1,
            {{{"基础词库", A::BottomLeft}}}, TileGlyph::Book, nullptr},
        {&M::tileItemDictionary, &M::tileGrpQuick, "tileItemDictionary", TileSize::Regular, 1,
            {{{"自己做的", A::TopLeft}, {"词典", A::BottomRight}}}, TileGlyph::Dictionary, nullptr},
        {&M::tileItemQuestionInput, &M::tileGrpQuestionBank, "tileItemQuestionInput", TileSize::Large, 1,
            {{{"录入题目", A::BottomLeft}}}, TileGlyph::Capture, "录入题目"},
        {&M::tileItemQuestionBank, &M::tileGrpQuestionBank, "tileItemQuestionBank", TileSize::ExtraLarge, 2,
            {{{"我的题库", A::TopLeft}, {"一天搞会一道题", A::BottomRight}, {"恒", A::Center, 75, true},
                {"日复一日……", A::BottomLeft}}},
            NoGlyph, "错题库"},
        {&M::tileItemBackup, &M::tileGrpTiKu, "tileItemBackup", TileSize::Regular, 1,
            {{{"备份数据", A::BottomLeft}}}, TileGlyph::Backup, nullptr},
        {&M::tileItemRestore, &M::tileGrpTiKu, "tileItemRestore", TileSize::Regular, 1,
            {{{"还原", A::BottomLeft}, {"数据", A::TopLeft}}}, NoGlyph, nullptr},
        {&M::tileItemHotKey, &M::tileGrpTiKu, "tileItemHotKey", TileSize::Regular, 1,
            {{{"快捷键设置", A::BottomLeft}}}, TileGlyph::Keyboard, nullptr},
        {&M::tileItemParam, &M::tileGrpTiKu, "tileItemParam", TileSize::Regular, 1,
            {{{"参数设定", A::BottomLeft}}}, TileGlyph::Settings, nullptr},
        {&M::tileItemPast, &M::tileGrpTiKu, "tileItemPast", TileSize::Large, 1,
            {{{"凯琪诺软件视频教程", A::TopLeft}, {"凯琪诺错题本/英语托尔万", A::BottomRight}}}, TileGlyph::Video, nullptr},
    }};
    return tiles;
}

} // namespace

TfrmTolvarnMain::TfrmTolvarnMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmTolvarnMain"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_QuitOnClose);
    InstallLauncherAccessibility();
    // Only sysParams is set here; editBasicWords and dictionary are not, and their tiles do
    // nothing until they are assigned.
    commands.sysParams = [](QWidget* owner) {
        TfrmSysParams dialog(owner, 0);
        dialog.exec();
    };
    // CreateTiles must come first: it makes the tile control and corner buttons that FormCreate
    // moves, titles and lays out.
    CreateTiles();
    CreateActions();
    CreateCommands();
    FormCreate();
    // The window sees every key of its own controls before they do, as the
    // editors would otherwise claim Ctrl+Z and Ctrl+Y for themselves.
    qApp->installEventFilter(this);
}

TfrmTolvarnMain::~TfrmTolvarnMain()
{
    // Removed before FormDestroy, so eventFilter is not called while the window is torn down.
    qApp->removeEventFilter(this);
    // FormDestroy sets m_destroyed, so a second call does nothing.
    FormDestroy();
    if (frmTolvarnMain == this)
        frmTolvarnMain = nullptr;
}

QString TfrmTolvarnMain::TitleText(const QString& applicationTitle, const QString& version)
{
    return QStringLiteral("%1  %2").arg(applicationTitle, version);
}

QString TfrmTolvarnMain::title() const
{
    return tileCtrlMain->title();
}

void TfrmTolvarnMain::CreateTiles()
{
    const qreal dpr = qApp->devicePixelRatio();
    imgLstMedium = MediumTileGlyphs(dpr);
    icRestore = RestorePictures(dpr);
    // value returns a null pixmap for an index outside the list.
    auto glyph = [this](TileGlyph g) { return imgLstMedium.value(int(g)); };

    tileCtrlMain = new TTileControl(this);
    tileCtrlMain->setObjectName(QStringLiteral("tileCtrlMain"));
    TTileControl* t = tileCtrlMain;

    for (const TileGroupDef& group : TileGroups())
        this->*group.group = t->addGroup(QString::fromLatin1(group.name), QString::fromUtf8(group.caption));
    for (const TileDef& def : Tiles()) {
        // Items are added in table order, which sets their order within the group.
        TTileItem* item = t->addItem(this->*def.group, QString::fromLatin1(def.name), def.size, def.rowCount);
        for (const TileText& text : def.texts) {
            if (text.text)
                item->addText(QString::fromUtf8(text.text), text.align, text.pixelSize, text.bold);
        }
        if (def.glyph != TileGlyph::Count)
            item->setGlyph(glyph(def.glyph));
        this->*def.item = item;
    }

    // 0 and 1 are the SkinFiles indexes tcaItemBlackSkinClick accepts when it reads the tag back;
    // the close item gets none.
    tcaItemBlackSkin = t->addActionItem(QStringLiteral("tcaItemBlackSkin"), QStringLiteral("黑色皮肤"), 0);
    tcaItemWhiteSkin = t->addActionItem(QStringLiteral("tcaItemWhiteSkin"), QStringLiteral("白色皮肤"), 1);
    tcaItemClose = t->addActionItem(QStringLiteral("tcaItemClose"), QStringLiteral("退出程序"));

    // Module tiles have no click connection here; they open their page through the tile control's
    // detail signals instead.
    ConnectGuarded(tileItemBasicWordMgr, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemBasicWordMgrClick);
    ConnectGuarded(tileItemDictionary, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemDictionaryClick);
    ConnectGuarded(tileItemHotKey, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemHotKeyClick);
    ConnectGuarded(tileItemParam, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemParamClick);
    ConnectGuarded(tileItemPast, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemPastClick);
    ConnectGuarded(tileItemBackup, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemBackupClick);
    ConnectGuarded(tileItemRestore, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemRestoreClick);
    ConnectGuarded(tcaItemClose, &QToolButton::clicked, this, &TfrmTolvarnMain::tcaItemCloseClick);
    // Both skin buttons share one handler, each passing itself so its tag picks the skin.
    ConnectGuarded(tcaItemBlackSkin, &QToolButton::clicked, this, [this] { tcaItemBlackSkinClick(tcaItemBlackSkin); });
    ConnectGuarded(tcaItemWhiteSkin, &QToolButton::clicked, this, [this] { tcaItemBlackSkinClick(tcaItemWhiteSkin); });

    actMinimize = new QAction(QStringLiteral("—"), this);
    actMinimize->setObjectName(QStringLiteral("actMinimize"));
    actMinimize->setToolTip(QStringLiteral("最小化"));
    ConnectGuarded(actMinimize, &QAction::triggered, this, &TfrmTolvarnMain::actMinimizeExecute);
    actClose = new QAction(QStringLiteral("×"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    actClose->setToolTip(QStringLiteral("关闭"));
    ConnectGuarded(actClose, &QAction::triggered, this, &TfrmTolvarnMain::actCloseExecute);
    // Fixed size, reachable by Tab, and named for screen readers after the action's tooltip.
    auto cornerButton = [this](const char* name, QAction* action) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setFixedSize(CornerButtonSize, CornerButtonSize);
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(action->toolTip());
        button->setAutoRaise(true);
        return button;
    };
    btnMinimize = cornerButton("btnMinimize", actMinimize);
    btnClose = cornerButton("btnClose", actClose);

    // buildPage runs any pending builder before the page shows; detailActivated then calls the
    // tile's opener.
    ConnectGuarded(tileCtrlMain, &TTileControl::detailAboutToActivate, this, &TfrmTolvarnMain::buildPage);
    // The question input tile has no branch, so activating it calls no opener.
    ConnectGuarded(tileCtrlMain, &TTileControl::detailActivated, this, [this](TTileItem* item) {
        if (item == tileItemNoteMgr)
            tileItemNoteMgrActivateDetail();
        else if (item == tileItemChi2Eng)
            tileItemChi2EngActivateDetail();
        else if (item == tileItemShortEssay)
            tileItemShortEssayActivateDetail();
        else if (item == tileItemQuestionBank)
            tileItemQuestionBankActivateDetail();
    });
}

void TfrmTolvarnMain::CreateActions()
{
    actlstMain = new TActionList(QStringLiteral("actlstMain"), this);
    // Each action is stored at its key's index. Restore brings the window back, and every other
    // action shares actCapture_TiMuExecute, which gets the action so its tag tells the captures
    // apart.
    for (const TCaptureKeyInfo& info : CaptureKeys()) {
        QAction* action = actlstMain->addAction(QLatin1String(info.action), QString::fromUtf8(info.label), info.tag);
        m_captureActions[size_t(info.key)] = action;
        if (info.key == TCaptureKey::Restore)
            ConnectGuarded(action, &QAction::triggered, this, &TfrmTolvarnMain::actCapture_RestoreExecute);
        else
            ConnectGuarded(action, &QAction::triggered, this, [this, action] { actCapture_TiMuExecute(action); });
    }
    // Named fields point at the same actions as the array.
    actCapture_TiMu = captureAction(TCaptureKey::TiMu);
    actCapture_DaAn = captureAction(TCaptureKey::DaAn);
    actCapture_Annex = captureAction(TCaptureKey::Annex);
    actCapture_CTiMu = captureAction(TCaptureKey::CTiMu);
    actCapture_Restore = captureAction(TCaptureKey::Restore);
}

void TfrmTolvarnMain::CreateCommands()
{
    capture.captureScreen = &CaptureScreenWithForm;

    commands.customHotKey = [this] {
        runWithTilesHidden([this] {
            // The guard lives inside the hidden-tiles command, so the hot keys are back on before
            // the tiles reappear.
            TCaptureStateGuard keysOff([this](int iState) { SetCaptureHotKeysActive(iState); });
            TfrmCustomHotKey frmCustomHotKey(this);
            frmCustomHotKey.exec();
        });
    };

    // The hooks let backup and restore hide the tiles, switch hot keys, and end the program
    // through Terminate without the close question.
    TBackupHooks hooks;
    hooks.ShowTiles = [this](bool visible) { setTilesShown(visible); };
    hooks.SetCaptureHotKeysActive = [this](int iState) { SetCaptureHotKeysActive(iState); };
    hooks.Terminate = [this] { Terminate(); };
    m_backupRestore = std::make_unique<TBackupRestore>(std::move(hooks));
    commands.backup = [this] { m_backupRestore->DoBackup(); };
    commands.restore = [this] {
        // A restore ends the run: questions still being entered would be lost.
        if (ConfirmDiscardQuestions(QStringLiteral("录入窗口仍存在未清除的题目，还原后它们将丢失，是否继续还原？")))
            m_backupRestore->DoRestore();
    };
}

void TfrmTolvarnMain::FormCreate()
{
    // Without a primary screen the window keeps 980x680; with one, the final geometry is the
    // screen's whole available area.
    resize(980, 680);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
        setGeometry(area);
    }
    // Pins the corner buttons to the top; FormResize sets their x.
    btnClose->move(btnClose->x(), 0);
    btnMinimize->move(btnMinimize->x(), 0);
    setWindowTitle(IniOptions->SystemApplicationName);
    InitTileTitle();
    // FormResize runs last, once the tile control and pages exist.
    CreateModulePages();
    FormResize();
}

void TfrmTolvarnMain::InitTileTitle()
{
    tileCtrlMain->setIndents(12, 0);
    // The version is read from VersionFile when set, otherwise from the running executable.
    const QString program = VersionFile.isEmpty() ? QCoreApplication::applicationFilePath() : VersionFile;
    tileCtrlMain->setTitle(TitleText(IniOptions->SystemApplicationTitle, TVersion::GetFileVersion(program)));
    // Only the button that switches to the other skin is shown.
    const bool dark = IsDarkSkin();
    tcaItemBlackSkin->setVisible(!dark);
    tcaItemWhiteSkin->setVisible(dark);
}

void TfrmTolvarnMain::CreateModulePages()
{
    // Each module page is an empty page until the start-up routine attaches
    // its module (CreateModules).
    for (const TileDef& def : Tiles()) {
        if (!def.detailCaption)
            continue;
        TTileItem* item = this->*def.item;
        // Made without a parent and handed to the tile control with the tile's caption.
        auto* page = new QWidget;
        page->setObjectName(item->objectName() + QStringLiteral("Page"));
        tileCtrlMain->setDetailPage(item, page, QString::fromUtf8(def.detailCaption));
    }
}

void TfrmTolvarnMain::attachModule(const QString& tileName, TfraModuleBase* module, std::function<void()> onOpen)
{
    setDetailPage(tileName, module, std::move(onOpen));
    // The module's capture-state signal switches the global hot keys off and on.
    ConnectGuarded(module, &TfraModuleBase::OnChangeCaptureState, this, &TfrmTolvarnMain::SetCaptureHotKeysActive);
}

TTileItem* TfrmTolvarnMain::moduleTile(const QString& tileName) const
{
    // Found by object name among the tile control's children; an unknown name or a tile without a
    // page throws.
    auto* item = tileCtrlMain->findChild<TTileItem*>(tileName);
    if (!item || !item->detailPage())
        throw std::invalid_argument("no module tile " + tileName.toStdString());
    return item;
}

void TfrmTolvarnMain::setDetailPage(const QString& tileName, QWidget* page, std::function<void()> onOpen)
{
    TTileItem* item = moduleTile(tileName);
    // The tile keeps its caption while the placeholder page is replaced.
    tileCtrlMain->setDetailPage(item, page, item->detailCaption());
    // A second call for the same tile replaces its opener.
    m_detailOpeners[item] = std::move(onOpen);
}

void TfrmTolvarnMain::setPageBuilder(const QString& tileName, std::function<void()> build)
{
    m_pageBuilders[moduleTile(tileName)] = std::move(build);
}

void TfrmTolvarnMain::buildPage(TTileItem* item)
{
    // take removes the builder, so each page is built at most once and later activations find
    // none.
    const std::function<void()> build = m_pageBuilders.take(item);
    if (build)
        RunGuarded(build);
}

// Unlike moduleTile, an unknown name gives null rather than throwing; the page is built first so
// the caller gets the real one.
QWidget* TfrmTolvarnMain::detailPage(const QString& tileName)
{
    auto* item = tileCtrlMain->findChild<TTileItem*>(tileName);
    if (!item)
        return nullptr;
    buildPage(item);
    return item->detailPage();
}

void TfrmTolvarnMain::setCaptureHotKeys(CaptureHotKeysPort* port)
{
    // Registers at once; a null port makes SetCaptureHotKeysActive do nothing.
    m_hotKeys = port;
    if (m_hotKeys)
        m_hotKeys->MyHotKeysRegister();
}

void TfrmTolvarnMain::SetCaptureHotKeysActive(int iState)
{
    // 0 switches off and 1 switches on; any other value is ignored.
    if (iState != 0 && iState != 1)
        return;
    if (!m_hotKeys)
        return;
    if (iState == 0)
        m_hotKeys->MyHotKeysUnregister();
    else
        m_hotKeys->MyHotKeysRegister();
    // Where the desktop has no global hot keys the user has been told so once;
    // saying they were switched on would not be true.
    if (m_hotKeys->available())
        dialogs().alert(QStringLiteral("提示"), iState == 0 ? QStringLiteral("截取快捷键失效！") : QStringLiteral("截取快捷键恢复！"), 11);
}

void TfrmTolvarnMain::MyHotKeyOperate(int id)
{
    // Ids without a capture key are ignored.
    if (const TCaptureKeyInfo* info = CaptureKeyById(id))
        captureAction(info->key)->trigger();
}

void TfrmTolvarnMain::actCapture_TiMuExecute(QAction* Sender)
{
    TCaptureSteps steps;
    // 0 while no question input module is attached.
    steps.QuestionCount = [this] { return m_questionInput ? m_questionInput->questionCount() : 0; };
    steps.Minimize = [this] { showMinimized(); };
    steps.CaptureScreen = capture.captureScreen;
    steps.CaptureBMP = capture.CaptureBMP;
    // The action's tag is handed to RunCapture, so one handler serves every capture action except
    // Restore.
    RunCapture(steps, TActionList::tag(Sender));
}

void TfrmTolvarnMain::actCapture_RestoreExecute()
{
    // Brings the window back after a capture minimized it and opens the question input page.
    showMaximized();
    raise();
    activateWindow();
    tileCtrlMain->ActivateDetail(tileItemQuestionInput);
}

void TfrmTolvarnMain::ShowInWorkArea()
{
    showMaximized();
}

void TfrmTolvarnMain::Terminate()
{
    // closeEvent sees this flag and closes without asking about questions.
    m_terminating = true;
    close();
}

void TfrmTolvarnMain::addLayoutStore(std::function<void()> store)
{
    // Stores run in the order added, in FormDestroy.
    m_layoutStores.append(std::move(store));
}

void TfrmTolvarnMain::FormActivate()
{
    // Galleries are set on the first activation; the hasGallery checks stop later activations from
    // setting them again.
    if (!tileItemNoteMgr->hasGallery())
        // The pictures are drawn as they come round, not all at start-up.
        tileItemNoteMgr->setGallery(PeoplePictureCount, [dpr = qApp->devicePixelRatio()](int index) {
            return PeoplePicture(index, dpr);
        });
    if (!tileItemRestore->hasGallery())
        tileItemRestore->setGallery(icRestore);
}

bool TfrmTolvarnMain::FormCloseQuery()
{
    return ConfirmDiscardQuestions(QStringLiteral("录入窗口仍存在未清除的题目，是否关闭程序？"));
}

bool TfrmTolvarnMain::ConfirmDiscardQuestions(const QString& question)
{
    // With no module or no questions, nothing is asked and closing goes ahead.
    if (!m_questionInput || m_questionInput->questionCount() == 0)
        return true;
    return ShowConfirm(question) == DialogService::mrYes;
}

void TfrmTolvarnMain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Each step runs even when one before it failed: the hot keys must be
    // released whatever became of a layout file.
    for (const auto& store : std::as_const(m_layoutStores))
        RunGuarded(store);
    if (m_hotKeys)
        RunGuarded([this] { m_hotKeys->MyHotKeysUnregister(); });
}

void TfrmTolvarnMain::FormResize()
{
    // The tile control fills the window. The corner buttons sit at its top right, close at the far
    // right, and are raised so the tile control does not cover them.
    tileCtrlMain->setGeometry(rect());
    btnClose->move(width() - CornerButtonSize, btnClose->y());
    btnMinimize->move(width() - 2 * CornerButtonSize, btnMinimize->y());
    btnMinimize->raise();
    btnClose->raise();
}

OpenPage TfrmTolvarnMain::openPage() const
{
    TTileItem* active = tileCtrlMain->activeDetail();
    if (!active)
        return OpenPage::None;
    if (active == tileItemNoteMgr)
        return OpenPage::NoteManager;
    if (active == tileItemQuestionInput)
        return OpenPage::QuestionInput;
    return OpenPage::OtherModule;
}

bool TfrmTolvarnMain::FormShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    // The input actions reach the module only when one is attached, yet the key still counts as
    // consumed when the route says so.
    const ShortcutRoute route = RouteShortcut(openPage(), key, modifiers);
    switch (route.action) {
    case ShortcutAction::None:
        break;
    case ShortcutAction::InputNew:
    case ShortcutAction::InputSaveAll:
    case ShortcutAction::InputClearFormat:
    case ShortcutAction::InputEditImages:
    case ShortcutAction::InputUndo:
    case ShortcutAction::InputRedo:
    case ShortcutAction::InputFind:
    case ShortcutAction::InputReplace:
        if (m_questionInput)
            m_questionInput->runAction(route.action);
        break;
    case ShortcutAction::HideHelp:
        if (m_noteManager)
            m_noteManager->HideHelp();
        break;
    case ShortcutAction::CloseModule:
        tileCtrlMain->CloseDetail();
        break;
    case ShortcutAction::MinimizeWindow:
        showMinimized();
        break;
    }
    return route.consumed;
}

void TfrmTolvarnMain::tileItemNoteMgrActivateDetail()
{
    // value gives an empty function for a tile without an opener, and the check skips it.
    if (const auto& open = m_detailOpeners.value(tileItemNoteMgr))
        open();
}

void TfrmTolvarnMain::tileItemChi2EngActivateDetail()
{
    if (const auto& open = m_detailOpeners.value(tileItemChi2Eng))
        open();
}

void TfrmTolvarnMain::tileItemShortEssayActivateDetail()
{
    if (const auto& open = m_detailOpeners.value(tileItemShortEssay))
        open();
}

void TfrmTolvarnMain::tileItemQuestionBankActivateDetail()
{
    if (const auto& open = m_detailOpeners.value(tileItemQuestionBank))
        open();
}

void TfrmTolvarnMain::runWithTilesHidden(const std::function<void()>& command)
{
    // The ShowAgain destructor brings the tiles back also when command throws.
    setTilesShown(false);
    struct ShowAgain {
        TfrmTolvarnMain* window;
        ~ShowAgain() { window->setTilesShown(true); }
    } showAgain{this};
    command();
}

void TfrmTolvarnMain::setTilesShown(bool shown)
{
    if (!shown) {
        // Hidden again by a nested command, the tiles keep the first control.
        if (tileCtrlMain->isVisible())
            m_focusBeforeTilesHidden = QApplication::focusWidget();
        tileCtrlMain->hide();
        return;
    }
    tileCtrlMain->show();
    // Focus goes back only to a control still visible in this window.
    if (m_focusBeforeTilesHidden && m_focusBeforeTilesHidden->window() == this && m_focusBeforeTilesHidden->isVisible())
        m_focusBeforeTilesHidden->setFocus(Qt::OtherFocusReason);
    m_focusBeforeTilesHidden.clear();
}

void TfrmTolvarnMain::tileItemBasicWordMgrClick()
{
    // Does nothing while editBasicWords is unset.
    if (commands.editBasicWords)
        runWithTilesHidden([this] { commands.editBasicWords(this); });
}

void TfrmTolvarnMain::tileItemDictionaryClick()
{
    // Shows the tiles again also after an error, as the word bank does.
    if (commands.dictionary)
        runWithTilesHidden([this] { commands.dictionary(this); });
}

void TfrmTolvarnMain::tileItemParamClick()
{
    // The question lookup lists are not reloaded afterwards.
    if (commands.sysParams)
        runWithTilesHidden([this] { commands.sysParams(this); });
}

void TfrmTolvarnMain::tileItemHotKeyClick()
{
    // customHotKey hides the tiles itself.
    if (commands.customHotKey)
        commands.customHotKey();
}

void TfrmTolvarnMain::tileItemBackupClick()
{
    if (commands.backup)
        commands.backup();
}

void TfrmTolvarnMain::tileItemRestoreClick()
{
    if (commands.restore)
        commands.restore();
}

void TfrmTolvarnMain::tileItemPastClick()
{
    // The address is trimmed before checking, and the warning shows it as read.
    const QString page = IniOptions->SystemLearnPage.trimmed();
    if (!IsWebAddress(page)) {
        ShowWarning(QStringLiteral("无法打开学习网页：%1\n只能打开以 http:// 或 https:// 开头的网页地址。").arg(page));
        return;
    }
    ShellOpen(page);
}

void TfrmTolvarnMain::tcaItemCloseClick()
{
    close();
}

void TfrmTolvarnMain::tcaItemBlackSkinClick(QToolButton* item)
{
    // Tag 0 applies SkinFiles[0] and then shows the white-skin button; tag 1 the reverse.
    const int tag = item->property("tag").toInt();
    if (tag < 0 || tag > 1)
        return;
    // A skin that cannot be read throws before anything has changed.
    ApplySkin(QString::fromLatin1(SkinFiles[tag]));
    tcaItemBlackSkin->setVisible(tag == 1);
    tcaItemWhiteSkin->setVisible(tag == 0);
}

void TfrmTolvarnMain::actCloseExecute()
{
    close();
}

void TfrmTolvarnMain::actMinimizeExecute()
{
    showMinimized();
}

void TfrmTolvarnMain::EditQuestions(const QStringList& ids)
{
    // Ids already open are skipped, and when CreateQuestion gives null that id is left out.
    tileCtrlMain->ActivateDetail(tileItemQuestionInput);
    if (!m_questionInput)
        return;
    for (const QString& id : ids) {
        if (m_questionInput->FindItem(id))
            continue;
        if (QuestionItemPort* item = m_questionInput->CreateQuestion())
            item->LoadData(id);
    }
}

bool TfrmTolvarnMain::IsDarkSkin() const
{
    // Any skin setting other than SkinFiles[1], an empty one included, counts as dark.
    return IniOptions->SystemSkin != QLatin1String(SkinFiles[1]);
}

void TfrmTolvarnMain::closeEvent(QCloseEvent* event)
{
    // Unless terminating, declining the question ignores the event and the window stays open.
    if (!m_terminating && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfrmTolvarnMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmTolvarnMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Runs on every activation; FormActivate's own checks stop repeated gallery setup.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TfrmTolvarnMain::isOwnKeyEvent(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys of other top-level windows, dialogs included, pass through untouched.
    return widget && widget->window() == this;
}

bool TfrmTolvarnMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && isOwnKeyEvent(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // A key the window takes must not start another shortcut first.
            if (RouteShortcut(openPage(), key->key(), key->modifiers()).consumed) {
                key->accept();
                return true;
            }
            return false;
        }
        // A key press the route consumes is handled here and never reaches the focused control.
        if (FormShortCut(key->key(), key->modifiers())) {
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
