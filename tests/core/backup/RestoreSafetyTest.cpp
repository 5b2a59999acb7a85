// A restore never leaves the program folder with a database and a
// configuration that do not belong together, and never replaces working data
// with a database that would not work.
#include "tests/core/backup/BackupTestSupport.h"

#include "platform/db/SqlConnection.h"
#include "platform/ini/IniFile.h"
#include "platform/zip/ZipError.h"
#include "tests/platform/zip/ZipFixtures.h"
#include "tests/support/FixtureFiles.h"
#include "core/uConst.h"
#include "core/uDMMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QString schema()
{
    QFile f(sourceDir() + QStringLiteral("/resources/schema.sql"));
    // Returns an empty script when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QByteArray databaseBytes(const QString& folder, const QByteArray& key, const QString& script)
{
    // The same made.db path is reused, so an earlier file is removed first and only the returned
    // bytes are kept.
    const QString file = QDir(folder).filePath(QStringLiteral("made.db"));
    QFile::remove(file);
    SqlConnection::createEncrypted(file, key, script);
    return fileBytes(file);
}

QByteArray iniWithKey(const QByteArray& key)
{
    // A minimal configuration with CRLF line ends that holds only the database key.
    return "[Database]\r\nKey=" + key + "\r\n";
}

// What a folder holds of a restore's own files: the journal and unpack folders.
QStringList restoreLeftovers(const QString& folder)
{
    // tmp/restore* and .restore* in the folder itself; an empty result means the restore cleaned
    // up after itself.
    QStringList found = QDir(QDir(folder).filePath(QStringLiteral("tmp")))
                            .entryList({QStringLiteral("restore*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    found += QDir(folder).entryList({QStringLiteral(".restore*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return found;
}

} // namespace

TEST_F(BackupFixture, ArchivesWhoseDatabaseWouldNotWorkOrThatAskTooMuchAreRefusedInChinese)
{
    // A fresh folder may have no configuration yet, so a minimal one with the default key takes
    // its place.
    const QByteArray ini = fileBytes(this->ini()).isEmpty() ? iniWithKey(DefaultDatabaseKey) : fileBytes(this->ini());
    writeIni("Note", "Pack", QStringLiteral("旧包"));
    QByteArray damaged = databaseBytes(outside.path(), DefaultDatabaseKey,
        schema() + QStringLiteral(";insert into tb_note(id,title) values('X1','笔记');"));
    // XOR with 0x33 over bytes 4296 to 4495 damages the second 4096-byte page while keeping the
    // first page intact.
    for (qsizetype i = 4096 + 200; i < 4096 + 400; ++i)
        damaged[i] = char(damaged[i] ^ 0x33);
    const QByteArray noTables = databaseBytes(outside.path(), DefaultDatabaseKey, QStringLiteral("create table t(x);"));
    const QByteArray good = databaseBytes(outside.path(), DefaultDatabaseKey, schema());
    // Over 2 MiB of configuration triggers the size refusal.
    QByteArray hugeIni = "[Note]\r\nPack=" + QByteArray(2 * 1024 * 1024, 'x') + "\r\n";

    const struct {
        const char* what;
        QList<FixtureEntry> entries;
        const char* renameXToDb;
        const char* reason;
    } cases[] = {
        {"a database with damaged pages", {{"Tolvarn_3.db", damaged}, {"tolvarn3_config.ini", ini}}, nullptr, "数据库"},
        {"a database without the program's tables", {{"Tolvarn_3.db", noTables}, {"tolvarn3_config.ini", ini}}, nullptr,
            "数据表"},
        {"a configuration of 2 MB", {{"Tolvarn_3.db", good}, {"tolvarn3_config.ini", hugeIni}}, nullptr, "过大"},
        {"the database twice", {{"Tolvarn_3.db", good}, {"Xolvarn_3.db", good}}, "Xolvarn_3.db", "不止一次"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = outside.filePath(QStringLiteral("refused%1.zip").arg(++n));
        writeFixtureZip(archive, c.entries);
        // The second entry is renamed after writing, so the archive holds two entries with the
        // database's name.
        if (c.renameXToDb)
            renameFixtureEntry(archive, c.renameXToDb, "Tolvarn_3.db");
        const QByteArray dbBefore = fileBytes(db());
        const QByteArray iniBefore = fileBytes(this->ini());
        dialogs.messages.clear();
        dialogs.fileAnswers = {archive};

        // Each refusal must show exactly one message containing its reason, leave both files
        // unchanged and leave no restore leftovers.
        TBackupRestore(hooks()).DoRestore();

        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.reason))) << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(fileBytes(db()), dbBefore);
        EXPECT_EQ(fileBytes(this->ini()), iniBefore);
        EXPECT_EQ(restoreLeftovers(appPath.path()), QStringList());
    }
}

TEST_F(BackupFixture, AKillAtAnyStepOfTheSwapLeavesTheOldPairOrTheNewPair)
{
    delete dmMain; // the child process does the restore; nothing holds the files open
    dmMain = nullptr;
    // The old and new pairs use different keys, so a mixed pair would not open.
    const QByteArray oldDb = databaseBytes(outside.path(), "old key", schema());
    const QByteArray oldIni = iniWithKey("old key");
    const QByteArray newDb = databaseBytes(outside.path(), "new key",
        schema() + QStringLiteral(";insert into tb_note(id,title) values('N1','新的');"));
    const QByteArray newIni = iniWithKey("new key");
    const QString archive = outside.filePath(QStringLiteral("new.zip"));
    writeFixtureZip(archive, {{"Tolvarn_3.db", newDb}, {"tolvarn3_config.ini", newIni}});

    // 0: no kill at all; then each step of the swap.
    for (int step = 0; step <= int(RestoreStep::JournalRemoved); ++step) {
        SCOPED_TRACE(step);
        writeBytes(db(), oldDb);
        writeBytes(ini(), oldIni);
        QProcess child;
        child.start(QStringLiteral(RESTORE_KILL_CHILD), {archive, appPath.path(), QString::number(step)});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), step == 0 ? QProcess::NormalExit : QProcess::CrashExit);

        // The next start.
        CompleteInterruptedRestore(appPath.path());

        // A kill before JournalWritten must keep the old pair; a kill at or after it must end with
        // the new pair.
        const bool expectNew = step == 0 || step >= int(RestoreStep::JournalWritten);
        EXPECT_EQ(fileBytes(db()), expectNew ? newDb : oldDb);
        EXPECT_EQ(fileBytes(ini()), expectNew ? newIni : oldIni);
        // Opening with the key read from the configuration proves the two files belong together.
        const QByteArray key = IniFile(ini()).readString("Database", "Key", QString()).toUtf8();
        SqlConnection started;
        EXPECT_NO_THROW(started.open(db(), key));
        EXPECT_EQ(restoreLeftovers(appPath.path()), QStringList());
    }
}

TEST_F(BackupFixture, BackupsAndRestoredFilesAreTheOwnersOnlyAndNoModeIsLoosened)
{
    // Under umask 022 a new file would be 0644, so a result of 0600 shows the mode is set
    // explicitly. The previous mask is restored at the end.
    const mode_t previous = ::umask(022);
    writeIni("Note", "Pack", QStringLiteral("包"));
    ::chmod(QFile::encodeName(ini()).constData(), 0640); // the pupil's own choice stays
    ::chmod(QFile::encodeName(db()).constData(), 0600);

    const QString archive = outside.filePath(QStringLiteral("b.zip"));
    ASSERT_TRUE(TBackupRestore(hooks()).DoBackup(archive));
    // A new archive is 0600; an existing archive set to 0644 keeps 0644 when overwritten.
    EXPECT_EQ(fileMode(archive), 0600);
    ::chmod(QFile::encodeName(archive).constData(), 0644);
    ASSERT_TRUE(TBackupRestore(hooks()).DoBackup(archive));
    EXPECT_EQ(fileMode(archive), 0644);

    dialogs.fileAnswers = {archive};
    TBackupRestore(hooks()).DoRestore();
    // Before replacing anything, the restore writes a safety backup in tmp named from the hook
    // clock, and that file is 0600 too.
    EXPECT_EQ(fileMode(appPath.file(QStringLiteral("tmp/20260315093012备份.zip"))), 0600);
    EXPECT_EQ(fileMode(db()), 0600);
    // The configuration's looser 0640 survives the restore.
    EXPECT_EQ(fileMode(ini()), 0640);

    // Restored into a folder that has neither file yet: both are the owner's only.
    QFile::remove(db());
    QFile::remove(ini());
    // Files created where none existed are 0600.
    RestoreBackupArchive(archive, appPath.path());
    EXPECT_EQ(fileMode(db()), 0600);
    EXPECT_EQ(fileMode(ini()), 0600);
    ::umask(previous);
}

namespace {

// Writes beyond this size fail (EFBIG) while it lives: a restore that writes a
// big entry before refusing it shows as a failed write, not as a refusal.
class FileSizeLimit {
public:
    // Saves the current limit, ignores SIGXFSZ so that an oversize write fails with EFBIG instead
    // of killing the process, and lowers the soft limit. The destructor restores both.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous {};
    void (*m_handler)(int) = nullptr;
};

} // namespace

TEST_F(BackupFixture, DatabaseBombsWrongKeysAndEmptyKeysAreRefusedBeforeTheDatabaseIsWritten)
{
    const QByteArray good = databaseBytes(outside.path(), DefaultDatabaseKey, schema());
    const QByteArray ini = iniWithKey(DefaultDatabaseKey);
    QByteArray noise(24 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // The declared size of the zero-filled database entries is 64 MiB.
    const quint64 bomb = 64ull * 1024 * 1024;

    const struct {
        const char* what;
        QList<FixtureEntry> entries;
        const char* reason;
    } cases[] = {
        {"zeros", {{"Tolvarn_3.db", {}, false, false, bomb}, {"tolvarn3_config.ini", ini}}, "压缩比"},
        {"a real first page, then zeros", {{"Tolvarn_3.db", good.left(4096), false, false, bomb}, {"tolvarn3_config.ini", ini}},
            "压缩比"},
        {"noise that no key opens", {{"Tolvarn_3.db", noise, false, true}, {"tolvarn3_config.ini", ini}}, "密钥错误"},
        {"a database under another key", {{"Tolvarn_3.db", good}, {"tolvarn3_config.ini", iniWithKey("other key")}},
            "密钥错误"},
        {"an empty key", {{"Tolvarn_3.db", good}, {"tolvarn3_config.ini", iniWithKey("")}}, "Key 是空的"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = outside.filePath(QStringLiteral("bomb%1.zip").arg(++n));
        writeFixtureZip(archive, c.entries);
        // The archive itself stays small compared with what the entries claim to unpack to.
        ASSERT_LT(QFileInfo(archive).size(), 26 * 1024 * 1024);
        const QByteArray dbBefore = fileBytes(db());
        try {
            // The limit lives only inside the try, so unpacking the 64 MiB entry would fail as a
            // write error; the expected reason must come before the database is written.
            FileSizeLimit limit(2 * 1024 * 1024);
            RestoreBackupArchive(archive, appPath.path());
            ADD_FAILURE() << "restored";
        } catch (const ZipError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
            // The message also names the archive by its native path.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(archive))) << e.message().toStdString();
        }
        EXPECT_EQ(fileBytes(db()), dbBefore);
        EXPECT_EQ(restoreLeftovers(appPath.path()), QStringList());
    }
}

// The fuzz target's seeds and every input it found: each is restored or
// refused with a message, and a refusal leaves the pair as it was.
TEST_F(BackupFixture, FuzzSeedsAndCrashersAreRestoredOrRefused)
{
    // Seeds and crashers together; at least three must be present.
    const QStringList files = FixtureFiles({"backup/seed", "backup/crashers"});
    ASSERT_GE(files.size(), 3);
    for (const QString& file : std::as_const(files)) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray dbBefore = fileBytes(db());
        const QByteArray iniBefore = fileBytes(ini());
        try {
            RestoreBackupArchive(file, appPath.path());
        } catch (const UserError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_EQ(fileBytes(db()), dbBefore);
            EXPECT_EQ(fileBytes(ini()), iniBefore);
        }
        EXPECT_EQ(restoreLeftovers(appPath.path()), QStringList());
    }
}
