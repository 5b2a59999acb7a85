// Start-up on a realistic database: 20,000 note items, 5,000 bank words and
// 2,000 questions with a 100 KB picture each. Prints the time of each start-up
// step and the total from start to a shown main window.
//
//   bench_startup [folder]   (a folder that already holds the database is reused)

#include "bench/BenchDatabase.h"
#include "bench/BenchTimer.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "app/uTolvarnMain.h"
#include "core/uWinPublic.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// createBenchDatabase makes the file first, then every row goes in under one transaction that is
// committed only at the end.
void fill(const QString& fileName)
{
    createBenchDatabase(fileName);
    SqlConnection con;
    con.open(fileName, DefaultDatabaseKey);
    SqlTransaction tx(con);
    // A fixed seed makes the words and picture bytes the same on every build.
    QRandomGenerator rng(42);
    // Returns n random lowercase letters.
    auto word = [&](int n) {
        QString w;
        for (int i = 0; i < n; ++i)
            w += QChar('a' + rng.bounded(26));
        return w;
    };
    SqlStatement note(con, "insert into tb_note(id,title,pack,source,remark,riqi_c,riqi_u,leiXing) values(?,?,?,?,?,?,?,0)");
    SqlStatement item(con, "insert into tb_noteWord(id,noteId,oText,tText,ciXing,glText,level) values(?,?,?,?,?,?,?)");
    // 400 notes of 50 items each give the 20,000 note items; each statement is reset before it is
    // bound again, so one prepared statement serves every row.
    for (int n = 0; n < 400; ++n) {
        const QString noteId = NewRecordId();
        note.reset();
        note.bindAll({noteId, QStringLiteral("笔记 %1").arg(n), QStringLiteral("初二上"), QString(), QString(), "2026-01-01", "2026-01-01"});
        note.exec();
        for (int i = 0; i < 50; ++i) {
            item.reset();
            item.bindAll({NewRecordId(), noteId, word(7), QStringLiteral("翻译"), "n.", word(5), 1 + i % 5});
            item.exec();
        }
    }
    SqlStatement bank(con, "insert into tb_word(id,oText,tText,ciXing,glText) values(?,?,?,?,?)");
    for (int i = 0; i < 5000; ++i) {
        bank.reset();
        // The word length 3 + i % 8 cycles through 3 to 10 letters.
        bank.bindAll({NewRecordId(), word(3 + i % 8), QStringLiteral("释义"), "v.", QString()});
        bank.exec();
    }
    SqlStatement question(con, "insert into tb_question(id,lvl,description,captureDate,packId,posId,quesType,question,answer,annex) "
                               "values(?,1,?,?,?,?,?,?,?,?)");
    QByteArray picture(100 * 1024, Qt::Uninitialized);
    for (int q = 0; q < 2000; ++q) {
        // Refilled with random bytes for every question, so the 2,000 pictures differ from each
        // other and each holds 100 KiB.
        for (char& c : picture)
            c = char(rng.generate());
        const QString id = NewRecordId();
        question.reset();
        // The new id is bound twice, as the question's id and as its posId.
        question.bindAll({id, QStringLiteral("2026-01-01 采集"), "2026-01-01", "2014122920582694337632E88512C4", id,
            QStringLiteral("语法"), picture, QByteArray(), QByteArray()});
        question.exec();
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    // Without a folder argument the temporary directory is used, and it is deleted on exit, so the
    // database is built anew on every run; a given folder keeps it for later runs.
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(folder);
    qputenv("TOLVARN_APPPATH", folder.toLocal8Bit());
    const QString db = QDir(folder).filePath(QString::fromLatin1(DBFileName));
    // Building the database is timed on its own and stays out of the start-up total.
    if (!QFile::exists(db)) {
        Timer t;
        fill(db);
        std::printf("created database: %.0f ms, %.1f MB\n", t.ms(), QFile(db).size() / 1048576.0);
    }

    // total starts before the configuration is read and is read again after the window is shown,
    // so it spans every step below, while each step timer measures one step.
    Timer total;
    AppPath = DetectAppPath();
    IniOptions->LoadFromFile(AppPath + QString::fromLatin1(IniFileName));
    const double config = total.ms();

    dmMain = new TdmMain;
    Timer open;
    if (!ConnectSQLite(dmMain->conMain, db))
        qFatal("cannot open the database");
    const double openMs = open.ms();

    Timer lists;
    dmMain->InitQuestionConsts();
    const double listsMs = lists.ms();

    Timer words;
    dmMain->InitConsts();
    const double wordsMs = words.ms();

    Timer queries;
    for (Dataset* q : {dmMain->qryNote, dmMain->qryPlan, dmMain->qryBasicWords, dmMain->qryQuickChi2Eng})
        q->open();
    const double queriesMs = queries.ms();

    Timer window;
    auto* main = new TfrmTolvarnMain;
    main->show();
    // Handles the pending events so that showing the window is counted in the timed window step.
    QApplication::processEvents();
    const double windowMs = window.ms();
    const double totalMs = total.ms();

    std::printf("configuration        %8.1f ms\n", config);
    std::printf("open with key        %8.1f ms\n", openMs);
    std::printf("lookup lists         %8.1f ms\n", listsMs);
    std::printf("word list and packs  %8.1f ms (%lld words)\n", wordsMs, (long long)BasicWordList.size());
    std::printf("shared queries       %8.1f ms (%d notes, %d bank words)\n", queriesMs, dmMain->qryNote->recordCount(),
        dmMain->qryBasicWords->recordCount());
    std::printf("main window shown    %8.1f ms\n", windowMs);
    std::printf("start to shown window %7.1f ms (target < 1000 ms)\n", totalMs);
    delete main;
    delete dmMain;
    // The exit status reports the 1000 ms target: 0 below it, 1 otherwise.
    return totalMs < 1000 ? 0 : 1;
}
