/*
 * Holds the program's shared data: the database connection and its registered datasets, the list
 * sources for combo boxes, the word list, the speech voice and the application path. Start-up runs
 * in two steps: BeginCreate loads the configuration and begins opening the database on a worker
 * thread while the skin and voice are made, and FinishCreate waits for it, checks the tables and
 * fills the lists. DataModuleDestroy writes the pack lists and the configuration back once, and
 * CloseConMain and OpenConMain close and reopen the connection around file work while remembering
 * which datasets were open. The free functions open datasets, run statements, copy rows between
 * datasets and apply a skin.
 */
#include "core/uDMMain.h"
#include "core/uGuard.h"
#include "core/uRequiredTables.h"

#include "core/uSkin.h"
#include "platform/audio/Mp3FileWriter.h"
#include "core/uBackup.h"
#include "core/uBackupLeftovers.h"

#include "platform/ini/CommaText.h"
#include "platform/db/DbError.h"
#include "platform/shell/PathResolver.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechEngine.h"
#include "platform/speech/VoiceCatalogue.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "core/uConst.h"
#include "core/uDialogs.h"
#include "core/uIniOptions.h"
#include "core/uLiveAudio.h"
#include "core/uSchemaUpgrade.h"
#include "core/uVoiceNames.h"
#include "core/uWinPublic.h"

#include <QApplication>
#include <QCollator>
#include <QLocale>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString AppPath;
QStringList BasicWordList;
unsigned char CaptureState = 0;
// Points at the voice a TdmMain made, or at one put there from outside; releaseSpeech clears it
// only in the first case.
SpVoice* SharedVoice = nullptr;
SpObjectTokens VoiceTokens;
TdmMain* dmMain = nullptr;


QString DetectAppPath()
{
    // TOLVARN_APPPATH overrides the executable's folder. cleanPath drops any trailing slash, so
    // one is added back; "C:/Prog/" becomes "C:/Prog" and then "C:/Prog/".
    QString path = qEnvironmentVariable("TOLVARN_APPPATH");
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath();
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString AppFile(const QString& relative)
{
    return resolvePath(AppPath, relative);
}

void TComboItems::setItems(const QStringList& items)
{
    m_items = items;
    // Every change emits `changed`, so the combo boxes fed by this list can refill themselves.
    emit changed();
}

void TComboItems::append(const QString& item)
{
    m_items.append(item);
    emit changed();
}

void SortListTexts(QStringList& texts)
{
    // Pupils expect Chinese names in pinyin order whatever the desktop's
    // language; Latin letters ignore case.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort, so texts that compare equal keep their earlier order.
    std::stable_sort(texts.begin(), texts.end(),
        [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

void TComboItems::sort()
{
    SortListTexts(m_items);
    emit changed();
}

bool TComboItems::removeOne(const QString& item)
{
    // `changed` is emitted only when an item was actually removed.
    if (!m_items.removeOne(item))
        return false;
    emit changed();
    return true;
}

TdmMain::TdmMain(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmMain"));
    qryNote = makeQuery("qryNote", QStringLiteral("select * from tb_note order by leixing desc,id desc"));
    // These three detail queries are the only ones made to refresh after each post.
    qryNoteWord = makeQuery("qryNoteWord", QStringLiteral("select * from tb_noteWord where id is null"), true);
    qryNotePhrase = makeQuery("qryNotePhrase", QStringLiteral("select * from tb_notePhrase where id is null"), true);
    qryNoteSentence = makeQuery("qryNoteSentence", QStringLiteral("select * from tb_noteSentence where id is null"), true);
    qrySelNote = makeQuery("qrySelNote", QString());
    qryBasicWords = makeQuery("qryBasicWords", QStringLiteral("select * from tb_Word order by oText"));
    qryQuickChi2Eng = makeQuery("qryQuickChi2Eng", QStringLiteral("select * from tb_QuickChi2Eng order by insDate Desc limit 100"));
    qryShortEssay = makeQuery("qryShortEssay", QString());
    qryCategory = makeQuery("qryCategory", QStringLiteral("select * from tb_Category where id is null"));
    qryPack = makeQuery("qryPack", QStringLiteral("select * from tb_pack where id is null"));
    qryQuestion = makeQuery("qryQuestion", QStringLiteral("select * from tb_question where id is null"));
    qryPlan = makeQuery("qryPlan", QStringLiteral("select * from tb_plan order by id desc limit 100"));
    qrySingleQues = makeQuery("qrySingleQues", QStringLiteral("select a.id,a.question,a.answer,a.annex from tb_question a\n where id is null"));
    qryAnalyze = makeQuery("qryAnalyze", QStringLiteral("select * from tb_question where id is null"));

    auto combo = [this](const char* name) {
        auto* items = new TComboItems(this);
        items->setObjectName(QString::fromLatin1(name));
        return items;
    };
    cbbItemVoices = combo("cbbItemVoices");
    cbbItemNotePack = combo("cbbItemNotePack");
    cbbItemEssayPack = combo("cbbItemEssayPack");
    cbbItemQuesTypes = combo("cbbItemQuesTypes");
    cbbItemNianJi = combo("cbbItemNianJi");
    cbbItemXueQi = combo("cbbItemXueQi");
    cbbItemXueKe = combo("cbbItemXueKe");

    mp3OutMain = new Mp3FileWriter(this);
    mp3OutMain->setObjectName(QStringLiteral("mp3OutMain"));
    // The writer's result is kept in ConvertSuc; its message is dropped.
    connect(mp3OutMain, &Mp3FileWriter::Done, this, &TdmMain::mp3OutMainDone);
}

void TdmMain::mp3OutMainDone(bool ok, const QString&)
{
    ConvertSuc = ok;
}

TdmMain::~TdmMain()
{
    // The start-up routine calls DataModuleDestroy itself and reports a failed
    // write; this is the last resort for other owners.
    try {
        DataModuleDestroy();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    // Also when the data module was never fully created: the engine's thread
    // must end here, before the application object goes.
    releaseSpeech();
    // The global is cleared only when it still points at this module.
    if (dmMain == this)
        dmMain = nullptr;
}

void TdmMain::releaseSpeech()
{
    // Only the voice made here: a test may have put its own in the slot.
    if (SharedVoice == m_sharedVoice) {
        SharedVoice = nullptr;
        VoiceTokens = SpObjectTokens();
    }
    // The voice, made on the engine, is deleted before this module lets go of the engine.
    delete m_sharedVoice;
    m_sharedVoice = nullptr;
    m_speechEngine.reset();
}

Dataset* TdmMain::makeQuery(const char* name, const QString& sql, bool refreshAfterPost)
{
    auto* query = new Dataset(&conMain, this);
    query->setObjectName(QString::fromLatin1(name));
    query->setSql(sql);
    query->setRefreshAfterPost(refreshAfterPost);
    // Every query made here is registered, so closing, reopening and shutdown can walk them all.
    m_queries.append(query);
    return query;
}

QList<Dataset*> TdmMain::datasets() const
{
    return m_queries;
}

void TdmMain::DataModuleCreate()
{
    // Run back to back here; callers that want other start-up work to overlap the database opening
    // call the two halves themselves.
    BeginCreate();
    FinishCreate();
}

void TdmMain::BeginCreate()
{
    dts.clear();
    AppPath = DetectAppPath();
    // A restore killed half-way is completed before either of its files is read.
    CompleteInterruptedRestore(AppPath);
    RemoveArchiveLeftovers(AppPath);
    const QString iniFile = AppPath + QString::fromLatin1(IniFileName);
    // A configuration that cannot be read keeps the defaults and blocks the save at shutdown.
    m_iniUnreadable = !IniOptions->LoadFromFile(iniFile);
    if (m_iniUnreadable)
        ShowWarning(QStringLiteral("配置文件无法读取：%1\n本次运行使用默认设置，退出时不会改写这个文件。\n请检查它是否是文件、是否有读取权限。")
                        .arg(QDir::toNativeSeparators(iniFile)));
    // The key derivation is most of the start-up's time: it runs while the
    // skin and the main window are made, and so does the reading of the word
    // list. The worker reads the key and AppPath, which nothing changes before
    // FinishCreate, and nothing else uses conMain until then.
    m_opening = std::async(std::launch::async, [this, file = AppPath + QString::fromLatin1(DBFileName)] {
        Opened opened;
        if (!ConnectSQLite(conMain, file, &opened.error))
            return opened;
        try {
            opened.words = ReadBasicWordList(conMain);
        } catch (const DbError&) {
            // Read again in InitConsts, after the checks that name the fault.
        }
        return opened;
    });
    try {
        ApplySkin(IniOptions->SystemSkin);
    } catch (const std::exception& e) {
        // A broken skin leaves the plain look; the program is still usable.
        ShowWarning(QStringLiteral("界面皮肤无法加载，将使用默认外观。\n%1").arg(QString::fromStdString(e.what())));
    }
    CaptureState = 0;
    // Releases any voice left from an earlier start before a new one is made.
    releaseSpeech();
    m_speechEngine = SpeechEngine::shared();
    m_sharedVoice = new SpVoice(m_speechEngine, &OpenLiveAudio);
    SharedVoice = m_sharedVoice;
    SharedVoice->SetVolume(100);
}

void TdmMain::FinishCreate()
{
    // An invalid future means BeginCreate never ran or FinishCreate has already taken the result.
    if (!m_opening.valid())
        throw StartupError(QStringLiteral("数据库没有打开。"));
    // get() blocks until the worker has opened the file and read the word list.
    Opened opened = m_opening.get();
    if (!opened.error.isEmpty())
        throw StartupError(opened.error);
    m_openedWords = std::move(opened.words);
    // Every module reads its own tables from the first window on: without one
    // of them the program cannot run, so it says so here rather than fail in
    // the middle of building its windows.
    QStringList missing;
    try {
        missing = MissingTables(conMain);
    } catch (const DbError& e) {
        throw StartupError(e.message());
    }
    if (!missing.isEmpty())
        throw StartupError(QStringLiteral("数据库缺少本程序需要的数据表：%1。\n%2\n这个文件已损坏，或不是本程序的数据库；可以从备份还原。")
                               .arg(missing.join(QStringLiteral("、")), QDir::toNativeSeparators(conMain.fileName())));
    if (conMain.isReadOnly()) {
        ShowWarning(QStringLiteral("数据库是只读的：%1\n本次运行中的修改都无法保存。请检查这个文件和程序文件夹的写入权限。")
                        .arg(QDir::toNativeSeparators(conMain.fileName())));
    } else {
        try {
            UpgradeSchema(conMain);
        } catch (const DbError& e) {
            // Missing indexes only slow lookups down; a locked file is
            // reported by the first write that needs it.
            qWarning("%s", qPrintable(e.message()));
        }
    }
    // Set before InitConsts, so a failure there still lets DataModuleDestroy save the
    // configuration.
    m_created = true;
    InitConsts();
}

void TdmMain::InitConsts()
{
    InitQuestionConsts();

    // "默认" is always offered; DataModuleDestroy removes it again, so it is never written to the
    // configuration.
    cbbItemNotePack->setItems(CommaText::parse(IniOptions->NotePack) << QStringLiteral("默认"));
    cbbItemNotePack->sort();
    cbbItemEssayPack->setItems(CommaText::parse(IniOptions->ShortEssayPack) << QStringLiteral("默认"));
    cbbItemEssayPack->sort();

    if (m_openedWords)
        BasicWordList = *std::exchange(m_openedWords, std::nullopt);
    else
        BasicWordList = ReadBasicWordList(conMain);

    QString voiceError;
    VoiceTokens = VoiceCatalogue::load(AppPath, &voiceError);
    if (!voiceError.isEmpty())
        ShowWarning(voiceError);
    cbbItemVoices->setItems(BuildVoiceNames(VoiceTokens));
}

QStringList ReadBasicWordList(SqlConnection& connection)
{
    QStringList words;
    SqlStatement query(connection, QString::fromLatin1(WordListSQL));
    // Collects the first column of each row, in the order the SQL gives.
    while (query.next())
        words.append(query.value(0).toString());
    return words;
}

void SetSpeechVoice(int kind)
{
    // kind 0 picks the Chinese voice setting; any other value picks the English one.
    const int stored = kind == 0 ? IniOptions->DictateNoteChiVoice : IniOptions->DictateNoteEngVoice;
    const int index = SpeechVoiceIndex(stored, VoiceTokens.Count());
    // With no installed voices, the voice is left as it is.
    if (SharedVoice && VoiceTokens.Count() > 0)
        SharedVoice->SetVoice(VoiceTokens.Item(index));
}

void TdmMain::InitQuestionConsts()
{
    cbbItemQuesTypes->setItems(CommaText::parse(IniOptions->ConstTiXing));
    cbbItemXueKe->setItems(CommaText::parse(IniOptions->ConstXueKe));
    cbbItemNianJi->setItems(CommaText::parse(IniOptions->ConstNianJi));
    cbbItemXueQi->setItems(CommaText::parse(IniOptions->ConstXueQi));
}

void TdmMain::DataModuleDestroy()
{
    // The worker may still be using conMain; it is waited for even when start-up never finished.
    if (m_opening.valid())
        m_opening.wait();
    // m_created makes the writes below happen at most once for each successful start.
    if (!m_created)
        return;
    m_created = false;
    QStringList notePacks = cbbItemNotePack->items();
    // removeOne takes out only the first "默认", the one InitConsts added.
    notePacks.removeOne(QStringLiteral("默认"));
    QStringList essayPacks = cbbItemEssayPack->items();
    essayPacks.removeOne(QStringLiteral("默认"));
    IniOptions->NotePack = CommaText::join(notePacks);
    IniOptions->ShortEssayPack = CommaText::join(essayPacks);
    for (Dataset* query : m_queries)
        query->close();
    conMain.close();
    // Runs releaseSpeech when the function leaves, even if clearing or saving throws.
    struct Release {
        TdmMain* module;
        ~Release() { module->releaseSpeech(); }
    } release{this};
    dts.clear();
    // A configuration that could not be read is not replaced by the defaults.
    if (!m_iniUnreadable)
        IniOptions->SaveToFile(AppPath + QString::fromLatin1(IniFileName));
}

void TdmMain::CloseConMain()
{
    dts.clear();
    for (Dataset* query : m_queries) {
        if (!query->isOpen())
            continue;
        // Remembers only the datasets that were open, through guarded pointers, so one deleted
        // meanwhile is skipped by OpenConMain.
        dts.append(query);
        query->disableControls();
        query->close();
    }
    conMain.close();
}

void TdmMain::OpenConMain()
{
    // The connection is reopened before any dataset is, and each remembered dataset gets its
    // controls back.
    conMain.reopen();
    for (const QPointer<Dataset>& query : std::as_const(dts)) {
        if (!query)
            continue;
        query->open();
        query->enableControls();
        // Waits 200 ms after each dataset is reopened.
        dialogs().pause(200);
    }
    // Cleared, so a second OpenConMain reopens nothing.
    dts.clear();
}

bool ConnectSQLite(SqlConnection& connection, const QString& fileName, QString* error)
{
    // With an empty key the connection is left untouched and false is returned, with a message
    // naming the configuration file.
    if (IniOptions->DatabaseKey.isEmpty()) {
        if (error)
            *error = QStringLiteral("配置文件 %1 中的数据库密钥（[Database] 一节的 Key）是空的，无法打开数据库。\n"
                                    "请填写原来的密钥，或从备份还原配置文件。")
                         .arg(QDir::toNativeSeparators(AppPath + QString::fromLatin1(IniFileName)));
        return false;
    }
    try {
        // Any earlier file is closed before the new one is opened with the key's UTF-8 bytes.
        connection.close();
        connection.open(fileName, IniOptions->DatabaseKey.toUtf8());
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

Dataset* OpenSQL(const QString& sql, const QVariantList& params, SqlConnection* connection)
{
    // The unique_ptr deletes the dataset if open throws; on success the caller owns it, since it
    // has no parent. With no connection given, dmMain's is used.
    auto query = std::make_unique<Dataset>(connection ? connection : &dmMain->conMain);
    query->setSql(sql, params);
    query->open();
    return query.release();
}

void ExecSQL(const QString& sql, const QVariantList& params, SqlConnection* connection)
{
    (connection ? connection : &dmMain->conMain)->exec(sql, params);
}

void BatchMoveData(Dataset& source, Dataset& destination)
{
    // A savepoint: inside a caller's transaction only this batch is undone.
    auto transaction = std::make_unique<SqlTransaction>(*destination.connection());
    // Only fields both datasets have by name are copied; the others are left at the destination's
    // defaults.
    QStringList shared;
    for (const QString& field : source.fieldNames()) {
        if (destination.hasField(field))
            shared.append(field);
    }
    destination.disableControls();
    struct Enable {
        Dataset& d;
        ~Enable()
        {
            // Controls come back on however the function leaves.
            RunInDestructor([this] { d.enableControls(); });
        }
    } enable{destination};
    try {
        for (int row = 0; row < source.recordCount(); ++row) {
            destination.append();
            for (const QString& field : shared)
                destination.setValue(field, source.valueAt(row, field));
            destination.post();
        }
    } catch (...) {
        // A row still being inserted is cancelled first, so the refresh does not meet a pending
        // insert.
        if (destination.state() == Dataset::Insert)
            destination.cancel();
        // The savepoint is released before refresh, so the re-read no longer shows this batch's
        // rows.
        transaction.reset();
        destination.refresh();
        throw;
    }
    transaction->commit();
}

void ApplySkin(const QString& skinFile)
{
    // Only a bare file name under the skin folder: a name from the configuration
    // file must not lead elsewhere.
    const QString name = QFileInfo(QString(skinFile).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    // Backslashes are read as separators, so any path is refused; "Custom\\Metro.skinres" gives
    // "Metro.skinres", which differs from the input and throws.
    if (name.isEmpty() || name != skinFile)
        throw std::runtime_error(QStringLiteral("无效的皮肤文件名：%1").arg(skinFile).toStdString());
    QFile file(AppFile(QStringLiteral("Custom\\") + name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()).toStdString());
    const QString sheet = QString::fromUtf8(file.readAll());
    // The style sheet is applied only in a widget application.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        SetApplicationSkin(*app, sheet);
    // The name is stored only after the file has been read, so a skin that fails never replaces
    // the configured one.
    IniOptions->SystemSkin = name;
}
