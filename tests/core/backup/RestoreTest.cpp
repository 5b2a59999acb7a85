/*
 * Drives TBackupRestore::DoRestore through the fixture's hooks and fake dialogs, then checks the
 * program folder's files, the logged sequence of steps, and the data module's lists. A successful
 * restore must replace the database and the configuration with the archive's, keep a safety backup
 * of the earlier state under tmp, leave the connection closed and end with a restart. Refused or
 * unreadable archives must leave the folder byte-identical, show one error and still restart. A
 * cancelled dialog, or a safety backup that cannot be written, must stop before anything changes.
 */
#include "tests/core/backup/BackupTestSupport.h"

#include "platform/ini/IniFile.h"
#include "platform/db/SqlConnection.h"
#include "tests/platform/zip/ZipFixtures.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Every file under the folder but the safety backups, with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Folders are listed too, each recorded as the marker "<folder>", so a folder that appears or
    // vanishes also makes two snapshots differ. Hidden and System take in dot-files that a plain
    // listing would skip.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(folder).relativeFilePath(file);
        // The restore writes its own safety backup into tmp/ before it looks at the archive, so
        // that file is left out; otherwise no refused restore could compare equal to the snapshot
        // taken before it.
        if (relative.startsWith(QStringLiteral("tmp/")) && relative.endsWith(QStringLiteral("备份.zip")))
            continue;
        // QMap keeps its keys sorted, so two snapshots compare equal whatever order the directory
        // walk returns.
        files.insert(relative, it.fileInfo().isFile() ? fileBytes(file) : QByteArray("<folder>"));
    }
    return files;
}

} // namespace

TEST_F(BackupFixture, RestoreReplacesBothFilesAndTheRestoredPackListIsWhatTheEndingRunWrites)
{
    // The old configuration names one pack, and one more is added only in memory; the check on the
    // pack list shows that neither survives, because the list is rebuilt from the restored
    // configuration.
    writeIni("Note", "Pack", QStringLiteral("旧包"));
    dmMain->cbbItemNotePack->append(QStringLiteral("本次新增"));
    // Kept to show that the safety backup's first entry holds the database from before the
    // restore.
    const QByteArray oldDb = fileBytes(db());

    // The archive of another installation: its own database and configuration.
    const QString otherDb = outside.filePath(QStringLiteral("other.db"));
    QFile schema(sourceDir() + QStringLiteral("/resources/schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    // A real database encrypted with the program's default key, built from the shipped schema plus
    // one marker row, so the restarted program can be shown to read it.
    SqlConnection::createEncrypted(otherDb, QByteArray(DefaultDatabaseKey),
        QString::fromUtf8(schema.readAll()) + QStringLiteral(";insert into tb_note(id,title) values('X1','还原的笔记');"));
    const QByteArray restoredIni = QStringLiteral("[Note]\r\nPack=初三上\r\n[ShortEssay]\r\nPack=作文\r\n").toUtf8();
    const QString archive = outside.filePath(QStringLiteral("restore.zip"));
    // Exactly these two entry names are given; an extra entry or a database inside a folder is
    // refused in the next test.
    writeFixtureZip(archive, {{"Tolvarn_3.db", fileBytes(otherDb)}, {"tolvarn3_config.ini", restoredIni}});
    dialogs.fileAnswers = {archive};

    TBackupRestore(hooks()).DoRestore();

    // Tiles hidden, the hotkey hook called with 0 then 1, tiles shown again, the open dialog, the
    // hook called with 0 once more, then the completion message, restart and terminate, in that
    // order.
    EXPECT_EQ(log, (QStringList{"tiles:hidden", "tiles:hidden", "hotkeys:0", "hotkeys:1", "tiles:shown", "open",
                       "hotkeys:0", "message:还原完成，程序将自动重启，请稍候...", "restart", "terminate"}));
    EXPECT_EQ(fileBytes(db()), fileBytes(otherDb));
    EXPECT_EQ(fileBytes(ini()), restoredIni);
    // After the files are swapped the connection stays closed; only the restarted program opens
    // the new database.
    EXPECT_FALSE(dmMain->conMain.isOpen());
    QStringList packs = dmMain->cbbItemNotePack->items();
    packs.sort();
    // Sorted, because only the contents matter here: the default entry added at load, plus the
    // restored pack, and nothing of the in-memory addition.
    EXPECT_EQ(packs, (QStringList{QStringLiteral("初三上"), QStringLiteral("默认")}));
    EXPECT_TRUE(dmMain->cbbItemEssayPack->items().contains(QStringLiteral("作文")));

    // The safety backup holds the state from before.
    const QList<StoredEntry> safety = readFixtureZip(appPath.file(QStringLiteral("tmp/20260315093012备份.zip")));
    ASSERT_EQ(safety.size(), 2);
    EXPECT_EQ(safety[0].data, oldDb);

    // The ending run writes the restored configuration back.
    dmMain->DataModuleDestroy();
    IniFile written(ini());
    EXPECT_EQ(written.readString("Note", "Pack", QString()), QStringLiteral("初三上"));
    EXPECT_EQ(written.readString("ShortEssay", "Pack", QString()), QStringLiteral("作文"));

    // The restarted program opens the restored database.
    SqlConnection restarted;
    // Opening with the default key, as a restarted program would, shows the restored file is
    // usable.
    restarted.open(db(), QByteArray(DefaultDatabaseKey));
    EXPECT_EQ(restarted.scalar(QStringLiteral("select title from tb_note where id=?"), {QStringLiteral("X1")}).toString(),
        QStringLiteral("还原的笔记"));
}

TEST_F(BackupFixture, RefusedArchivesLeaveTheCurrentFilesByteIdenticalAndStillRestart)
{
    writeIni("Note", "Pack", QStringLiteral("旧包"));
    // Bytes that are no database at all.
    const QByteArray otherDb("another database");
    const QByteArray otherIni("[Note]\r\nPack=别的\r\n");
    const QString foreignKeyFile = outside.filePath(QStringLiteral("foreign.db"));
    // A real encrypted database under another key, which the program's key cannot open.
    SqlConnection::createEncrypted(foreignKeyFile, QByteArray("not the key of this program"),
        QStringLiteral("create table t(x);"));
    const QByteArray foreignKeyDb = fileBytes(foreignKeyFile);
    // A fresh name on each run, so files left over from an earlier run cannot affect the existence
    // checks below.
    const QString escape = QStringLiteral("escape-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString absolute = outside.filePath(escape);
    // Where a "../" entry would land if it were extracted relative to the program folder.
    const QString parentEscape = QFileInfo(appPath.path() + QStringLiteral("../") + escape).absoluteFilePath();

    // corruptCrcOf names the entry whose stored CRC is damaged after the archive is written; null
    // leaves every CRC intact.
    struct Case {
        const char* what;
        QList<FixtureEntry> entries;
        const char* corruptCrcOf = nullptr;
    };
    // Each case breaks one rule: a name that leaves the folder, a link, a damaged CRC, a missing,
    // extra or misplaced entry, or a database the program could not open. Every one must be
    // refused as a whole.
    const QList<Case> cases = {
        {"../ name", {{"Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}, {"../" + escape.toUtf8(), "x"}}},
        {"../ to the database", {{"../Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}}},
        {"absolute name", {{"Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}, {absolute.toUtf8(), "x"}}},
        {"drive letter", {{"Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}, {"C:\\x", "x"}}},
        {"link as the database", {{"Tolvarn_3.db", absolute.toUtf8(), true}, {"tolvarn3_config.ini", otherIni}}},
        {"bad CRC of the database", {{"Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}}, "Tolvarn_3.db"},
        {"bad CRC of the configuration", {{"Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}}, "tolvarn3_config.ini"},
        {"no database entry", {{"tolvarn3_config.ini", otherIni}}},
        {"extra entry", {{"Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}, {"readme.txt", "x"}}},
        {"database in a folder", {{"data/Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}}},
        // A whole archive whose database the restarted program could not open.
        {"database that is no database", {{"Tolvarn_3.db", otherDb}, {"tolvarn3_config.ini", otherIni}}},
        {"database under another key", {{"Tolvarn_3.db", foreignKeyDb}, {"tolvarn3_config.ini", otherIni}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own archive: case1.zip, case2.zip and so on.
        const QString archive = outside.filePath(QStringLiteral("case%1.zip").arg(++n));
        writeFixtureZip(archive, c.entries);
        if (c.corruptCrcOf)
            corruptFixtureCrc(archive, c.corruptCrcOf);
        // Taken afresh for each case, so a comparison covers only the restore that follows.
        const QMap<QString, QByteArray> before = snapshot(appPath.path());
        const QStringList packsBefore = dmMain->cbbItemNotePack->items();
        // Cleared so that the checks on the log and on messages see only this restore's output.
        log.clear();
        dialogs.messages.clear();
        dialogs.fileAnswers = {archive};

        TBackupRestore(hooks()).DoRestore();

        // Byte for byte: nothing was added, removed or changed in the folder, apart from the
        // safety backup that the snapshot skips.
        EXPECT_EQ(snapshot(appPath.path()), before) << c.what;
        EXPECT_FALSE(QFileInfo(db()).isSymLink()) << c.what;
        // Neither the absolute target nor the "../" target was created outside the program folder.
        EXPECT_FALSE(QFile::exists(absolute)) << c.what;
        EXPECT_FALSE(QFile::exists(parentEscape)) << c.what;
        EXPECT_EQ(dmMain->cbbItemNotePack->items(), packsBefore) << c.what;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误")) << c.what;
        // Even after a refusal the last three steps are the error message, the restart and the
        // terminate, in that order.
        EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"message:" + dialogs.messages[0].text, "restart", "terminate"}))
            << c.what;
    }
}

TEST_F(BackupFixture, UnreadableArchiveStillRestartsAfterTheErrorMessage)
{
    const QByteArray before = fileBytes(db());
    const QString archive = outside.filePath(QStringLiteral("broken.zip"));
    // It starts with the zip local-header signature but nothing valid follows, so the archive
    // cannot be read.
    writeBytes(archive, QByteArray("PK\x03\x04 this is no archive", 25));
    dialogs.fileAnswers = {archive};

    TBackupRestore(hooks()).DoRestore();

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    // The error names the archive in the platform's native separators.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(archive)));
    EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"message:" + dialogs.messages[0].text, "restart", "terminate"}));
    EXPECT_EQ(fileBytes(db()), before);
}

TEST_F(BackupFixture, CancelledOpenDialogKeepsTheSafetyBackup)
{
    // No file answer is queued, so the open dialog comes back cancelled.
    TBackupRestore(hooks()).DoRestore();

    // The log ends at the dialog, with no restart or terminate.
    EXPECT_EQ(log, (QStringList{"tiles:hidden", "tiles:hidden", "hotkeys:0", "hotkeys:1", "tiles:shown", "open"}));
    EXPECT_EQ(dialogs.filter, QStringLiteral("备份文件 (*.zip)"));
    // The copy of the state before the restore stays, whole.
    EXPECT_EQ(QDir(appPath.file(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList{QStringLiteral("20260315093012备份.zip")});
    const QList<StoredEntry> safety = readFixtureZip(appPath.file(QStringLiteral("tmp/20260315093012备份.zip")));
    ASSERT_EQ(safety.size(), 2);
    EXPECT_EQ(safety[0].data, fileBytes(db()));
    // The program keeps running on its database.
    EXPECT_TRUE(dmMain->conMain.isOpen());
    EXPECT_TRUE(dmMain->qryNote->isOpen());
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(BackupFixture, FailingSafetyBackupStopsTheRestoreBeforeAnythingChanges)
{
    // tmp is swapped for a plain file of the same name, so the safety backup has nowhere to go.
    QDir(appPath.path()).rmdir(QStringLiteral("tmp"));
    writeBytes(appPath.file(QStringLiteral("tmp")), "a file where the folder should be");
    const QByteArray before = fileBytes(db());
    // Queued only so that the test can show the dialog is never reached.
    dialogs.fileAnswers = {outside.filePath(QStringLiteral("never asked.zip"))};

    // The failure comes out of DoRestore as an exception, not as a message.
    EXPECT_ANY_THROW(TBackupRestore(hooks()).DoRestore());

    EXPECT_FALSE(log.contains(QStringLiteral("open")));
    EXPECT_FALSE(log.contains(QStringLiteral("restart")));
    // Although DoRestore threw, the tiles were shown again, and that is the last logged step.
    EXPECT_EQ(log.last(), QStringLiteral("tiles:shown"));
    EXPECT_EQ(fileBytes(db()), before);
    EXPECT_TRUE(dmMain->conMain.isOpen());
}

TEST_F(BackupFixture, MissingTmpFolderIsCreatedForTheSafetyBackup)
{
    // tmp is removed with its contents; the restore must recreate it for the safety backup, even
    // though the chosen archive does not exist.
    QDir(appPath.file(QStringLiteral("tmp"))).removeRecursively();
    dialogs.fileAnswers = {outside.filePath(QStringLiteral("missing.zip"))};
    TBackupRestore(hooks()).DoRestore();
    const QList<StoredEntry> safety = readFixtureZip(appPath.file(QStringLiteral("tmp/20260315093012备份.zip")));
    ASSERT_EQ(safety.size(), 2);
    EXPECT_EQ(safety[0].data, fileBytes(db()));
}
