/*
 * Exercises backup and restore of the program's database and configuration file through
 * TBackupRestore, BackupFixture and the free helpers for safety-backup names, restart requests and
 * leftover partial archives. Each test drives DoBackup or RestoreBackupArchive against a fresh
 * program folder and a separate temporary folder. It then checks the archive entries, the shared
 * log of hook and dialog calls, the state of the database connection and queries, and which files
 * are left behind. The crash cases start the BACKUP_KILL_CHILD program, which dies while writing,
 * and then check what the next start or the next backup clears away. Some tests also hand the
 * archive to unzip and Python, or lock folders with WriteProtectedFolder.
 */
#include "tests/core/backup/BackupTestSupport.h"

#include "platform/db/SqlConnection.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/Shell.h"
#include "platform/zip/ZipError.h"
#include "tests/platform/zip/ZipFixtures.h"
#include "tests/support/ArchiveOutside.h"
#include "tests/support/WriteProtectedFolder.h"
#include "core/uBackupLeftovers.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uRestart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

TEST_F(BackupFixture, InteractiveBackupProposesTheDateNameAndPacksDatabaseThenConfiguration)
{
    // writeIni puts the skin into the file on disk now, so the packed configuration carries it,
    // unlike the in-memory change that follows.
    writeIni("System", "Skin", QStringLiteral("MetropolisDark.skinres"));
    // Changed in this run: reaches the file only at exit, so not the archive.
    IniOptions->SystemSkin = QStringLiteral("Metropolis.skinres");
    // The typed name has no extension and is not ASCII; the checks below read typed + ".zip", so
    // DoBackup adds the extension.
    const QString typed = outside.filePath(QStringLiteral("我的备份"));
    dialogs.fileAnswers = {typed};
    bool databaseClosedAtMessage = false;
    int entriesAtMessage = -1;
    // The hook captures two things while the completion box is up: whether conMain is closed, and
    // how many entries the finished archive already holds.
    dialogs.onMessage = [&](const QString&) {
        databaseClosedAtMessage = !dmMain->conMain.isOpen();
        entriesAtMessage = int(readFixtureZip(typed + QStringLiteral(".zip")).size());
    };

    EXPECT_TRUE(TBackupRestore(hooks()).DoBackup());

    // The proposed name is built from the date of the hooks' fixed clock followed by a fixed
    // suffix; BackupProposedName is checked directly further down.
    EXPECT_EQ(dialogs.proposedName, QStringLiteral("20260315托尔万备份"));
    EXPECT_EQ(dialogs.filter, QStringLiteral("备份文件 (*.zip)"));
    // The hotkeys go off (0) only after a name has been chosen and come back on (1) after the
    // completion message, inside the hidden-tiles bracket.
    EXPECT_EQ(log, (QStringList{"tiles:hidden", "save", "hotkeys:0", "message:备份完成！", "hotkeys:1", "tiles:shown"}));
    // The archive was complete while the database was still closed.
    EXPECT_TRUE(databaseClosedAtMessage);
    EXPECT_EQ(entriesAtMessage, 2);

    const QList<StoredEntry> entries = readFixtureZip(typed + QStringLiteral(".zip"));
    // ASSERT stops the test before entries is indexed if the count is wrong.
    ASSERT_EQ(entries.size(), 2);
    // The database is packed first and the configuration second, and the checks depend on that
    // order.
    EXPECT_EQ(entries[0].name, "Tolvarn_3.db");
    EXPECT_EQ(entries[1].name, "tolvarn3_config.ini");
    EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries[1].method, ZIP_CM_DEFLATE);
    // Each entry must equal the file on disk byte for byte, so nothing is rewritten while packing.
    EXPECT_EQ(entries[0].data, fileBytes(db()));
    EXPECT_EQ(entries[1].data, fileBytes(ini()));
    EXPECT_FALSE(entries[1].data.contains("Metropolis.skinres"));

    // The connection and the two open queries came back, 200 ms apart.
    EXPECT_TRUE(dmMain->conMain.isOpen());
    EXPECT_TRUE(dmMain->qryNote->isOpen());
    EXPECT_TRUE(dmMain->qryPlan->isOpen());
    EXPECT_EQ(dialogs.pauses, (QList<int>{200, 200}));
}

TEST_F(BackupFixture, FirstRunWithoutConfigurationFilePacksTheConfigurationAsItStands)
{
    ASSERT_FALSE(QFile::exists(ini()));
    IniOptions->SystemSkin = QStringLiteral("Metropolis.skinres");
    const QString archive = outside.filePath(QStringLiteral("first.zip"));

    // The overload that takes a path shows neither the save dialog nor the completion message, as
    // the log below shows.
    EXPECT_TRUE(TBackupRestore(hooks()).DoBackup(archive));

    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(log, (QStringList{"tiles:hidden", "hotkeys:0", "hotkeys:1", "tiles:shown"}));
    const QList<StoredEntry> entries = readFixtureZip(archive);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].name, "tolvarn3_config.ini");
    // The packed bytes go into a scratch file so that IniFile can parse them; the skin there must
    // come from the in-memory options, because no file existed.
    writeBytes(outside.filePath(QStringLiteral("packed.ini")), entries[1].data);
    EXPECT_EQ(IniFile(outside.filePath(QStringLiteral("packed.ini"))).readString("System", "Skin", QString()),
        QStringLiteral("Metropolis.skinres"));
    // The configuration file itself is still written only at exit.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(BackupFixture, UnwritableTargetReopensTheDatabaseAndTurnsTheHotKeysBackOn)
{
    // A regular file stands where the target's folder should be, so the archive cannot be created.
    writeBytes(outside.filePath(QStringLiteral("aFile")), "not a folder");
    const QString target = outside.filePath(QStringLiteral("aFile/backup.zip"));
    dialogs.fileAnswers = {target};

    // The ZipError leaves DoBackup instead of being turned into a message box.
    EXPECT_THROW(TBackupRestore(hooks()).DoBackup(), ZipError);

    // "hotkeys:1" and "tiles:shown" are still logged, so the hotkeys and tiles are put back on the
    // error path too, although no message appears.
    EXPECT_EQ(log, (QStringList{"tiles:hidden", "save", "hotkeys:0", "hotkeys:1", "tiles:shown"}));
    EXPECT_FALSE(messageTexts().contains(QStringLiteral("备份完成！")));
    EXPECT_TRUE(dmMain->conMain.isOpen());
    EXPECT_TRUE(dmMain->qryNote->isOpen());
    EXPECT_TRUE(dmMain->qryPlan->isOpen());
    EXPECT_EQ(dialogs.pauses, (QList<int>{200, 200}));
    // A failed backup leaves no file, not even a partial one, under the chosen name.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(BackupFixture, ABackupOrRestoreThatCannotWriteSaysWhyInChinese)
{
    writeBytes(outside.filePath(QStringLiteral("aFile")), "not a folder");
    QDir(outside.path()).mkdir(QStringLiteral("aFolder.zip"));
    QDir(outside.path()).mkdir(QStringLiteral("locked"));
    // effective() is false when the folder could not be made immutable, and the ASSERT then ends
    // the test instead of reporting wrong messages.
    const WriteProtectedFolder locked(outside.filePath(QStringLiteral("locked")));
    ASSERT_TRUE(locked.effective()) << "chattr could not make the folder immutable";
    const struct {
        QString archive;
        QString message;
    } cases[] = {
        {outside.filePath(QStringLiteral("locked/backup.zip")), QStringLiteral("无法创建压缩文件：%1\n没有写入权限。")},
        {outside.filePath(QStringLiteral("aFile/backup.zip")), QStringLiteral("无法创建压缩文件：%1\n文件夹不存在。")},
        {outside.filePath(QStringLiteral("aFolder.zip")), QStringLiteral("无法写入压缩文件：%1\n已有同名的文件夹。")},
    };
    // Each case uses a fresh TBackupRestore; if any backup succeeds, ADD_FAILURE records it, and
    // the catch compares the whole message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        try {
            TBackupRestore(hooks()).DoBackup(c.archive);
            ADD_FAILURE() << "backed up";
        } catch (const ZipError& e) {
            // %1 is filled with the archive path in native separators, so the expected text is
            // built the same way.
            EXPECT_EQ(e.message(), c.message.arg(QDir::toNativeSeparators(c.archive)));
        }
    }

    // The program folder itself refuses the restored files: the old pair stays.
    const QString archive = outside.filePath(QStringLiteral("good.zip"));
    ASSERT_TRUE(TBackupRestore(hooks()).DoBackup(archive));
    // Deleting the data module means nothing holds the database open while the restore replaces
    // it.
    delete dmMain;
    dmMain = nullptr;
    const QByteArray before = fileBytes(db());
    // tmp is created before the program folder is locked, since nothing can be created inside it
    // afterwards.
    QDir().mkpath(appPath.file(QStringLiteral("tmp")));
    {
        // The block ends the protection before the byte comparison and the fixture's teardown run.
        const WriteProtectedFolder program(appPath.path());
        ASSERT_TRUE(program.effective());
        try {
            RestoreBackupArchive(archive, appPath.path());
            ADD_FAILURE() << "restored";
        } catch (const ZipError& e) {
            // The file the restore reports as refused is the database, named by its native path.
            EXPECT_EQ(e.message(), QStringLiteral("无法替换文件：%1\n没有写入权限。").arg(QDir::toNativeSeparators(db())));
        }
    }
    // The failed restore left the old database bytes in place.
    EXPECT_EQ(fileBytes(db()), before);
}

TEST_F(BackupFixture, TheProgramsOwnFilesAreNeverTheBackupTarget)
{
    // Both of the program's own files are tried as targets, and each time the save dialog returns
    // that path.
    for (const QString& name : {QString::fromLatin1(DBFileName), QString::fromLatin1(IniFileName)}) {
        SCOPED_TRACE(name.toStdString());
        const QString target = appPath.file(name);
        QFile existing(target);
        // In a fresh folder the configuration file may not exist yet, so its existence is recorded
        // and bytes are compared only when it was there.
        const bool existed = existing.exists();
        QByteArray before;
        if (existed && existing.open(QIODevice::ReadOnly)) {
            before = existing.readAll();
            existing.close();
        }
        dialogs.fileAnswers = {target};
        // Any std::runtime_error counts; the target must be neither created nor changed, and the
        // connection must stay open.
        EXPECT_THROW(TBackupRestore(hooks()).DoBackup(), std::runtime_error);
        EXPECT_EQ(QFile::exists(target), existed);
        if (existed) {
            QFile after(target);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), before);
        }
        EXPECT_TRUE(dmMain->conMain.isOpen());
    }
}

TEST_F(BackupFixture, CancelledSaveDialogTouchesNeitherDatabaseNorHotKeys)
{
    // No file answer is queued, so the save dialog yields nothing and DoBackup returns false
    // before the hotkeys are touched or any pause happens.
    EXPECT_FALSE(TBackupRestore(hooks()).DoBackup());
    EXPECT_EQ(log, (QStringList{"tiles:hidden", "save", "tiles:shown"}));
    EXPECT_TRUE(dialogs.pauses.isEmpty());
    EXPECT_TRUE(dmMain->conMain.isOpen());
    EXPECT_TRUE(dmMain->qryNote->isOpen());
}

TEST_F(BackupFixture, ATypedExtensionIsKept)
{
    // An extension other than .zip that the user typed is used as it stands, with nothing
    // appended.
    const QString typed = outside.filePath(QStringLiteral("a.backup"));
    dialogs.fileAnswers = {typed};
    EXPECT_TRUE(TBackupRestore(hooks()).DoBackup());
    EXPECT_TRUE(QFile::exists(typed));
    EXPECT_FALSE(QFile::exists(typed + QStringLiteral(".zip")));
}

TEST_F(BackupFixture, SafetyBackupNameCarriesDateAndTime)
{
    // The time goes in as six digits, so 9:30:12 becomes 093012 after the date digits, in the tmp
    // folder of the program path.
    EXPECT_EQ(SafetyBackupFileName(QDateTime(QDate(2026, 3, 15), QTime(9, 30, 12))),
        appPath.path() + QStringLiteral("tmp/20260315093012备份.zip"));
    EXPECT_EQ(BackupProposedName(QDate(2026, 3, 15)), QStringLiteral("20260315托尔万备份"));
}

namespace {

// Installs itself as the process-wide shell for its lifetime through setShell and records each
// program it is asked to start. The other shell calls report success and do nothing.
class RecordingShell : public Shell {
public:
    RecordingShell() { setShell(this); }
    ~RecordingShell() override { setShell(nullptr); }
    bool open(const QString&) override { return true; }
    bool showInFileManager(const QString&) override { return true; }
    bool startProgram(const QString& program) override
    {
        started.append(program);
        return true;
    }
    QStringList started;
};

} // namespace

TEST(Restart, StartsTheProgramOnlyWhenAskedAndOnlyOnce)
{
    RecordingShell shell;
    // Before any request there is nothing to start, and false is returned.
    EXPECT_FALSE(StartRequestedRestart(QStringLiteral("/opt/tolvarn/tolvarn")));
    // A default TBackupHooks already has RequestRestart set, unlike the logging one from the
    // fixture, and calling it marks the restart as requested.
    EXPECT_TRUE(TBackupHooks().RequestRestart != nullptr);
    TBackupHooks().RequestRestart();
    EXPECT_TRUE(RestartRequested());
    // A request on its own starts nothing; only StartRequestedRestart does.
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_TRUE(StartRequestedRestart(QStringLiteral("/opt/tolvarn/tolvarn")));
    // The first start consumes the request, so a second call returns false and the program is
    // started exactly once.
    EXPECT_FALSE(StartRequestedRestart(QStringLiteral("/opt/tolvarn/tolvarn")));
    EXPECT_EQ(shell.started, QStringList{QStringLiteral("/opt/tolvarn/tolvarn")});
}

// A child is killed while writing. After that, the chosen name must not exist and there must be
// exactly one partial file of the child's own. That file must then be removed either by the
// startup cleanup or by the next backup.
TEST_F(BackupFixture, AKilledBackupLeavesNothingUnderTheChosenNameAndItsLeftoverGoesNextTime)
{
    delete dmMain; // the files are packed as bytes; nothing opens them
    dmMain = nullptr;
    // Big enough that the kill comes while the archive is being written.
    QByteArray noise(6 * 1024 * 1024, Qt::Uninitialized);
    // Fills the 6 MiB with varying bytes so that deflate cannot shrink it to almost nothing and
    // the write lasts long enough.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    writeBytes(db(), noise);
    writeIni("Note", "Pack", QStringLiteral("包"));
    // Matches partial archives such as name.zip.partial- followed by six characters.
    const QStringList partials {QStringLiteral("*.partial-*")};
    // Named like partial archives, but not written by the program: they stay.
    const QStringList foreign {QStringLiteral("killed.zip.partial-AbC123"), QStringLiteral("other.zip.partial-x9Y8z7")};
    for (const QString& name : foreign)
        writeBytes(outside.filePath(name), "not ours");

    // Two rounds: the first clears the leftover with the startup cleanup, and the second with the
    // next successful backup.
    for (const char* next : {"start", "backup"}) {
        SCOPED_TRACE(next);
        const QString archive = outside.filePath(QStringLiteral("killed.zip"));
        QProcess child;
        child.start(QStringLiteral(BACKUP_KILL_CHILD), {appPath.path(), archive});
        ASSERT_TRUE(child.waitForFinished(30000));
        // The child must end by a crash; if it does not, its stderr is shown.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().constData();

        EXPECT_FALSE(QFile::exists(archive));
        QStringList left = QDir(outside.path()).entryList(partials, QDir::Files | QDir::Hidden);
        // Taking away the foreign files leaves only what the killed run wrote.
        for (const QString& name : foreign)
            left.removeOne(name);
        ASSERT_EQ(left.size(), 1);
        // The partial file is owner-only (0600) even while it is unfinished.
        EXPECT_EQ(fileMode(outside.filePath(left[0])), 0600);

        if (QByteArray(next) == "start") {
            RemoveArchiveLeftovers(appPath.path());
        } else {
            ASSERT_TRUE(TBackupRestore(hooks()).DoBackup(outside.filePath(QStringLiteral("next.zip"))));
            EXPECT_EQ(readFixtureZip(outside.filePath(QStringLiteral("next.zip"))).size(), 2);
        }
        // After cleanup only the foreign files remain, and their contents are untouched.
        EXPECT_EQ(QDir(outside.path()).entryList(partials, QDir::Files | QDir::Hidden), foreign);
        for (const QString& name : foreign)
            EXPECT_EQ(fileBytes(outside.filePath(name)), "not ours");
        // With nothing left listed, the pending list file in tmp is gone too.
        EXPECT_FALSE(QFile::exists(appPath.file(QStringLiteral("tmp/backup.pending"))));
    }
}

// Only the very file listed goes, and only once the run that listed it has
// ended: not a file put in its place under its name, not one of a run still
// writing, not a folder, not anything else of the shape. A run that had this
// run's process number has ended all the same.
TEST_F(BackupFixture, LeftoverRemovalTakesOnlyTheListedFilesOfEndedRuns)
{
    // replaced is listed and then swapped for another file, ours is listed by an ended run,
    // running is listed by this run, and samePid is listed under this process number with an old
    // start tick.
    const QString replaced = outside.filePath(QStringLiteral("a.zip.partial-AbC123"));
    const QString ours = outside.filePath(QStringLiteral("b.zip.partial-DeF456"));
    const QString running = outside.filePath(QStringLiteral("c.zip.partial-GhI789"));
    const QString samePid = outside.filePath(QStringLiteral("f.zip.partial-MnO345"));
    // Unlisted names stay, even those that match the partial pattern.
    const QStringList unlisted {"a.zip", "d.zip.partial-JkL012", "d.zip.partial-JkL012.x9Y8z7", "notes.partial-abc"};
    for (const QString& name : unlisted)
        writeBytes(outside.filePath(name), "x");
    for (const QString& file : {replaced, ours, running, samePid})
        writeBytes(file, "partial");
    QDir(outside.path()).mkdir(QStringLiteral("e.zip.partial-Folder"));

    // Listed by a run that has ended: a child that lists two files and exits.
    QProcess child;
    // With --list, the child lists the two files and exits normally, so its code must be 0.
    child.start(QStringLiteral(BACKUP_KILL_CHILD), {QStringLiteral("--list"), appPath.path(), replaced, ours});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
    // Listed by an earlier run that had this process number (it started at tick 1).
    struct stat st {};
    // The device and inode go into the entry, so removal can tell whether the listed file is still
    // the very same one.
    ASSERT_EQ(::stat(QFile::encodeName(samePid).constData(), &st), 0);
    QFile list(appPath.file(QStringLiteral("tmp/backup.pending")));
    ASSERT_TRUE(list.open(QIODevice::Append));
    // Each entry line holds the process number, the start tick, the device, the inode and the
    // path. Tick 1 differs from this run's start, so the entry counts as an ended run although the
    // process number matches.
    list.write(QStringLiteral("%1 1 %2 %3 %4\n").arg(::getpid()).arg(st.st_dev).arg(st.st_ino).arg(samePid).toUtf8());
    list.close();
    // Listed by this run, which goes on.
    ArchiveWriteStarted(appPath.path(), running);
    // Another file now stands under the first name.
    QFile::remove(replaced);
    // The new file has a new inode, so the entry for replaced no longer matches it.
    writeBytes(replaced, "someone else's");

    RemoveArchiveLeftovers(appPath.path());

    // Survivors: every unlisted name, the new file under replaced, the still-running one and the
    // folder. ours and samePid are gone.
    QStringList expected = unlisted;
    expected << QFileInfo(replaced).fileName() << QFileInfo(running).fileName() << QStringLiteral("e.zip.partial-Folder");
    expected.sort();
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
    EXPECT_EQ(fileBytes(replaced), "someone else's");
    // Ending the write drops running's entry, and with no entry left the list file is deleted. The
    // archive file itself stays.
    ArchiveWriteEnded(appPath.path(), running);
    EXPECT_FALSE(QFile::exists(appPath.file(QStringLiteral("tmp/backup.pending"))));
    EXPECT_TRUE(QFile::exists(running));
}

// Unpacked by other tools, a backup gives each file its own date and keeps
// both private: the configuration holds the database key.
TEST_F(BackupFixture, OtherToolsReadTheDatesOfABackupAndKeepItsFilesPrivate)
{
    writeIni("Note", "Pack", QStringLiteral("初三上"));
    ASSERT_EQ(fileMode(db()), 0600);
    ASSERT_EQ(fileMode(ini()), 0600);
    const struct {
        QDateTime database;
        QDateTime configuration;
    } cases[] = {
        {QDateTime(QDate(2026, 1, 5), QTime(10, 20, 31)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))},
        {QDateTime(QDate(2026, 7, 31), QTime(7, 5, 2)), QDateTime(QDate(2027, 2, 28), QTime(12, 0, 1))},
        {QDateTime(QDate(2026, 11, 30), QTime(18, 45, 58)), QDateTime(QDate(2026, 3, 15), QTime(9, 30, 13))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database.toString(Qt::ISODate).toStdString());
        // Each case sets separate times on the two files, so an archive that gave both entries one
        // time would fail.
        SetModificationTime(db(), c.database);
        SetModificationTime(ini(), c.configuration);
        const QString archive = outside.filePath(QStringLiteral("dated.zip"));
        ASSERT_TRUE(TBackupRestore(hooks()).DoBackup(archive));

        const QList<OutsideEntry> read = ReadArchiveOutside(archive);
        ASSERT_EQ(read.size(), 2);
        const QDateTime times[] = {c.database, c.configuration};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(read[i].name.toStdString());
            // The expected value goes through ZipHeaderTime instead of the raw time; the odd
            // seconds in the cases exercise how the header stores them.
            const std::string stored = ZipHeaderTime(times[i]).toString(Qt::ISODate).toStdString();
            EXPECT_EQ(read[i].pythonTime.toString(Qt::ISODate).toStdString(), stored);
            EXPECT_EQ(read[i].unzipTime.toString(Qt::ISODate).toStdString(), stored);
            // Both readers must see mode 0600, the mode the source files were checked to have.
            EXPECT_EQ(read[i].pythonMode, 0600);
            EXPECT_EQ(read[i].unzipMode, 0600);
        }
    }
}

// A database of several blocks, packed on all cores: unzip, Python and the
// restore accept the archive, and the restored database opens with its rows.
TEST_F(BackupFixture, ABackupOfSeveralMegabytesPassesUnzipPythonAndTheRestore)
{
    // The text grows to about 600K characters of varying words; eight rows of it make a database
    // of several mebibytes.
    QString text;
    for (int i = 0; text.size() < 600 * 1024; ++i)
        text += QStringLiteral("word%1 ").arg(i * 7919 % 100003);
    for (int i = 0; i < 8; ++i)
        dmMain->conMain.exec(QStringLiteral("insert into tb_note(id,title,remark) values(?,?,?)"),
            {QStringLiteral("B%1").arg(i), QStringLiteral("笔记%1").arg(i), text});
    writeIni("Note", "Pack", QStringLiteral("初三上"));
    const QString archive = outside.filePath(QStringLiteral("big.zip"));
    ASSERT_TRUE(TBackupRestore(hooks()).DoBackup(archive));
    const QByteArray packed = fileBytes(db());
    // Over 4 MiB, so the packed database spans several deflate blocks.
    ASSERT_GT(packed.size(), 4 * 1024 * 1024);

    QProcess unzip;
    // unzip -t tests every entry's data and exits nonzero on any error.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().constData();
    QProcess python;
    // Python's testzip checks the CRCs. The script also asserts the entry order and deflate method
    // (compress type 8), and that the database entry equals the file.
    python.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import sys, zipfile\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "assert z.testzip() is None\n"
                           "assert [(i.filename, i.compress_type) for i in z.infolist()] == "
                           "[('Tolvarn_3.db', 8), ('tolvarn3_config.ini', 8)]\n"
                           "assert z.read('Tolvarn_3.db') == open(sys.argv[2], 'rb').read()\n"),
            archive, db()});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();

    delete dmMain;
    dmMain = nullptr;
    // Overwriting the database means only the restore can bring the packed bytes back.
    writeBytes(db(), "replaced by the restore");
    RestoreBackupArchive(archive, appPath.path());
    EXPECT_EQ(fileBytes(db()), packed);
    SqlConnection restored;
    // The restored file must open under DefaultDatabaseKey and hold all eight long rows.
    restored.open(db(), QByteArray(DefaultDatabaseKey));
    EXPECT_EQ(restored.scalar(QStringLiteral("select count(*) from tb_note where remark=?"), {text}).toInt(), 8);
}
