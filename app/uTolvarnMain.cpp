#include "app/uTolvarnMain.h"

#include "core/uActionList.h"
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
#include "questionbank/uFraModuleQuestionBank.h"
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

TfrmTolvarnMain* frmTolvarnMain = nullptr;

namespace {

constexpr int CornerButtonSize = 18;

// The learning page comes from the configuration file, which a restore may
// replace: only a web address is handed to the browser.
bool IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

TfrmTolvarnMain::TfrmTolvarnMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmTolvarnMain"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_QuitOnClose);
    commands.sysParams = [](QWidget* owner) {
        TfrmSysParams dialog(owner, 0);
        dialog.exec();
    };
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
    qApp->removeEventFilter(this);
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
    icPeople = PeoplePictures(dpr);
    icRestore = RestorePictures(dpr);
    auto glyph = [this](TileGlyph g) { return imgLstMedium.value(int(g)); };

    tileCtrlMain = new TTileControl(this);
    tileCtrlMain->setObjectName(QStringLiteral("tileCtrlMain"));
    TTileControl* t = tileCtrlMain;
    using A = TileTextAlign;

    tileGrpQuick = t->addGroup(QStringLiteral("tileGrpQuick"), QStringLiteral("背就一个字"));
    tileItemNoteMgr = t->addItem(tileGrpQuick, QStringLiteral("tileItemNoteMgr"), TileSize::Large);
    tileItemNoteMgr->addText(QStringLiteral("笔记"), A::BottomLeft);
    tileItemChi2Eng = t->addItem(tileGrpQuick, QStringLiteral("tileItemChi2Eng"), TileSize::Large);
    tileItemChi2Eng->addText(QStringLiteral("快速听写"), A::BottomRight);
    tileItemChi2Eng->addText(QStringLiteral("录入汉语就可以了！！！"), A::TopLeft);
    tileItemChi2Eng->setGlyph(glyph(TileGlyph::Headphones));
    tileItemShortEssay = t->addItem(tileGrpQuick, QStringLiteral("tileItemShortEssay"), TileSize::Large);
    tileItemShortEssay->addText(QStringLiteral("背下来就有用：）"), A::TopRight);
    tileItemShortEssay->addText(QStringLiteral("用来听书也真心8错"), A::BottomLeft);
    tileItemShortEssay->addText(QStringLiteral("作文素材"), A::Center, 24, true);
    tileItemBasicWordMgr = t->addItem(tileGrpQuick, QStringLiteral("tileItemBasicWordMgr"), TileSize::Regular);
    tileItemBasicWordMgr->addText(QStringLiteral("基础词库"), A::BottomLeft);
    tileItemBasicWordMgr->setGlyph(glyph(TileGlyph::Book));
    tileItemDictionary = t->addItem(tileGrpQuick, QStringLiteral("tileItemDictionary"), TileSize::Regular);
    tileItemDictionary->addText(QStringLiteral("自己做的"), A::TopLeft);
    tileItemDictionary->addText(QStringLiteral("词典"), A::BottomRight);
    tileItemDictionary->setGlyph(glyph(TileGlyph::Dictionary));

    tileGrpQuestionBank = t->addGroup(QStringLiteral("tileGrpQuestionBank"), QStringLiteral("私房菜"));
    tileItemQuestionInput = t->addItem(tileGrpQuestionBank, QStringLiteral("tileItemQuestionInput"), TileSize::Large);
    tileItemQuestionInput->addText(QStringLiteral("录入题目"), A::BottomLeft);
    tileItemQuestionInput->setGlyph(glyph(TileGlyph::Capture));
    tileItemQuestionBank = t->addItem(tileGrpQuestionBank, QStringLiteral("tileItemQuestionBank"), TileSize::ExtraLarge, 2);
    tileItemQuestionBank->addText(QStringLiteral("我的题库"), A::TopLeft);
    tileItemQuestionBank->addText(QStringLiteral("一天搞会一道题"), A::BottomRight);
    tileItemQuestionBank->addText(QStringLiteral("恒"), A::Center, 75, true);
    tileItemQuestionBank->addText(QStringLiteral("日复一日……"), A::BottomLeft);

    tileGrpTiKu = t->addGroup(QStringLiteral("tileGrpTiKu"), QStringLiteral("系统设置"));
    tileItemBackup = t->addItem(tileGrpTiKu, QStringLiteral("tileItemBackup"), TileSize::Regular);
    tileItemBackup->addText(QStringLiteral("备份数据"), A::BottomLeft);
    tileItemBackup->setGlyph(glyph(TileGlyph::Backup));
    tileItemRestore = t->addItem(tileGrpTiKu, QStringLiteral("tileItemRestore"), TileSize::Regular);
    tileItemRestore->addText(QStringLiteral("还原"), A::BottomLeft);
    tileItemRestore->addText(QStringLiteral("数据"), A::TopLeft);
    tileItemHotKey = t->addItem(tileGrpTiKu, QStringLiteral("tileItemHotKey"), TileSize::Regular);
    tileItemHotKey->addText(QStringLiteral("快捷键设置"), A::BottomLeft);
    tileItemHotKey->setGlyph(glyph(TileGlyph::Keyboard));
    tileItemParam = t->addItem(tileGrpTiKu, QStringLiteral("tileItemParam"), TileSize::Regular);
    tileItemParam->addText(QStringLiteral("参数设定"), A::BottomLeft);
    tileItemParam->setGlyph(glyph(TileGlyph::Settings));
    tileItemPast = t->addItem(tileGrpTiKu, QStringLiteral("tileItemPast"), TileSize::Large);
    tileItemPast->addText(QStringLiteral("凯琪诺软件视频教程"), A::TopLeft);
    tileItemPast->addText(QStringLiteral("凯琪诺错题本/英语托尔万"), A::BottomRight);
    tileItemPast->setGlyph(glyph(TileGlyph::Video));

    tcaItemBlackSkin = t->addActionItem(QStringLiteral("tcaItemBlackSkin"), QStringLiteral("黑色皮肤"), 0);
    tcaItemWhiteSkin = t->addActionItem(QStringLiteral("tcaItemWhiteSkin"), QStringLiteral("白色皮肤"), 1);
    tcaItemClose = t->addActionItem(QStringLiteral("tcaItemClose"), QStringLiteral("退出程序"));

    connect(tileItemBasicWordMgr, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemBasicWordMgrClick);
    connect(tileItemDictionary, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemDictionaryClick);
    connect(tileItemHotKey, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemHotKeyClick);
    connect(tileItemParam, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemParamClick);
    connect(tileItemPast, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemPastClick);
    connect(tileItemBackup, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemBackupClick);
    connect(tileItemRestore, &TTileItem::clicked, this, &TfrmTolvarnMain::tileItemRestoreClick);
    connect(tcaItemClose, &QToolButton::clicked, this, &TfrmTolvarnMain::tcaItemCloseClick);
    connect(tcaItemBlackSkin, &QToolButton::clicked, this, [this] { tcaItemBlackSkinClick(tcaItemBlackSkin); });
    connect(tcaItemWhiteSkin, &QToolButton::clicked, this, [this] { tcaItemBlackSkinClick(tcaItemWhiteSkin); });

    actMinimize = new QAction(QStringLiteral("—"), this);
    actMinimize->setObjectName(QStringLiteral("actMinimize"));
    actMinimize->setToolTip(QStringLiteral("最小化"));
    connect(actMinimize, &QAction::triggered, this, &TfrmTolvarnMain::actMinimizeExecute);
    actClose = new QAction(QStringLiteral("×"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    actClose->setToolTip(QStringLiteral("关闭"));
    connect(actClose, &QAction::triggered, this, &TfrmTolvarnMain::actCloseExecute);
    auto cornerButton = [this](const char* name, QAction* action) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        button->setFixedSize(CornerButtonSize, CornerButtonSize);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        return button;
    };
    btnMinimize = cornerButton("btnMinimize", actMinimize);
    btnClose = cornerButton("btnClose", actClose);

    connect(tileCtrlMain, &TTileControl::detailActivated, this, [this](TTileItem* item) {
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
    const auto add = [this](TCaptureKey key, const char* name) {
        const TCaptureKeyInfo& info = CaptureKeyInfo(key);
        return actlstMain->addAction(QLatin1String(name), QString::fromUtf8(info.label), info.tag);
    };
    actCapture_TiMu = add(TCaptureKey::TiMu, "actCapture_TiMu");
    actCapture_DaAn = add(TCaptureKey::DaAn, "actCapture_DaAn");
    actCapture_Annex = add(TCaptureKey::Annex, "actCapture_Annex");
    actCapture_CTiMu = add(TCaptureKey::CTiMu, "actCapture_CTiMu");
    actCapture_Restore = add(TCaptureKey::Restore, "actCapture_Restore");
    for (QAction* action : {actCapture_TiMu, actCapture_DaAn, actCapture_Annex, actCapture_CTiMu})
        connect(action, &QAction::triggered, this, [this, action] { actCapture_TiMuExecute(action); });
    connect(actCapture_Restore, &QAction::triggered, this, &TfrmTolvarnMain::actCapture_RestoreExecute);
}

void TfrmTolvarnMain::CreateCommands()
{
    capture.captureScreen = &CaptureScreenWithForm;

    commands.customHotKey = [this] {
        runWithTilesHidden([this] {
            TCaptureStateGuard keysOff([this](int iState) { SetCaptureHotKeysActive(iState); });
            TfrmCustomHotKey frmCustomHotKey(this);
            frmCustomHotKey.exec();
        });
    };

    TBackupHooks hooks;
    hooks.ShowTiles = [this](bool visible) { tileCtrlMain->setVisible(visible); };
    hooks.SetCaptureHotKeysActive = [this](int iState) { SetCaptureHotKeysActive(iState); };
    hooks.Terminate = [this] { Terminate(); };
    m_backupRestore = std::make_unique<TBackupRestore>(std::move(hooks));
    commands.backup = [this] { m_backupRestore->DoBackup(); };
    commands.restore = [this] { m_backupRestore->DoRestore(); };
}

void TfrmTolvarnMain::FormCreate()
{
    resize(980, 680);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
        setGeometry(area);
    }
    btnClose->move(btnClose->x(), 0);
    btnMinimize->move(btnMinimize->x(), 0);
    setWindowTitle(IniOptions->SystemApplicationName);
    InitTileTitle();
    CreateModules();
    FormResize();
}

void TfrmTolvarnMain::InitTileTitle()
{
    tileCtrlMain->setIndents(12, 0);
    const QString program = VersionFile.isEmpty() ? QCoreApplication::applicationFilePath() : VersionFile;
    tileCtrlMain->setTitle(TitleText(IniOptions->SystemApplicationTitle, TVersion::GetFileVersion(program)));
    const bool dark = IsDarkSkin();
    tcaItemBlackSkin->setVisible(!dark);
    tcaItemWhiteSkin->setVisible(dark);
}

void TfrmTolvarnMain::CreateModules()
{
    // Each module page is an empty page until its module is attached with setDetailPage.
    const std::pair<TTileItem*, const char*> pages[] = {
        {tileItemNoteMgr, "笔记管理"},
        {tileItemChi2Eng, "快速听写"},
        {tileItemShortEssay, "短文素材"},
        {tileItemQuestionInput, "录入题目"},
        {tileItemQuestionBank, "错题库"},
    };
    for (const auto& [item, caption] : pages) {
        auto* page = new QWidget;
        page->setObjectName(item->objectName() + QStringLiteral("Page"));
        tileCtrlMain->setDetailPage(item, page, QString::fromUtf8(caption));
    }
    auto* questionInput = new TfraModuleQuestionInput;
    questionInput->InitModuleLayout();
    setDetailPage(QStringLiteral("tileItemQuestionInput"), questionInput);
    setQuestionInput(new TQuestionInputAdapter(questionInput, this));
    capture.CaptureBMP = [module = QPointer<TfraModuleQuestionInput>(questionInput)](const QImage& bitmap, int target) {
        if (module)
            module->CaptureBMP(bitmap, target);
    };
    connect(questionInput, &TfraModuleBase::OnChangeCaptureState, this, &TfrmTolvarnMain::SetCaptureHotKeysActive);
    // The bank lists the database: without a data module (the launcher's own
    // tests) its page stays empty.
    if (dmMain)
        CreateQuestionBank();
}

void TfrmTolvarnMain::CreateQuestionBank()
{
    auto* questionBank = new TfraModuleQuestionBank;
    questionBank->InitModuleLayout();
    RunGuarded([questionBank] { questionBank->GetData(); });
    connect(questionBank, &TfraModuleBase::OnChangeCaptureState, this, &TfrmTolvarnMain::SetCaptureHotKeysActive);
    connect(questionBank, &TfraModuleQuestionBank::OnEditQuestions, this, &TfrmTolvarnMain::EditQuestions);
    setDetailPage(QStringLiteral("tileItemQuestionBank"), questionBank,
                  [questionBank] { RunGuarded([questionBank] { questionBank->GetTiMuData(); }); });
    addLayoutStore([questionBank] { questionBank->StoreLayouts(); });
}

void TfrmTolvarnMain::setDetailPage(const QString& tileName, QWidget* page, std::function<void()> onOpen)
{
    auto* item = tileCtrlMain->findChild<TTileItem*>(tileName);
    if (!item || !item->detailPage())
        throw std::invalid_argument("no module tile " + tileName.toStdString());
    tileCtrlMain->setDetailPage(item, page, item->detailCaption());
    m_detailOpeners[item] = std::move(onOpen);
}

QWidget* TfrmTolvarnMain::detailPage(const QString& tileName) const
{
    auto* item = tileCtrlMain->findChild<TTileItem*>(tileName);
    return item ? item->detailPage() : nullptr;
}

void TfrmTolvarnMain::setCaptureHotKeys(CaptureHotKeysPort* port)
{
    m_hotKeys = port;
    if (m_hotKeys)
        m_hotKeys->MyHotKeysRegister();
}

void TfrmTolvarnMain::SetCaptureHotKeysActive(int iState)
{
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
    if (id == C_TiMu_ID)
        actCapture_TiMu->trigger();
    else if (id == C_DaAn_ID)
        actCapture_DaAn->trigger();
    else if (id == C_Annex_ID)
        actCapture_Annex->trigger();
    else if (id == Ctrl_TiMu_ID)
        actCapture_CTiMu->trigger();
    else if (id == Restore_Window)
        actCapture_Restore->trigger();
}

void TfrmTolvarnMain::actCapture_TiMuExecute(QAction* Sender)
{
    TCaptureSteps steps;
    steps.QuestionCount = [this] { return m_questionInput ? m_questionInput->questionCount() : 0; };
    steps.Minimize = [this] { showMinimized(); };
    steps.CaptureScreen = capture.captureScreen;
    steps.CaptureBMP = capture.CaptureBMP;
    RunCapture(steps, TActionList::tag(Sender));
}

void TfrmTolvarnMain::actCapture_RestoreExecute()
{
    showMaximized();
    raise();
    activateWindow();
    tileCtrlMain->ActivateDetail(tileItemQuestionInput);
}

void TfrmTolvarnMain::Terminate()
{
    m_terminating = true;
    close();
}

void TfrmTolvarnMain::addLayoutStore(std::function<void()> store)
{
    m_layoutStores.append(std::move(store));
}

void TfrmTolvarnMain::FormActivate()
{
    if (!tileItemNoteMgr->hasGallery())
        tileItemNoteMgr->setGallery(icPeople);
    if (!tileItemRestore->hasGallery())
        tileItemRestore->setGallery(icRestore);
}

bool TfrmTolvarnMain::FormCloseQuery()
{
    if (!m_questionInput || m_questionInput->questionCount() == 0)
        return true;
    return ShowConfirm(QStringLiteral("录入窗口仍存在未清除的题目，是否关闭程序？")) == DialogService::mrYes;
}

void TfrmTolvarnMain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Each step runs even when one before it failed: the hot keys must be
    // released whatever became of a layout file.
    for (const auto& store : std::as_const(m_layoutStores)) {
        try {
            store();
        } catch (...) {
            TApplication::handleException(std::current_exception());
        }
    }
    if (m_hotKeys) {
        try {
            m_hotKeys->MyHotKeysUnregister();
        } catch (...) {
            TApplication::handleException(std::current_exception());
        }
    }
}

void TfrmTolvarnMain::FormResize()
{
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
    tileCtrlMain->hide();
    struct ShowAgain {
        TTileControl* tiles;
        ~ShowAgain() { tiles->show(); }
    } showAgain{tileCtrlMain};
    command();
}

void TfrmTolvarnMain::tileItemBasicWordMgrClick()
{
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
    return IniOptions->SystemSkin != QLatin1String(SkinFiles[1]);
}

void TfrmTolvarnMain::closeEvent(QCloseEvent* event)
{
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
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TfrmTolvarnMain::isOwnKeyEvent(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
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
        if (FormShortCut(key->key(), key->modifiers())) {
            key->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
