/*
 * Exercises TdmMain over a fresh program folder that holds a real encrypted database. The tests
 * cover loading and saving the list settings, failures at start-up, the two-step creation, the
 * speech engine's lifetime, closing and reopening the connection with its queries, batch copies,
 * skins, deleting records, choosing voices, and how the configuration and database files are read,
 * write-protected and given modes. Each fixture test sets the global dmMain, either through
 * create() or by hand, and TearDown deletes it. SetUp resets the global options first, so no test
 * inherits another's settings. FakeDialogs records the messages and pauses, so tests can count
 * what the user would have seen.
 */
#include "platform/db/DbError.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FileBytes.h"
#include "platform/ini/IniFile.h"
#include "platform/db/SqlConnection.h"
#include "tests/support/TempAppPath.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uRequiredTables.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A data module over a fresh program folder with a real encrypted database.
class DataModuleFixture : public ::testing::Test {
protected:
    // IniOptions is global, so it is reset before each test.
    void SetUp() override
    {
        *IniOptions = TIniOptions();
        appPath.createDatabase();
    }
    void TearDown() override
    {
        // Deleting null does nothing, so tests that have already deleted and cleared dmMain still
        // tear down cleanly.
        delete dmMain;
        dmMain = nullptr;
    }
    void create()
    {
        // Stored in the global before DataModuleCreate runs, so TearDown deletes the module even
        // if the creation throws.
        dmMain = new TdmMain;
        dmMain->DataModuleCreate();
    }
    // The skin the defaults name, so that its absence is not a message.
    void writeSkin()
    {
        QFile skin(appPath.file(QStringLiteral("custom/MetropolisDark.skinres")));
        // Opening for writing creates an empty file; only its existence matters.
        ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    }
    void writeIni(const QString& section, const QString& key, const QString& value)
    {
        IniFile ini(appPath.file(QString::fromLatin1(IniFileName)));
        // updateFile puts the change on disk before the module reads the configuration.
        ini.writeString(section, key, value);
        ini.updateFile();
    }
    TempAppPath appPath;
    FakeDialogs dialogs;
};

} // namespace

TEST_F(DataModuleFixture, NotePackListGetsDefaultEntryWhichIsNotWrittenBack)
{
    // Three packs in a comma-separated value, the last one quoted; with the default entry added at
    // load, the list holds four.
    writeIni("Note", "Pack", QStringLiteral("初二上,导入笔记,\"my pack\""));
    create();
    const QStringList packs = dmMain->cbbItemNotePack->items();
    EXPECT_TRUE(packs.contains(QStringLiteral("默认")));
    EXPECT_EQ(packs.size(), 4);
    EXPECT_TRUE(packs.contains(QStringLiteral("my pack")));
    // A name containing a comma, which must be written back quoted.
    dmMain->cbbItemNotePack->append(QStringLiteral("a,b"));
    dmMain->DataModuleDestroy();

    IniFile ini(appPath.file(QString::fromLatin1(IniFileName)));
    const QString written = ini.readString("Note", "Pack", QString());
    // The default entry is added at load but never saved.
    EXPECT_FALSE(written.contains(QStringLiteral("默认")));
    EXPECT_TRUE(written.contains(QStringLiteral("\"my pack\"")));
    EXPECT_TRUE(written.contains(QStringLiteral("\"a,b\"")));
    EXPECT_TRUE(written.contains(QStringLiteral("初二上")));
}

TEST_F(DataModuleFixture, QuestionListsComeFromTheConfiguration)
{
    create();
    EXPECT_EQ(dmMain->cbbItemQuesTypes->items(), (QStringList{"语法", "完形填空", "阅读", "翻译"}));
    EXPECT_EQ(dmMain->cbbItemNianJi->items().first(), QStringLiteral("小四"));
    EXPECT_EQ(dmMain->cbbItemXueQi->items().size(), 4);
    // A changed option takes effect only once InitQuestionConsts rebuilds the list; the quotes
    // keep the space inside the name.
    IniOptions->ConstTiXing = QStringLiteral("语法,\"新 题型\"");
    dmMain->InitQuestionConsts();
    EXPECT_EQ(dmMain->cbbItemQuesTypes->items(), (QStringList{"语法", "新 题型"}));
}

TEST_F(DataModuleFixture, BasicWordListInWordOrder)
{
    {
        // Scoped so this connection closes before the module opens the same file.
        SqlConnection con;
        con.open(appPath.file(QString::fromLatin1(DBFileName)), DefaultDatabaseKey);
        con.exec("delete from tb_word");
        // Inserted as zoo, Apple, banana; the list must come back sorted by word, not in the order
        // of insertion.
        for (const char* w : {"zoo", "Apple", "banana"})
            con.exec("insert into tb_word(id, oText) values(?, ?)", {QString::fromLatin1(w), QString::fromLatin1(w)});
    }
    create();
    EXPECT_EQ(BasicWordList, (QStringList{"Apple", "banana", "zoo"}));
}

TEST_F(DataModuleFixture, DatabaseThatCannotBeOpenedStopsStartUpAndCreatesNothing)
{
    const QString db = appPath.file(QString::fromLatin1(DBFileName));
    // says, when set, is text that the start-up error must contain.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* says = nullptr;
    };
    const Case cases[] = {
        // Opens, but the bank and its windows have nothing to read.
        {"without its question table", [&] {
             SqlConnection con;
             con.open(db, DefaultDatabaseKey);
             con.exec("drop table tb_question");
         }, "tb_question"},
        {"missing", [&] { QFile::remove(db); }},
        // The key comes from the configuration file.
        {"wrong key", [&] { writeIni("Database", "Key", QStringLiteral("not the key")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Read after prepare, so in the missing case the file must stay absent: start-up must not
        // create it.
        const bool existed = QFile::exists(db);
        QByteArray before;
        if (existed) {
            QFile f(db);
            f.open(QIODevice::ReadOnly);
            before = f.readAll();
        }
        // Built by hand instead of through create(), since DataModuleCreate must throw
        // StartupError here.
        dmMain = new TdmMain;
        QString said;
        try {
            dmMain->DataModuleCreate();
            ADD_FAILURE() << "the start-up went on";
        } catch (const StartupError& e) {
            said = e.message();
        }
        if (c.says)
            EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
        // Taken before the delete, to show the module's destruction releases the engine.
        const std::weak_ptr<SpeechEngine> engine = dmMain->speechEngine();
        delete dmMain;
        dmMain = nullptr;
        // The speech engine's thread ended with the data module, not at exit.
        EXPECT_EQ(SharedVoice, nullptr);
        EXPECT_TRUE(engine.expired());
        // The database file is neither created nor changed.
        EXPECT_EQ(QFile::exists(db), existed);
        if (existed) {
            QFile f(db);
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), before);
        }
        // Nothing was written on the way out.
        IniFile ini(appPath.file(QString::fromLatin1(IniFileName)));
        // No Skin value shows the configuration was not saved on the way out.
        EXPECT_FALSE(ini.valueExists("System", "Skin"));
    }
}

// The run can end between the two halves (the window failed): the opening
// is waited for, and as the database was never found usable, the
// configuration is not written.
TEST_F(DataModuleFixture, AnOpeningNeverFinishedIsWaitedForAndWritesNothing)
{
    // The skin exists, so start-up shows no warning.
    writeSkin();
    const QString db = appPath.file(QString::fromLatin1(DBFileName));
    const QByteArray before = fileBytes(db);
    dmMain = new TdmMain;
    // Only the first half of the creation runs before the destroy.
    dmMain->BeginCreate();
    dmMain->DataModuleDestroy();
    delete dmMain;
    dmMain = nullptr;
    // No configuration file existed beforehand, so its absence means nothing was written.
    EXPECT_FALSE(QFile::exists(appPath.file(QString::fromLatin1(IniFileName))));
    EXPECT_EQ(fileBytes(db), before);

    // Finished, the same start writes it at the end.
    dmMain = new TdmMain;
    dmMain->BeginCreate();
    dmMain->FinishCreate();
    // The finished start has a working connection.
    EXPECT_GT(dmMain->conMain.scalar(QStringLiteral("select count(*) from sqlite_master")).toInt(), 0);
    dmMain->DataModuleDestroy();
    EXPECT_TRUE(QFile::exists(appPath.file(QString::fromLatin1(IniFileName))));
}

TEST_F(DataModuleFixture, AnEmptyKeyInTheConfigurationIsNamedAtStartUp)
{
    // The key is present in the configuration, but its value is empty.
    writeIni("Database", "Key", QString());
    dmMain = new TdmMain;
    try {
        dmMain->DataModuleCreate();
        ADD_FAILURE() << "started";
    } catch (const StartupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("密钥"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("是空的"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(IniFileName))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("not an error")));
    }
    delete dmMain;
    dmMain = nullptr;
}

TEST_F(DataModuleFixture, SpeechEngineLivesFromCreationToDestruction)
{
    create();
    ASSERT_NE(SharedVoice, nullptr);
    const std::weak_ptr<SpeechEngine> engine = dmMain->speechEngine();
    ASSERT_FALSE(engine.expired());
    // A positive sample rate shows the engine really started.
    EXPECT_GT(engine.lock()->sampleRate(), 0);
    dmMain->DataModuleDestroy();
    EXPECT_EQ(SharedVoice, nullptr);
    EXPECT_TRUE(engine.expired());
}

TEST_F(DataModuleFixture, CloseAndOpenConMainRestoreTheOpenQueriesInOrder)
{
    create();
    dmMain->qryPlan->open();
    dmMain->qryNote->open();
    dmMain->qryBasicWords->open();
    const int notes = dmMain->qryNote->recordCount();
    // CloseConMain records the open queries in dts before it closes them.
    dmMain->CloseConMain();
    EXPECT_FALSE(dmMain->conMain.isOpen());
    EXPECT_FALSE(dmMain->qryNote->isOpen());
    // Declaration order, not opening order.
    ASSERT_EQ(dmMain->dts.size(), 3);
    EXPECT_EQ(dmMain->dts[0], dmMain->qryNote);
    EXPECT_EQ(dmMain->dts[1], dmMain->qryBasicWords);
    EXPECT_EQ(dmMain->dts[2], dmMain->qryPlan);

    // OpenConMain reopens exactly the recorded queries with their controls enabled, then empties
    // dts; qryQuestion was never open, so it stays closed.
    dmMain->OpenConMain();
    EXPECT_TRUE(dmMain->conMain.isOpen());
    EXPECT_TRUE(dmMain->qryNote->isOpen());
    EXPECT_TRUE(dmMain->qryPlan->isOpen());
    EXPECT_FALSE(dmMain->qryQuestion->isOpen());
    EXPECT_FALSE(dmMain->qryNote->controlsDisabled());
    EXPECT_EQ(dmMain->qryNote->recordCount(), notes);
    // Three pauses of 200 are recorded, one count for each of the three reopened queries.
    EXPECT_EQ(dialogs.pauses, (QList<int>{200, 200, 200}));
    EXPECT_TRUE(dmMain->dts.isEmpty());
}

TEST_F(DataModuleFixture, BatchMoveStopsAtTheFirstKeyViolationAndKeepsNothingOfIt)
{
    create();
    ExecSQL("delete from tb_word");
    ExecSQL("insert into tb_word(id, oText) values('b', 'taken')");
    // Three source rows carry a column that tb_word lacks, and row b collides with the id already
    // there.
    std::unique_ptr<Dataset> source(OpenSQL("select 'a' as id, 'first' as oText, 1 as unknownColumn "
                                            "union all select 'b', 'second', 2 union all select 'c', 'third', 3"));
    std::unique_ptr<Dataset> dest(OpenSQL("select * from tb_word where id is null"));
    // The copy throws at b. Row a had gone in before it, yet it is not kept, so only the original
    // b remains.
    EXPECT_THROW(BatchMoveData(*source, *dest), DbError);
    std::unique_ptr<Dataset> check(OpenSQL("select id from tb_word order by id"));
    EXPECT_EQ(check->recordCount(), 1);
    EXPECT_EQ(check->text("id"), QStringLiteral("b"));

    ExecSQL("delete from tb_word");
    std::unique_ptr<Dataset> dest2(OpenSQL("select * from tb_word where id is null"));
    // With the table empty, the same source copies all three rows, and the extra column is left
    // out.
    BatchMoveData(*source, *dest2);
    std::unique_ptr<Dataset> moved(OpenSQL("select id, oText from tb_word order by id"));
    EXPECT_EQ(moved->recordCount(), 3);
    // Ordered by id, the last row is c, whose text is third.
    moved->last();
    EXPECT_EQ(moved->text("oText"), QStringLiteral("third"));
}

TEST_F(DataModuleFixture, SkinIsABareFileNameUnderTheSkinFolder)
{
    QFile skin(appPath.file("custom/Metropolis.skinres"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QWidget { color: black; }");
    skin.close();
    create();
    // The default dark skin file does not exist here: a warning, and start-up went on.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(dmMain->conMain.isOpen());

    // A bare file name under custom/ is accepted and stored in the options.
    ApplySkin(QStringLiteral("Metropolis.skinres"));
    EXPECT_EQ(IniOptions->SystemSkin, QStringLiteral("Metropolis.skinres"));
    // A parent path, an absolute path, a path with a folder and a missing file are each refused
    // with runtime_error, and the stored skin stays as it was.
    for (const QString& bad : {QStringLiteral("../Metropolis.skinres"), QStringLiteral("/etc/passwd"),
             QStringLiteral("custom/Metropolis.skinres"), QStringLiteral("missing.skinres")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(ApplySkin(bad), std::runtime_error);
        EXPECT_EQ(IniOptions->SystemSkin, QStringLiteral("Metropolis.skinres"));
    }
}

TEST_F(DataModuleFixture, DeleteCurRecordAsksOnlyWhenThereIsARecord)
{
    create();
    dialogs.messages.clear(); // the missing skin's warning
    std::unique_ptr<Dataset> empty(OpenSQL("select * from tb_word where id is null"));
    // An empty dataset, so no question is asked.
    DeleteCurRecord(*empty);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    ExecSQL("insert into tb_word(id, oText) values('w1', 'one')");
    std::unique_ptr<Dataset> words(OpenSQL("select * from tb_word where id = 'w1'"));
    // The first question is answered No, which keeps the record; the second is answered Yes, which
    // deletes it.
    dialogs.messageAnswers = {DialogService::mrNo, DialogService::mrYes};
    DeleteCurRecord(*words);
    EXPECT_EQ(words->recordCount(), 1);
    DeleteCurRecord(*words);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("是否确认要删除当前记录?"));
    EXPECT_EQ(words->recordCount(), 0);
    // The row is gone from the table, not only from the dataset.
    std::unique_ptr<Dataset> check(OpenSQL("select * from tb_word where id = 'w1'"));
    EXPECT_EQ(check->recordCount(), 0);
}

TEST_F(DataModuleFixture, VoiceNamesAndTheStoredVoiceOfDictation)
{
    // A catalogue of three voices in the program folder replaces the built-in one.
    QFile catalogue(appPath.file("custom/voices.json"));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
    catalogue.write(R"({"voices": [
        {"Name": "Both", "Gender": "Female", "Language": "804;409", "Voice": "en-us", "HanVoice": "cmn-latn-pinyin"},
        {"Name": "Male Voice", "Gender": "Male", "Language": "804", "Voice": "cmn-latn-pinyin"},
        {"Name": "Japanese", "Gender": "Male", "Language": "411", "Voice": "en-us"}]})");
    catalogue.close();
    create();
    // The volume starts at 100.
    EXPECT_EQ(SharedVoice->GetVolume(), 100);
    // Each entry shows its name, gender and language. Entries that list 804 show 中文, 411 is shown
    // as it stands, and the word Male in a name appears as 男.
    EXPECT_EQ(dmMain->cbbItemVoices->items(),
        (QStringList{QStringLiteral("Both（女） 中文 "), QStringLiteral("男 Voice（男） 中文 "), QStringLiteral("Japanese（男） 411 ")}));

    IniOptions->DictateNoteChiVoice = 1;
    IniOptions->DictateNoteEngVoice = 4; // beyond the three voices: the first one
    // Index 0 follows the Chinese setting, 1, which is the second voice; index 1 follows the
    // English setting, 4, which is beyond the three voices and so falls back to the first.
    SetSpeechVoice(0);
    EXPECT_EQ(SharedVoice->GetVoice().GetAttribute("Name"), QStringLiteral("Male Voice"));
    SetSpeechVoice(1);
    EXPECT_EQ(SharedVoice->GetVoice().GetAttribute("Name"), QStringLiteral("Both"));
    dmMain->DataModuleDestroy();
    EXPECT_EQ(SharedVoice, nullptr);
}

namespace {

// Write-protects a file even for root (who ignores modes) by making it immutable.
class WriteProtected {
public:
    // Clears every write bit. Root ignores modes, so as root it also sets the immutable attribute
    // with chattr and records whether that worked.
    explicit WriteProtected(const QString& file)
        : m_file(file)
    {
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (::geteuid() == 0)
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) == 0;
    }
    // The immutable attribute is removed first, because an immutable file's mode cannot be
    // changed; then the owner gets read and write again.
    ~WriteProtected()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
        QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The protection holds when not running as root, or when root managed to set the immutable
    // attribute.
    bool effective() const { return ::geteuid() != 0 || m_immutable; }

private:
    QString m_file;
    bool m_immutable = false;
};

} // namespace

TEST_F(DataModuleFixture, AConfigurationThatCannotBeReadIsSaidOnceAndNotReplacedByDefaults)
{
    const QString ini = appPath.file(QString::fromLatin1(IniFileName));
    // A folder at the configuration's path cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(ini)); // a folder where the file should be
    writeSkin();
    create();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("配置文件无法读取"))) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(ini)));
    // Destroying neither throws, nor replaces the folder with a file of defaults, nor repeats the
    // message.
    EXPECT_NO_THROW(dmMain->DataModuleDestroy());
    EXPECT_TRUE(QFileInfo(ini).isDir());
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(DataModuleFixture, AReadOnlyDatabaseIsSaidOnceAtStartUp)
{
    const QString db = appPath.file(QString::fromLatin1(DBFileName));
    WriteProtected protect(db);
    if (!protect.effective())
        GTEST_SKIP() << "cannot write-protect a file here";
    writeSkin();
    create();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The one message says the database is read-only, and destroying adds no second one.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("数据库是只读的"))) << dialogs.messages[0].text.toStdString();
    dmMain->DataModuleDestroy();
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(DataModuleFixture, AFirstStartCreatesTheOwnersOnlyFilesAndKeepsTheModesOfExistingOnes)
{
    // Under umask 022 a new file would get 0644, so a result of 0600 comes from the code, not from
    // the umask.
    const mode_t previous = ::umask(022);
    const QString ini = appPath.file(QString::fromLatin1(IniFileName));
    const QString db = appPath.file(QStringLiteral("fresh.db"));
    SqlConnection::createEncrypted(db, QByteArray(DefaultDatabaseKey), QStringLiteral("create table t(x);"));
    // createEncrypted itself leaves the database at 0600.
    EXPECT_EQ(fileMode(db), 0600);

    create();
    dmMain->DataModuleDestroy();
    // A first start creates the configuration at 0600.
    EXPECT_EQ(fileMode(ini), 0600);

    // A mode the pupil chose stays, looser or tighter.
    for (const int mode : {0644, 0400 | 0200}) {
        ::chmod(QFile::encodeName(ini).constData(), mode_t(mode));
        // The earlier module is deleted before create() puts a new one in dmMain.
        delete dmMain;
        create();
        dmMain->DataModuleDestroy();
        // Each mode set on the existing file must survive another create and destroy.
        EXPECT_EQ(fileMode(ini), mode);
    }
    ::umask(previous);
}

// The tables the program needs, looked up as SQLite names them: without
// regard to case, the missing ones in the order of the list.
TEST(RequiredTables, MissingOnesAreNamedInOrderWhateverTheCaseOfThoseThere)
{
    TempAppPath appPath;
    SqlConnection con;
    // createDatabase returns the path of the database it made.
    con.open(appPath.createDatabase(), DefaultDatabaseKey);
    EXPECT_EQ(MissingTables(con), QStringList());
    for (const char* sql : {"drop table tb_plan", "drop table tb_word", "drop table tb_note", "create table TB_PLAN (x)"})
        con.exec(QString::fromLatin1(sql));
    // tb_plan is not reported, because TB_PLAN exists.
    EXPECT_EQ(MissingTables(con), (QStringList{QStringLiteral("tb_note"), QStringLiteral("tb_word")}));
}
