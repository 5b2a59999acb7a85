#include "tests/support/FakeShell.h"
#include "tests/app/hotkeys/HotKeyWindowFixture.h"
#include "tests/platform/zip/ZipFixtures.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uPublic_Progress.h"
#include "core/uRestart.h"
#include "app/uTileControl.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTemporaryDir>
#include <zip.h>

namespace {

// Notes, at each message, what the window looked like.
class BackupDialogs : public LoggingDialogs {
public:
    using LoggingDialogs::LoggingDialogs;
    int messageBox(const QString& title, const QString& text, Icon icon, bool yesNo) override
    {
        if (onMessage)
            onMessage();
        return LoggingDialogs::messageBox(title, text, icon, yesNo);
    }
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override
    {
        if (onOpen)
            onOpen();
        return LoggingDialogs::openFileName(caption, dir, filter);
    }
    std::function<void()> onMessage;
    std::function<void()> onOpen;
};

// The program over a real encrypted database: the data module with a query
// open, the main window shown with its keys on a fake desktop.
class MainWindowBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        appPath.createDatabase();
        writeBytes(appPath.file(QStringLiteral("custom/MetropolisDark.skinres")), "");
        AppPath = appPath.path();
        dmMain = new TdmMain;
        dmMain->DataModuleCreate();
        dmMain->qryNote->open();
        window = std::make_unique<TfrmTolvarnMain>();
        window->setQuestionInput(&input);
        window->show();
        // The modules open queries of their own; a restore reopens each.
        for (Dataset* query : dmMain->datasets())
            openQueries += query->isOpen() ? 1 : 0;
        auto fake = std::make_unique<FakeGlobalHotKeys>(&log);
        desktop = fake.get();
        InstallCaptureHotKeys(*window, std::move(fake));
        dialogs.onMessage = [this] {
            tilesHiddenAtMessage = window->tileCtrlMain->isHidden();
            databaseClosedAtMessage = !dmMain->conMain.isOpen();
            keysOffAtMessage = desktop->keys.isEmpty();
        };
        log.clear();
        dialogs.messages.clear();
    }

    // One pause after each query the data module opens again.
    QStringList reopenPauses() const { return QStringList(openQueries, QStringLiteral("pause:200")); }
    int openQueries = 0;

    void TearDown() override
    {
        window.reset();
        delete dmMain;
        dmMain = nullptr;
        AppPath.clear();
    }

    QString db() const { return appPath.file(QString::fromLatin1(DBFileName)); }

    TempAppPath appPath;
    QTemporaryDir outside;
    QStringList log;
    BackupDialogs dialogs{log};
    FakeQuestionInput input;
    std::unique_ptr<TfrmTolvarnMain> window;
    FakeGlobalHotKeys* desktop = nullptr;
    bool tilesHiddenAtMessage = false;
    bool databaseClosedAtMessage = false;
    bool keysOffAtMessage = false;
};

const QStringList defaultKeys{"F2", "F3", "F5", "Ctrl+F2", "F4"};

TEST_F(MainWindowBackup, BackupTileWritesTheChosenArchiveWithTheKeysOffMeanwhile)
{
    const QString chosen = outside.filePath(QStringLiteral("周末备份"));
    dialogs.fileAnswers = {chosen};

    window->tileItemBackup->click();

    EXPECT_EQ(log, QStringList(unregisterLines() << KeysOffAlert << "message:备份完成！") + reopenPauses()
            + registerLines(defaultKeys) << KeysOnAlert);
    EXPECT_TRUE(tilesHiddenAtMessage);
    EXPECT_TRUE(databaseClosedAtMessage);
    EXPECT_TRUE(keysOffAtMessage);
    EXPECT_FALSE(window->tileCtrlMain->isHidden());
    EXPECT_TRUE(dmMain->conMain.isOpen());
    EXPECT_TRUE(dmMain->qryNote->isOpen());
    EXPECT_EQ(desktop->keys.size(), 5);

    const QList<StoredEntry> entries = readFixtureZip(chosen + QStringLiteral(".zip"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "Tolvarn_3.db");
    EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries[0].data, fileBytes(db()));
    EXPECT_EQ(entries[1].name, "tolvarn3_config.ini");
}

TEST_F(MainWindowBackup, FailedBackupStillTurnsTheKeysBackOnAndShowsTheTiles)
{
    writeBytes(outside.filePath(QStringLiteral("aFile")), "not a folder");
    dialogs.fileAnswers = {outside.filePath(QStringLiteral("aFile/backup.zip"))};

    // The error goes on to the program's error handler.
    EXPECT_ANY_THROW(window->tileItemBackupClick());

    EXPECT_EQ(log, QStringList(unregisterLines() << KeysOffAlert) + reopenPauses() + registerLines(defaultKeys) << KeysOnAlert);
    EXPECT_FALSE(window->tileCtrlMain->isHidden());
    EXPECT_TRUE(dmMain->conMain.isOpen());
}

TEST_F(MainWindowBackup, CancelledSaveDialogTouchesNeitherKeysNorDatabase)
{
    window->tileItemBackup->click();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(window->tileCtrlMain->isHidden());
    EXPECT_EQ(desktop->keys.size(), 5);
}

const QString RestoreQuestion = QStringLiteral("录入窗口仍存在未清除的题目，还原后它们将丢失，是否继续还原？");

TEST_F(MainWindowBackup, RestoreWithQuestionsBeingEnteredAsksFirstAndNoChangesNothing)
{
    input.open = {QStringLiteral("q1")};
    dialogs.messageAnswers = {DialogService::mrNo};
    window->tileItemRestore->click();
    EXPECT_EQ(log, QStringList{QStringLiteral("message:") + RestoreQuestion});
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->tileCtrlMain->isHidden());
    EXPECT_FALSE(RestartRequested());
    EXPECT_EQ(desktop->keys.size(), 5);
    EXPECT_TRUE(dmMain->conMain.isOpen());
    EXPECT_TRUE(QDir(appPath.file(QStringLiteral("tmp"))).entryList({QStringLiteral("*备份.zip")}).isEmpty());
}

TEST_F(MainWindowBackup, RestoreEndsTheRunWithoutAskingAgainAndAsksForARestart)
{
    const QString archive = outside.filePath(QStringLiteral("earlier.zip"));
    dialogs.fileAnswers = {archive};
    window->tileItemBackup->click();
    ASSERT_TRUE(QFile::exists(archive));
    // Questions are still being entered: the pupil agrees to lose them, and
    // the ending run asks nothing more.
    input.open = {QStringLiteral("q1")};
    log.clear();
    dialogs.messages.clear();
    dialogs.fileAnswers = {archive};
    dialogs.messageAnswers = {DialogService::mrYes};

    window->tileItemRestore->click();

    EXPECT_EQ(log, QStringList(QStringList{QStringLiteral("message:") + RestoreQuestion} + unregisterLines() << KeysOffAlert) + reopenPauses() + registerLines(defaultKeys)
            + QStringList{KeysOnAlert} + unregisterLines() << KeysOffAlert << "message:还原完成，程序将自动重启，请稍候...");
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(QDir(appPath.file(QStringLiteral("tmp"))).entryList({QStringLiteral("*备份.zip")}).size(), 1);
    // The new run starts once this one has ended.
    FakeShell shell;
    EXPECT_TRUE(RestartRequested());
    EXPECT_TRUE(StartRequestedRestart(QStringLiteral("/opt/tolvarn/tolvarn")));
    EXPECT_EQ(shell.started, QStringList{QStringLiteral("/opt/tolvarn/tolvarn")});
}

// Notes each time a widget is shown or hidden.
class ShowLog : public QObject {
public:
    ShowLog(QWidget* watched, QStringList& log, QString name) : m_log(log), m_name(std::move(name)) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_log.append(m_name + (event->type() == QEvent::Show ? QStringLiteral(":shown") : QStringLiteral(":hidden")));
        return false;
    }

private:
    QStringList& m_log;
    QString m_name;
};

TEST_F(MainWindowBackup, RestoreCancelledInTheOpenDialogKeepsTheProgramRunning)
{
    // The progress window of a running program stands in for the empty window
    // while the safety backup is written.
    frmPublic_Progress = new TfrmPublic_Progress(window.get());
    ShowLog shows(frmPublic_Progress, log, QStringLiteral("progress"));
    dialogs.onOpen = [this] { log.append(QStringLiteral("open")); };
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->tileItemRestore->setFocus(Qt::TabFocusReason);
    window->tileItemRestore->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->tileCtrlMain->isHidden());
    // The safety copy hides and shows the tiles once more inside the restore;
    // the keyboard is still back on the tile.
    EXPECT_EQ(window->focusWidget(), window->tileItemRestore);
    EXPECT_FALSE(RestartRequested());
    EXPECT_EQ(desktop->keys.size(), 5);
    // Cancelled after the safety backup was written: it stays.
    EXPECT_EQ(QDir(appPath.file(QStringLiteral("tmp"))).entryList({QStringLiteral("*备份.zip")}).size(), 1);
    // Shown while the copy was written and through the pauses of the
    // database's reopening, full at its end, gone before the file dialog.
    const qsizetype shown = log.indexOf(QStringLiteral("progress:shown"));
    const qsizetype hidden = log.indexOf(QStringLiteral("progress:hidden"));
    const qsizetype asked = log.indexOf(QStringLiteral("open"));
    const qsizetype firstPause = log.indexOf(QStringLiteral("pause:200"));
    const qsizetype lastPause = log.lastIndexOf(QStringLiteral("pause:200"));
    ASSERT_GE(shown, 0) << log.join(' ').toStdString();
    ASSERT_GE(firstPause, 0) << log.join(' ').toStdString();
    EXPECT_LT(shown, firstPause) << log.join(' ').toStdString();
    EXPECT_LT(lastPause, hidden) << log.join(' ').toStdString();
    EXPECT_LT(hidden, asked) << log.join(' ').toStdString();
    EXPECT_EQ(frmPublic_Progress->peak(), 100);
    EXPECT_EQ(frmPublic_Progress->hint(), QStringLiteral("正在备份数据，请稍候..."));
    delete frmPublic_Progress;
    frmPublic_Progress = nullptr;
}

} // namespace
