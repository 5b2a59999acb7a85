/*
 * Tests the launcher's main window through its public members, with fake modules, dialogs and
 * shell plugged in. Each MainWindowTest has a fresh LauncherEnvironment, so options start at their
 * defaults and both skin files are on disk. A test builds a TfrmTolvarnMain, attaches fakes
 * through its set... methods or its commands struct, and drives it by clicks, keys or direct calls
 * to its handlers. RecordingEdit and EditorPage stand in for module pages so that key routing can
 * be observed, and TProgramStyle is checked on its own for the icons it draws.
 */
#include "tests/support/FakeShell.h"
#include "tests/app/LauncherFixture.h"
#include "platform/shell/Shell.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uSkin.h"
#include "core/uSysParams.h"
#include "app/uTileArt.h"
#include "app/uTileControl.h"
#include "app/uTolvarnMain.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// An editor that notes the keys that reach it (Ctrl pressed alone aside).
class RecordingEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;
    // Key combinations in the order they arrived; a bare Ctrl press is not recorded, so a Ctrl+Z
    // click adds exactly one entry.
    QList<QKeyCombination> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Control)
            keys.append(event->keyCombination());
        // The base handler still runs, so typed text lands in the editor and its own undo and redo
        // keep working.
        QTextEdit::keyPressEvent(event);
    }
};

// A module page holding one editor.
struct EditorPage {
    QWidget* page = new QWidget;
    // The editor is a child of the page, so whatever frees the page frees the editor with it.
    RecordingEdit* edit = new RecordingEdit(page);
    EditorPage() { (new QVBoxLayout(page))->addWidget(edit); }
};

class MainWindowTest : public ::testing::Test {
protected:
    LauncherEnvironment env;
};

// Label texts of a tile, in the order texts() returns them, for comparing against a plain string
// list.
QStringList textsOf(const TTileItem* item)
{
    QStringList texts;
    for (const QLabel* label : item->texts())
        texts.append(label->text());
    return texts;
}

} // namespace

TEST_F(MainWindowTest, WindowIsBorderlessFillsTheWorkAreaAndNamesItself)
{
    TfrmTolvarnMain window;
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("托尔万英语学习助手"));
    // Before it is shown, the window already covers the primary screen's available area, and the
    // tile control covers all of the window.
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(window.tileCtrlMain->geometry(), window.rect());
    // The corner buttons: 18 x 18 at the top right, the close button outermost.
    EXPECT_EQ(window.btnClose->geometry(), QRect(window.width() - 18, 0, 18, 18));
    // Minimise sits just left of close: on a window 1000 wide, close spans x 982 to 999 and
    // minimise spans x 964 to 981.
    EXPECT_EQ(window.btnMinimize->geometry(), QRect(window.width() - 36, 0, 18, 18));
    window.show();
    window.resize(1000, 700);
    // After a resize, the corner buttons follow the new right edge and the tile control grows to
    // the full 1000 x 700.
    EXPECT_EQ(window.btnClose->geometry(), QRect(1000 - 18, 0, 18, 18));
    EXPECT_EQ(window.tileCtrlMain->geometry(), QRect(0, 0, 1000, 700));
}

TEST_F(MainWindowTest, TitleShowsApplicationTitleTwoBlanksAndVersion)
{
    {
        TfrmTolvarnMain window;
        // The literal and the TOLVARN_VERSION macro are joined into one string, so the expected
        // title is the title text, two blanks, then the version.
        EXPECT_EQ(window.title(), QStringLiteral("凯琪诺英语托尔万  " TOLVARN_VERSION));
    }
    // A program file without a version: the title ends in two blanks.
    QFile plain(env.appPath.file(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("no version here");
    plain.close();
    // VersionFile is static, so it is cleared right after this window is built to keep later
    // windows from reading the plain file.
    TfrmTolvarnMain::VersionFile = plain.fileName();
    // With no version found, the title is the option SystemApplicationTitle followed by the two
    // blanks alone.
    IniOptions->SystemApplicationTitle = QStringLiteral("我的托尔万");
    TfrmTolvarnMain window;
    TfrmTolvarnMain::VersionFile.clear();
    EXPECT_EQ(window.title(), QStringLiteral("我的托尔万  "));
}

TEST_F(MainWindowTest, GroupsAndTilesInDisplayOrder)
{
    TfrmTolvarnMain window;
    struct Tile {
        const char* name;
        TileSize size;
        int rows;
        QStringList texts;
        const char* detail; // caption of the detail page, or none
    };
    // Groups in display order, each paired with its tiles in order. Only the question bank is
    // ExtraLarge and spans 2 rows; every other tile spans 1.
    const QList<QPair<QString, QList<Tile>>> expected = {
        {QStringLiteral("背就一个字"),
            {
                {"tileItemNoteMgr", TileSize::Large, 1, {"笔记"}, "笔记管理"},
                {"tileItemChi2Eng", TileSize::Large, 1, {"快速听写", "录入汉语就可以了！！！"}, "快速听写"},
                {"tileItemShortEssay", TileSize::Large, 1, {"背下来就有用：）", "用来听书也真心8错", "作文素材"}, "短文素材"},
                {"tileItemBasicWordMgr", TileSize::Regular, 1, {"基础词库"}, nullptr},
                {"tileItemDictionary", TileSize::Regular, 1, {"自己做的", "词典"}, nullptr},
            }},
        {QStringLiteral("私房菜"),
            {
                {"tileItemQuestionInput", TileSize::Large, 1, {"录入题目"}, "录入题目"},
                {"tileItemQuestionBank", TileSize::ExtraLarge, 2, {"我的题库", "一天搞会一道题", "恒", "日复一日……"}, "错题库"},
            }},
        {QStringLiteral("系统设置"),
            {
                {"tileItemBackup", TileSize::Regular, 1, {"备份数据"}, nullptr},
                {"tileItemRestore", TileSize::Regular, 1, {"还原", "数据"}, nullptr},
                {"tileItemHotKey", TileSize::Regular, 1, {"快捷键设置"}, nullptr},
                {"tileItemParam", TileSize::Regular, 1, {"参数设定"}, nullptr},
                {"tileItemPast", TileSize::Large, 1, {"凯琪诺软件视频教程", "凯琪诺错题本/英语托尔万"}, nullptr},
            }},
    };
    const QList<TTileGroup*> groups = window.tileCtrlMain->groups();
    ASSERT_EQ(groups.size(), expected.size());
    for (int g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g]->caption(), expected[g].first);
        const QList<TTileItem*> items = groups[g]->items();
        ASSERT_EQ(items.size(), expected[g].second.size());
        for (int i = 0; i < items.size(); ++i) {
            const Tile& tile = expected[g].second[i];
            SCOPED_TRACE(tile.name);
            EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(tile.name));
            EXPECT_EQ(items[i]->tileSize(), tile.size);
            EXPECT_EQ(items[i]->rowCount(), tile.rows);
            EXPECT_EQ(textsOf(items[i]), tile.texts);
            // A tile without a caption must compare equal to an empty QString, not to a null
            // pointer converted to text.
            EXPECT_EQ(items[i]->detailCaption(), tile.detail ? QString::fromUtf8(tile.detail) : QString());
            // A tile has a detail page exactly when it has a caption, so command tiles have
            // neither.
            EXPECT_EQ(items[i]->detailPage() != nullptr, tile.detail != nullptr);
        }
    }
    // The two texts of their own size.
    const QFont heng = window.tileItemQuestionBank->texts().at(2)->font();
    // The third text of the question bank keeps pixel size 75 and bold, and the third text of the
    // essay tile keeps 24 and bold.
    EXPECT_EQ(heng.pixelSize(), 75);
    EXPECT_TRUE(heng.bold());
    const QFont essay = window.tileItemShortEssay->texts().at(2)->font();
    EXPECT_EQ(essay.pixelSize(), 24);
    EXPECT_TRUE(essay.bold());

    QStringList actions;
    for (QToolButton* item : window.tileCtrlMain->actionItems())
        actions.append(item->text());
    // Action items in the order actionItems() returns them: dark skin, light skin, quit.
    EXPECT_EQ(actions, (QStringList{"黑色皮肤", "白色皮肤", "退出程序"}));
}

TEST_F(MainWindowTest, GalleriesArriveOnActivationOnce)
{
    TfrmTolvarnMain window;
    // Galleries do not exist right after construction; FormActivate is what fills them.
    EXPECT_FALSE(window.tileItemNoteMgr->hasGallery());
    window.FormActivate();
    // One activation loads 12 pictures for the note tile and 1 for the restore tile.
    EXPECT_EQ(window.tileItemNoteMgr->galleryCount(), 12);
    EXPECT_EQ(window.tileItemRestore->galleryCount(), 1);
    window.tileItemNoteMgr->nextGalleryPicture();
    window.FormActivate();
    // A second activation keeps the gallery where it is.
    EXPECT_EQ(window.tileItemNoteMgr->galleryIndex(), 1);
    // imgLstMedium holds one glyph per TileGlyph value below TileGlyph::Count, each 80 x 80 in
    // device-independent pixels.
    EXPECT_EQ(window.imgLstMedium.size(), int(TileGlyph::Count));
    for (const QPixmap& glyph : window.imgLstMedium)
        EXPECT_EQ(glyph.deviceIndependentSize(), QSizeF(80, 80));
}

TEST_F(MainWindowTest, ModuleTilesOpenTheirPageUnderItsTab)
{
    TfrmTolvarnMain window;
    int noteOpens = 0;
    auto* notePage = new QWidget;
    // The callback counts each opening of the page, so a second click after CloseDetail raises
    // noteOpens to 2.
    window.setDetailPage(QStringLiteral("tileItemNoteMgr"), notePage, [&] { ++noteOpens; });
    window.show();

    QTest::mouseClick(window.tileItemNoteMgr, Qt::LeftButton);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemNoteMgr);
    EXPECT_EQ(window.tileCtrlMain->detailTabText(), QStringLiteral("笔记管理"));
    EXPECT_TRUE(notePage->isVisible());
    EXPECT_EQ(noteOpens, 1);
    // openPage reports which kind of page is showing: NoteManager here, OtherModule for a module
    // without a real page, and None after closing.
    EXPECT_EQ(window.openPage(), OpenPage::NoteManager);
    window.tileCtrlMain->CloseDetail();
    EXPECT_FALSE(notePage->isVisible());
    EXPECT_EQ(window.openPage(), OpenPage::None);
    QTest::mouseClick(window.tileItemNoteMgr, Qt::LeftButton);
    EXPECT_EQ(noteOpens, 2);
    window.tileCtrlMain->CloseDetail();

    // A module not attached yet opens an empty page.
    QTest::mouseClick(window.tileItemQuestionBank, Qt::LeftButton);
    EXPECT_EQ(window.tileCtrlMain->detailTabText(), QStringLiteral("错题库"));
    EXPECT_EQ(window.openPage(), OpenPage::OtherModule);
    // The question bank has no attached module, yet its detail page is still made visible under
    // its caption.
    EXPECT_TRUE(window.detailPage(QStringLiteral("tileItemQuestionBank"))->isVisible());
    window.tileCtrlMain->CloseDetail();

    // A command tile opens no page.
    QTest::mouseClick(window.tileItemBackup, Qt::LeftButton);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), nullptr);
    // Attaching a page to a command tile throws std::invalid_argument.
    EXPECT_THROW(window.setDetailPage(QStringLiteral("tileItemBackup"), new QWidget(&window)), std::invalid_argument);
}

TEST_F(MainWindowTest, SkinReachesEveryWindowAndSwitchingKeepsTheFontsOfModulePages)
{
    // The test starts in the light skin, so the first click in the loop is a real switch to dark.
    ApplySkin(QString::fromLatin1(SkinFiles[1]));
    const QColor light = QApplication::palette().color(QPalette::Window);
    TfrmTolvarnMain window;
    auto* page = new QWidget;
    QFont pageFont(QStringLiteral("宋体"));
    pageFont.setPixelSize(16);
    page->setFont(pageFont);
    auto* label = new QLabel(QStringLiteral("题型"), page);
    auto* edit = new QLineEdit(page);
    // Page tabs on the left, as the question input module has them.
    auto* pages = new QTabWidget(page);
    // West tabs in document mode, as the question input module has them, because their font must
    // also survive a skin switch.
    pages->setTabPosition(QTabWidget::West);
    pages->setDocumentMode(true);
    pages->addTab(new QWidget, QStringLiteral("题目1"));
    QTabBar* tabs = pages->tabBar();
    (new QVBoxLayout(page))->addWidget(label);
    page->layout()->addWidget(edit);
    page->layout()->addWidget(pages);
    window.setDetailPage(QStringLiteral("tileItemQuestionInput"), page);
    window.show();
    window.tileCtrlMain->ActivateDetail(window.tileItemQuestionInput);
    QDialog dialog;
    // A separate top-level dialog shows whether a skin switch reaches windows other than the
    // launcher.
    dialog.show();

    const QFont tabFont = tabs->font();
    // Two full round trips catch a switch that works only the first time.
    for (int round = 0; round < 2; ++round) {
        window.tcaItemBlackSkin->click();
        QApplication::processEvents();
        // The dark skin's window and text colours must reach the separate dialog and the
        // application palette, while the fonts set on the page stay untouched.
        EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0x2b, 0x2f, 0x35));
        EXPECT_EQ(QApplication::palette().color(QPalette::Text), QColor(0xe6, 0xe6, 0xe6));
        EXPECT_EQ(label->font().pixelSize(), 16);
        EXPECT_EQ(edit->font().family(), QStringLiteral("宋体"));
        EXPECT_EQ(tabs->font(), tabFont);
        window.tcaItemWhiteSkin->click();
        QApplication::processEvents();
        // Back in the light skin, the dialog returns to the colour read before the window was
        // built.
        EXPECT_EQ(dialog.palette().color(QPalette::Window), light);
        EXPECT_EQ(label->font().pixelSize(), 16);
        EXPECT_EQ(edit->font().pixelSize(), 16);
        EXPECT_EQ(tabs->font(), tabFont);
    }
}

TEST(ProgramStyle, MessageBoxesShowTheProgramsOwnIcons)
{
    TProgramStyle style;
    for (auto icon : {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
             QStyle::SP_MessageBoxQuestion}) {
        // Each message box icon is drawn at 32 x 32; pixel (0,0) lies outside the round badge and
        // (4,16) lies inside it on its left side.
        const QImage picture = style.standardIcon(icon).pixmap(32, 32).toImage();
        ASSERT_FALSE(picture.isNull());
        // A round badge: the corners clear, the middle drawn.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(4, 16)), 255);
    }
}

// The speech bar's signs stand out from the bars of both skins.
TEST(ProgramStyle, SpeechSignsShowOnDarkAndLightBars)
{
    TProgramStyle style;
    for (auto icon : {QStyle::SP_MediaPlay, QStyle::SP_MediaStop, QStyle::SP_MediaPause}) {
        const QImage picture = style.standardIcon(icon).pixmap(32, 32).toImage();
        ASSERT_FALSE(picture.isNull());
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Pixels that are not fully opaque are skipped, so antialiased edges do not fail
                // the contrast check.
                if (c.alpha() < 255)
                    continue;
                ++drawn;
                // Every opaque pixel must differ in lightness by more than 60 from both the dark
                // bar colour and the light one, so no part of a sign fades into either bar.
                for (const QColor bar : {QColor(0x2b, 0x2f, 0x35), QColor(0xf0, 0xf0, 0xf0)})
                    ASSERT_GT(std::abs(c.lightness() - bar.lightness()), 60) << icon << " at " << x << "," << y;
            }
        // More than 100 opaque pixels are required, so an almost empty icon cannot pass just by
        // having little to check.
        EXPECT_GT(drawn, 100) << icon;
    }
}

TEST_F(MainWindowTest, SkinItemOffersTheOtherSkin)
{
    // In the light skin, only the item for the dark skin is visible, and the reverse in the dark
    // skin.
    ApplySkin(QString::fromLatin1(SkinFiles[1]));
    TfrmTolvarnMain window;
    EXPECT_FALSE(window.IsDarkSkin());
    EXPECT_FALSE(window.tcaItemBlackSkin->isHidden());
    EXPECT_TRUE(window.tcaItemWhiteSkin->isHidden());

    window.tcaItemBlackSkin->click();
    // A click stores the chosen skin's file name in the options and applies that file's text as
    // the application's style sheet.
    EXPECT_EQ(IniOptions->SystemSkin, QStringLiteral("MetropolisDark.skinres"));
    EXPECT_TRUE(window.IsDarkSkin());
    EXPECT_TRUE(window.tcaItemBlackSkin->isHidden());
    EXPECT_FALSE(window.tcaItemWhiteSkin->isHidden());
    QFile dark(env.skinFile(0));
    ASSERT_TRUE(dark.open(QIODevice::ReadOnly));
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(dark.readAll()));

    window.tcaItemWhiteSkin->click();
    EXPECT_EQ(IniOptions->SystemSkin, QStringLiteral("Metropolis.skinres"));
    EXPECT_FALSE(window.tcaItemBlackSkin->isHidden());
    EXPECT_TRUE(window.tcaItemWhiteSkin->isHidden());
}

TEST_F(MainWindowTest, MissingSkinFileLeavesSkinAndItemsAsTheyWere)
{
    TfrmTolvarnMain window; // the dark skin is stored
    ApplySkin(QString::fromLatin1(SkinFiles[0]));
    const QString sheet = qApp->styleSheet();
    // With the light skin file removed, switching to it can only fail.
    ASSERT_TRUE(QFile::remove(env.skinFile(1)));

    // The handler is called directly with the visible white item as sender, so EXPECT_THROW can
    // catch its runtime_error; afterwards the option, the sheet and the visible items must all
    // still be the dark ones.
    EXPECT_THROW(window.tcaItemBlackSkinClick(window.tcaItemWhiteSkin), std::runtime_error);
    EXPECT_EQ(IniOptions->SystemSkin, QStringLiteral("MetropolisDark.skinres"));
    EXPECT_EQ(qApp->styleSheet(), sheet);
    EXPECT_TRUE(window.tcaItemBlackSkin->isHidden());
    EXPECT_FALSE(window.tcaItemWhiteSkin->isHidden());
}

TEST_F(MainWindowTest, KeysReachTheWindowBeforeTheEditor)
{
    TfrmTolvarnMain window;
    FakeQuestionInput input;
    FakeNoteManager notes;
    // Fakes stand in for the question input and the note manager, and three EditorPages stand in
    // for their pages and the essay page.
    window.setQuestionInput(&input);
    window.setNoteManager(&notes);
    EditorPage inputPage, notePage, essayPage;
    window.setDetailPage(QStringLiteral("tileItemQuestionInput"), inputPage.page);
    window.setDetailPage(QStringLiteral("tileItemNoteMgr"), notePage.page);
    window.setDetailPage(QStringLiteral("tileItemShortEssay"), essayPage.page);
    // A window shortcut on Ctrl+S must not see it either.
    int shortcutFired = 0;
    // A window-level shortcut on Ctrl+S shows whether that key slips past the question input's own
    // handling.
    auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &window);
    QObject::connect(save, &QShortcut::activated, [&] { ++shortcutFired; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The question input module: Ctrl+Z and Ctrl+S run its actions, the editor sees neither.
    window.tileCtrlMain->ActivateDetail(window.tileItemQuestionInput);
    inputPage.edit->setFocus();
    QTest::keyClicks(inputPage.edit, QStringLiteral("abc"));
    QTest::keyClick(inputPage.edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(inputPage.edit, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(inputPage.edit, Qt::Key_Y, Qt::ControlModifier);
    // Only the three typed letters reach the editor. Ctrl+Z, Ctrl+S and Ctrl+Y become question
    // input actions in that order, so the text stays abc, keys holds 3 entries and the shortcut
    // never fires.
    EXPECT_EQ(input.actions, (QList<ShortcutAction>{ShortcutAction::InputUndo, ShortcutAction::InputSaveAll,
                                 ShortcutAction::InputRedo}));
    EXPECT_EQ(inputPage.edit->toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(inputPage.edit->keys.size(), 3);
    EXPECT_EQ(shortcutFired, 0);
    // Esc goes back to the tiles.
    QTest::keyClick(inputPage.edit, Qt::Key_Escape);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), nullptr);

    // Another module: Ctrl+S and Ctrl+Z are left to the editor and the window's shortcuts.
    window.tileCtrlMain->ActivateDetail(window.tileItemShortEssay);
    QTest::keyClicks(essayPage.edit, QStringLiteral("xy"));
    QTest::keyClick(essayPage.edit, Qt::Key_Z, Qt::ControlModifier);
    // Here Ctrl+Z reaches the editor and undoes the typing, so the text is no longer xy.
    EXPECT_NE(essayPage.edit->toPlainText(), QStringLiteral("xy"));
    QTest::keyClick(essayPage.edit, Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S fires the window shortcut once, and the fake input still has only its earlier three
    // actions.
    EXPECT_EQ(shortcutFired, 1);
    EXPECT_EQ(input.actions.size(), 3);
    QTest::keyClick(essayPage.edit, Qt::Key_Escape);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), nullptr);

    // The note manager: Esc hides its help pane and the module stays open.
    window.tileCtrlMain->ActivateDetail(window.tileItemNoteMgr);
    // On the note page, Esc only hides help: hideHelpCalls becomes 1, the page stays open and the
    // editor never sees the key.
    QTest::keyClick(notePage.edit, Qt::Key_Escape);
    EXPECT_EQ(notes.hideHelpCalls, 1);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemNoteMgr);
    EXPECT_TRUE(notePage.edit->keys.isEmpty());
    window.tileCtrlMain->CloseDetail();

    // A dialog of the window keeps its own keys: Esc closes it, not the window.
    QDialog dialog(&window);
    // The dialog is a child of the window, and its line edit has the focus when Esc is pressed.
    auto* line = new QLineEdit(&dialog);
    dialog.show();
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Esc closes the dialog only and leaves the window as it was.
    EXPECT_FALSE(window.isMinimized());

    // On the tiles Esc minimises the window.
    QTest::keyClick(window.tileCtrlMain, Qt::Key_Escape);
    // With no page open, the same key minimises the window.
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(MainWindowTest, ClosingWithQuestionsOpenAsks)
{
    FakeQuestionInput input;
    TfrmTolvarnMain window;
    window.setQuestionInput(&input);
    window.show();

    // Nothing being entered: no question.
    EXPECT_TRUE(window.FormCloseQuery());
    EXPECT_TRUE(env.dialogs.messages.isEmpty());

    // Two open ids make the fake's questionCount 2, which makes closing ask a yes/no question.
    input.open = {QStringLiteral("q1"), QStringLiteral("q2")};
    // messageAnswers gives the fake dialog its reply. No makes close() return false and keeps the
    // window shown, with exactly one message of the expected text and title.
    env.dialogs.messageAnswers = {DialogService::mrNo};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_EQ(env.dialogs.messages[0].text, QStringLiteral("录入窗口仍存在未清除的题目，是否关闭程序？"));
    EXPECT_EQ(env.dialogs.messages[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(env.dialogs.messages[0].yesNo);

    // Answering Yes lets the same close go through and hides the window.
    env.dialogs.messageAnswers = {DialogService::mrYes};
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, EditQuestionsLoadsOnlyTheQuestionsNotOpenYet)
{
    FakeQuestionInput input;
    input.open = {QStringLiteral("B")};
    TfrmTolvarnMain window;
    window.setQuestionInput(&input);
    const QStringList ids = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

    // Every id is looked up with FindItem, but B is already open, so only A and C get a new item
    // and a LoadData call, in that order. The input tile ends up as the active detail.
    window.EditQuestions(ids);
    EXPECT_EQ(window.tileCtrlMain->activeDetail(), window.tileItemQuestionInput);
    EXPECT_EQ(input.found, ids);
    EXPECT_EQ(input.items.size(), 2u);
    EXPECT_EQ(input.loaded, (QStringList{"A", "C"}));
    EXPECT_EQ(ids.size(), 3); // the caller's list is left alone
}

TEST_F(MainWindowTest, DialogCommandsHideTheTilesAndShowThemAgainAlsoAfterAnError)
{
    TfrmTolvarnMain window;
    window.show();
    bool hiddenMeanwhile = false;
    QWidget* owner = nullptr;
    // Notes the owner the command received and whether the tiles were hidden while it ran.
    auto fine = [&](QWidget* o) {
        owner = o;
        hiddenMeanwhile = !window.tileCtrlMain->isVisible();
    };
    auto failing = [&](QWidget*) {
        hiddenMeanwhile = !window.tileCtrlMain->isVisible();
        // Fails from inside the command, after noting whether the tiles were hidden, so the test
        // can check that they come back.
        throw std::runtime_error("broken");
    };
    struct Command {
        const char* name;
        // The slot is bound by reference into window.commands, so assigning c.slot replaces the
        // window's own handler for that tile.
        std::function<void(QWidget*)>& slot;
        void (TfrmTolvarnMain::*click)();
    };
    const Command commands[] = {
        {"word bank", window.commands.editBasicWords, &TfrmTolvarnMain::tileItemBasicWordMgrClick},
        {"dictionary", window.commands.dictionary, &TfrmTolvarnMain::tileItemDictionaryClick},
        {"parameters", window.commands.sysParams, &TfrmTolvarnMain::tileItemParamClick},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        c.slot = fine;
        hiddenMeanwhile = false;
        (window.*c.click)();
        // While the command runs the tiles are hidden, the window itself is passed as owner, and
        // the tiles are visible again once it returns.
        EXPECT_TRUE(hiddenMeanwhile);
        EXPECT_EQ(owner, &window);
        EXPECT_TRUE(window.tileCtrlMain->isVisible());

        c.slot = failing;
        hiddenMeanwhile = false;
        EXPECT_THROW((window.*c.click)(), std::runtime_error);
        EXPECT_TRUE(hiddenMeanwhile);
        // Even when the command throws, the tiles are visible again afterwards.
        EXPECT_TRUE(window.tileCtrlMain->isVisible());

        // Not attached yet: the tile does nothing.
        c.slot = nullptr;
        (window.*c.click)();
        // With an empty slot the click does nothing, and the tiles stay visible.
        EXPECT_TRUE(window.tileCtrlMain->isVisible());
    }
}

TEST_F(MainWindowTest, ParametersTileOpensTheParametersDialogOnTheGradesTab)
{
    TfrmTolvarnMain window;
    window.show();
    int seen = 0;
    // The single shot runs inside the dialog's modal loop, so it can inspect the dialog and reject
    // it; seen shows it ran exactly once before tileItemParamClick returned.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmSysParams*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++seen;
        EXPECT_EQ(dialog->parentWidget(), &window);
        // The dialog must open on its first tab, with the window as parent and the tiles hidden
        // behind it.
        EXPECT_EQ(dialog->tabCtrlParams->currentIndex(), 0);
        EXPECT_FALSE(window.tileCtrlMain->isVisible());
        dialog->reject();
    });
    window.tileItemParamClick();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(window.tileCtrlMain->isVisible());
}

TEST_F(MainWindowTest, OtherCommandTilesRunTheirCommand)
{
    TfrmTolvarnMain window;
    QStringList ran;
    // Each command tile runs only its own slot, so the log records hotkey, backup and restore in
    // click order.
    window.commands.customHotKey = [&] { ran << "hotkey"; };
    window.commands.backup = [&] { ran << "backup"; };
    window.commands.restore = [&] { ran << "restore"; };
    window.show();
    QTest::mouseClick(window.tileItemHotKey, Qt::LeftButton);
    QTest::mouseClick(window.tileItemBackup, Qt::LeftButton);
    QTest::mouseClick(window.tileItemRestore, Qt::LeftButton);
    EXPECT_EQ(ran, (QStringList{"hotkey", "backup", "restore"}));

    // The quit item and btnClose each hide the window, and actMinimize minimises it; showNormal
    // brings it back between the two.
    window.tcaItemClose->click();
    EXPECT_FALSE(window.isVisible());
    window.show();
    window.actMinimize->trigger();
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    window.btnClose->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, LearnPageOpensOnlyWebAddresses)
{
    FakeShell shell;
    TfrmTolvarnMain window;
    // A local file that exists, to be sure files are refused as such.
    QFile local(env.appPath.file(QStringLiteral("page.html")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.close();

    // Each accepted http or https address goes to the fake shell unchanged and is appended to
    // opened.
    for (const QString& page : {QStringLiteral("https://www.tolvarn.cn/video/"), QStringLiteral("http://example.com/a?b=1")}) {
        IniOptions->SystemLearnPage = page;
        window.tileItemPastClick();
        EXPECT_EQ(shell.opened.value(shell.opened.size() - 1), page);
    }
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_TRUE(env.dialogs.messages.isEmpty());

    // Refused values: an existing local file, its file URL, non-http schemes, an http URL without
    // a host, a bare host name and an empty string.
    const QStringList refused = {local.fileName(), QUrl::fromLocalFile(local.fileName()).toString(),
        QStringLiteral("javascript:alert(1)"), QStringLiteral("ftp://example.com/x"), QStringLiteral("http://"),
        QStringLiteral("www.tolvarn.cn"), QString()};
    for (const QString& page : refused) {
        SCOPED_TRACE(page.toStdString());
        // Cleared each round so exactly one new message is counted for each refused value.
        env.dialogs.messages.clear();
        IniOptions->SystemLearnPage = page;
        window.tileItemPastClick();
        // Nothing more is opened, and a single warning that mentions http is shown instead.
        EXPECT_EQ(shell.opened.size(), 2);
        ASSERT_EQ(env.dialogs.messages.size(), 1);
        EXPECT_EQ(env.dialogs.messages[0].icon, DialogService::Icon::Warning);
        EXPECT_TRUE(env.dialogs.messages[0].text.contains(QStringLiteral("http")));
    }
}

TEST_F(MainWindowTest, HotKeysRegisteredWhenAttachedAndReleasedAfterTheLayouts)
{
    struct HotKeys : CaptureHotKeysPort {
        // Points at the test's log, so calls made by the window can be checked after the window is
        // gone.
        QStringList* log;
        void MyHotKeysRegister() override { *log << "register"; }
        void MyHotKeysUnregister() override { *log << "unregister"; }
    };
    QStringList log;
    HotKeys keys;
    keys.log = &log;
    {
        TfrmTolvarnMain window;
        // Attaching the port registers the keys at once, before any layout store is added.
        window.setCaptureHotKeys(&keys);
        for (const char* store : {"Chi2Eng", "ShortEssay", "NoteMgr", "Questions", "Bank"})
            window.addLayoutStore([&log, store] { log << QString::fromLatin1(store); });
        // A store that fails does not keep the keys held.
        window.addLayoutStore([] { throw std::runtime_error("disk full"); });
        EXPECT_EQ(log, QStringList{"register"});
    }
    // On destruction the stores run in the order they were added, and unregister still comes last
    // even though the final store throws; its message text is shown once through the fake dialogs.
    EXPECT_EQ(log, (QStringList{"register", "Chi2Eng", "ShortEssay", "NoteMgr", "Questions", "Bank", "unregister"}));
    ASSERT_EQ(env.dialogs.messages.size(), 1);
    EXPECT_EQ(env.dialogs.messages[0].text, QStringLiteral("disk full"));
}
