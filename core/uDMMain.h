#pragma once

#include "platform/db/Dataset.h"
#include "platform/speech/SpObjectTokens.h"
#include "platform/db/SqlConnection.h"
#include "platform/error/UserError.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <future>
#include <optional>
#include <memory>
#include <stdexcept>

class Mp3FileWriter;
class TIniOptions;

// Folder of the executable with a trailing '/'. Tests and portable installs may
// point it elsewhere with the environment variable TOLVARN_APPPATH.
extern QString AppPath;
// The texts of all words of the basic word bank, in the database's oText order.
extern QStringList BasicWordList;
// 0 idle, 1 while a screen capture runs.
extern unsigned char CaptureState;

class SpVoice;
class SpeechEngine;
// The one voice for live speech, word reading and spoken progress.
extern SpVoice* SharedVoice;
// The voices in catalogue order; every stored voice setting is an index here.
extern SpObjectTokens VoiceTokens;
// Puts the stored Chinese (0) or English (1) voice of note dictation on SharedVoice.
void SetSpeechVoice(int kind);

// A file of the program folder given as the program writes it ("Custom\x",
// "tmp\y"); folder names match without regard to case.
QString AppFile(const QString& relative);
// The program folder as the environment or the executable says.
QString DetectAppPath();

// Start-up cannot go on (the database cannot be opened); the message says why.
class StartupError : public UserError {
public:
    using UserError::UserError;
};

// The order of the program's drop-down lists: Chinese collation, that is
// Chinese texts first in pinyin order, then Latin ones ignoring case.
void SortListTexts(QStringList& texts);

// A shared drop-down list that several windows bind their editors to.
class TComboItems : public QObject {
    Q_OBJECT
public:
    explicit TComboItems(QObject* parent = nullptr) : QObject(parent) { }
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    void append(const QString& item);
    void sort();
    // Removes the first occurrence; false when there is none.
    bool removeOne(const QString& item);

signals:
    void changed();

private:
    QStringList m_items;
};

// The data module: the connection, the shared queries and lists, and the
// configuration's load at creation and save at destruction.
class TdmMain : public QObject {
    Q_OBJECT
public:
    explicit TdmMain(QObject* parent = nullptr);
    ~TdmMain() override;

    // BeginCreate, then FinishCreate.
    void DataModuleCreate();
    // The two halves of the creation, so that the main window can be built
    // while the database key is derived: the first loads the configuration,
    // applies the skin and starts opening the database on a worker thread;
    // the second waits for that and does the rest (a StartupError when the
    // database cannot be used). Nothing may use conMain in between.
    void BeginCreate();
    void FinishCreate();
    void DataModuleDestroy();
    void InitConsts();
    void InitQuestionConsts();
    void CloseConMain();
    void OpenConMain();
    // The shared queries in the order they were declared (the order a backup
    // closes them and opens them again).
    QList<Dataset*> datasets() const;
    // The speech engine of SharedVoice and the jobs, held from DataModuleCreate
    // until the data module goes.
    const std::shared_ptr<SpeechEngine>& speechEngine() const { return m_speechEngine; }

    // Whether the MP3 writer's last encoding succeeded; set on the main thread
    // by its completion, which also comes after a failure.
    std::atomic<bool> ConvertSuc = false;
    QList<QPointer<Dataset>> dts;

    SqlConnection conMain;

    Dataset* qryNote;
    Dataset* qryNoteWord;
    Dataset* qryNotePhrase;
    Dataset* qryNoteSentence;
    Dataset* qrySelNote;
    Dataset* qryBasicWords;
    Dataset* qryQuickChi2Eng;
    Dataset* qryShortEssay;
    Dataset* qryCategory;
    Dataset* qryPack;
    Dataset* qryQuestion;
    Dataset* qryPlan;
    Dataset* qrySingleQues;
    Dataset* qryAnalyze;

    // The MP3 writer of the audio jobs; encodes on a thread of its own.
    Mp3FileWriter* mp3OutMain;

    TComboItems* cbbItemVoices;
    TComboItems* cbbItemNotePack;
    TComboItems* cbbItemEssayPack;
    TComboItems* cbbItemQuesTypes;
    TComboItems* cbbItemNianJi;
    TComboItems* cbbItemXueQi;
    TComboItems* cbbItemXueKe;

public slots:
    void mp3OutMainDone(bool ok, const QString& error);

private:
    void releaseSpeech();
    std::shared_ptr<SpeechEngine> m_speechEngine;
    SpVoice* m_sharedVoice = nullptr;
    Dataset* makeQuery(const char* name, const QString& sql, bool refreshAfterPost = false);
    QList<Dataset*> m_queries;
    bool m_created = false;
    bool m_iniUnreadable = false; // then it is not written at the end either
    // What the worker opening conMain hands over: the error (empty on
    // success) and the word list it read while the main window was made.
    struct Opened {
        QString error;
        std::optional<QStringList> words;
    };
    // Declared after conMain, so that it is waited for before conMain goes.
    std::future<Opened> m_opening;
    std::optional<QStringList> m_openedWords;
};

extern TdmMain* dmMain;

// Opens the database file with the configured key; false on any failure (the
// reason is kept for the caller's message).
bool ConnectSQLite(SqlConnection& connection, const QString& fileName, QString* error = nullptr);
// The words the editors complete, in the order of WordListSQL.
QStringList ReadBasicWordList(SqlConnection& connection);
// Runs a query on the main connection (or the given one); the caller owns it.
Dataset* OpenSQL(const QString& sql, const QVariantList& params = {}, SqlConnection* connection = nullptr);
void ExecSQL(const QString& sql, const QVariantList& params = {}, SqlConnection* connection = nullptr);
// Appends every record of source to destination, fields matched by name, in
// one transaction; the first key violation or other problem stops it with an
// error and nothing of the batch stays.
void BatchMoveData(Dataset& source, Dataset& destination);
// Loads AppPath + "Custom\" + the bare file name as the program's skin and
// stores the name in SystemSkin. Throws std::runtime_error when the file
// cannot be read; nothing is changed then.
void ApplySkin(const QString& skinFile);
