// bench-libs: tolvarn_notes tolvarn_db tolvarn_richtext
//
// One click in a note view: the detail view of a word (bank lookup, past
// forms and all nine relation queries), of a phrase and of a sentence,
// rendered into the editor, over 20,000 rows in every item table and the
// word bank. Prints the mean and worst time per click and the query plans of
// the relation queries; fails when a word click takes 5 ms or more on average.
//
//   bench_note_detail [--without-indexes]   (the second form shows what the
//   link indexes are worth: they are dropped before measuring)

#include "bench/BenchDatabase.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "notes/uCLS_Phrase.h"
#include "notes/uCLS_Sentence.h"
#include "notes/uCLS_Word.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/richtext/RichEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Rows goes into each item table and the bank. Link words are w0 to w3999. Note ids run from note0
// to note399. Clicks is the number of timed clicks per measure call.
constexpr int Rows = 20000;
constexpr int Links = 4000; // distinct link words
constexpr int Notes = 400;
constexpr int Clicks = 300;

QString linkWord(int n)
{
    return QStringLiteral("w%1").arg(n);
}

// Fills every table inside one transaction, with a fixed seed so that each run builds the same
// data. Each statement is prepared once and reused through run: reset, bind the values, execute.
void fill(const QString& fileName)
{
    createBenchDatabase(fileName);
    SqlConnection con;
    con.open(fileName, DefaultDatabaseKey);
    SqlTransaction tx(con);
    QRandomGenerator rng(42);
    SqlStatement bank(con, QStringLiteral("insert into tb_word (id, oText, tText, ciXing, glText) values (?,?,?,?,?)"));
    SqlStatement word(con, QStringLiteral("insert into tb_noteWord (id, noteId, oText, tText, ciXing, glText, level) values (?,?,?,?,?,?,?)"));
    SqlStatement phrase(con, QStringLiteral("insert into tb_notePhrase (id, noteId, oText, tText, glText, glText1, level) values (?,?,?,?,?,?,?)"));
    SqlStatement sentence(con, QStringLiteral(
        "insert into tb_noteSentence (id, noteId, oText, tText, glText1, glText2, glText3, level) values (?,?,?,?,?,?,?,?)"));
    SqlStatement past(con, QStringLiteral("insert into tb_past (oText, p1Text, p2Text) values (?,?,?)"));
    auto run = [](SqlStatement& s, const QVariantList& values) {
        s.reset();
        s.bindAll(values);
        s.exec();
    };
    for (int i = 0; i < Rows; ++i) {
        const QString note = QStringLiteral("note%1").arg(rng.bounded(Notes));
        // Rows below Links get the bare link word. Later rows get a random link word plus "s" and
        // the row number, e.g. i = 5000 may give "w1234s5000", so every oText is distinct.
        const QString w = i < Links ? linkWord(i) : linkWord(rng.bounded(Links)) + QStringLiteral("s%1").arg(i);
        // Bank rows from Links upward get an "x" suffix.
        run(bank, {NewRecordId(), QStringLiteral("bank%1").arg(i) + (i < Links ? QString() : QStringLiteral("x")), QStringLiteral("词%1").arg(i),
                      QStringLiteral("n."), QString()});
        // glText is linkWord(i % Links), so each link word is the glText of exactly 5 word rows
        // (20000 / 4000). The level is 1 to 5, because bounded(5) returns 0 to 4.
        run(word, {NewRecordId(), note, w, QStringLiteral("翻译%1").arg(i), QStringLiteral("v."), linkWord(i % Links), 1 + rng.bounded(5)});
        const QString p = QStringLiteral("phrase %1 %2").arg(linkWord(rng.bounded(Links))).arg(i);
        run(phrase, {NewRecordId(), note, p, QStringLiteral("短语%1").arg(i), linkWord(rng.bounded(Links)), linkWord(rng.bounded(Links)), 1});
        // About a quarter of the sentences (bounded(4) == 0) take the phrase's own text as
        // glText1. That gives the sentence query's subselects, which match gltext1 against phrase
        // oText, rows to find. glText3 is left empty.
        run(sentence, {NewRecordId(), note, QStringLiteral("Sentence number %1 about things.").arg(i), QStringLiteral("句子%1。").arg(i),
                          rng.bounded(4) == 0 ? p : linkWord(rng.bounded(Links)), linkWord(rng.bounded(Links)), QString(), 1});
        // One row in ten adds past forms: 2000 rows. Their oText is one of the link words whose
        // number is a multiple of 10 (w0, w10, ..., w3990), each of them 5 times.
        if (i % 10 == 0)
            run(past, {linkWord(i % Links), QStringLiteral("p1"), QStringLiteral("p2")});
    }
    // The bank words the clicks look up.
    for (int i = 0; i < Links; ++i)
        run(bank, {NewRecordId(), linkWord(i), QStringLiteral("字%1").arg(i), QStringLiteral("v."), QString()});
    tx.commit();
}

struct Figures {
    double mean = 0;
    double worst = 0;
};

// Restarts the timer for each click and times each click on its own. It returns the mean over
// Clicks and the slowest single click.
Figures measure(const std::function<void(int)>& click)
{
    QElapsedTimer t;
    double total = 0;
    double worst = 0;
    for (int i = 0; i < Clicks; ++i) {
        t.start();
        click(i);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        total += ms;
        worst = std::max(worst, ms);
    }
    return {total / Clicks, worst};
}

// Prefixes the statement with SQLite's "explain query plan", binds every parameter to w1, and
// prints the first 90 characters of the SQL. Below it, column 3 of each plan row is printed, which
// is the detail text of each step.
void plan(const QString& sql, int params)
{
    SqlStatement q(dmMain->conMain, QStringLiteral("explain query plan ") + sql);
    for (int i = 0; i < params; ++i)
        q.bind(i, QStringLiteral("w1"));
    std::printf("  %s\n", qPrintable(sql.left(90)));
    while (q.next())
        std::printf("      %s\n", qPrintable(q.value(3).toString()));
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is chosen only when the caller has not named a platform, so the bench can still be
    // run on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Tolvarn_3.db"));
    QElapsedTimer setup;
    setup.start();
    fill(file);
    std::printf("database: %d rows in each item table and the word bank, made in %lld ms\n", Rows, setup.elapsed());

    // The filter "sql is not null" skips the indexes SQLite makes itself for key and unique
    // constraints, which cannot be dropped. The names are collected before any drop, so the schema
    // is not changed while the select over sqlite_master is still stepping. The connection closes
    // at the end of the block, before the application's connection opens.
    if (app.arguments().contains(QStringLiteral("--without-indexes"))) {
        SqlConnection con;
        con.open(file, DefaultDatabaseKey);
        SqlStatement list(con, QStringLiteral("select name from sqlite_master where type = 'index' and sql is not null "
                                              "and tbl_name in ('tb_noteWord', 'tb_notePhrase', 'tb_noteSentence')"));
        QStringList names;
        while (list.next())
            names.append(list.value(0).toString());
        for (const QString& name : names)
            con.exec(QStringLiteral("drop index %1").arg(name));
        std::printf("dropped %lld indexes of the item tables\n", qlonglong(names.size()));
    }
    IniOptions->DatabaseKey = QString::fromLatin1(DefaultDatabaseKey);
    // Opens the database through dmMain's connection; plan below queries that connection too.
    dmMain = new TdmMain;
    if (!ConnectSQLite(dmMain->conMain, file))
        qFatal("cannot open the bench database");
    RichEditor rve;
    rve.resize(600, 400);

    // A fixed seed gives the same sequence of clicked words on every run.
    QRandomGenerator rng(7);
    const Figures word = measure([&](int) {
        TMyWord w;
        w.OText = linkWord(rng.bounded(Links));
        w.ShowAllContent(&rve);
    });
    // Read after the word measurement, so it reports the line count of the last word view only.
    int relatedLines = rve.document()->blockCount();
    // Passes false, and starts a new document only when i is 0, 20, 40 and so on, so the editor
    // holds the views of up to 20 clicks.
    const Figures stacked = measure([&](int i) {
        if (i % 20 == 0)
            rve.newDocument();
        TMyWord w;
        w.OText = linkWord(rng.bounded(Links));
        w.ShowAllContent(&rve, false);
    });
    const Figures phrase = measure([&](int i) {
        TMyPhrase p;
        p.Load4Phrase(QStringLiteral("phrase %1 %2").arg(linkWord(0)).arg(i)); // mostly misses: links set below
        p.OText = QStringLiteral("phrase x");
        p.GLText = linkWord(rng.bounded(Links));
        p.GLText1 = linkWord(rng.bounded(Links));
        p.ShowAllContent(&rve);
    });
    const Figures sentence = measure([&](int) {
        TMySentence s;
        s.OText = QStringLiteral("A sentence.");
        s.GLText1 = linkWord(rng.bounded(Links));
        s.GLText2 = linkWord(rng.bounded(Links));
        s.ShowAllContent(&rve);
    });
    std::printf("word click:     mean %.2f ms, worst %.2f ms (last view %d lines)\n", word.mean, word.worst, relatedLines);
    std::printf("stacked lookup: mean %.2f ms, worst %.2f ms\n", stacked.mean, stacked.worst);
    std::printf("phrase click:   mean %.2f ms, worst %.2f ms\n", phrase.mean, phrase.worst);
    std::printf("sentence click: mean %.2f ms, worst %.2f ms\n", sentence.mean, sentence.worst);

    std::printf("query plans:\n");
    // Six parameters, all bound to w1 by plan.
    plan(QStringLiteral("select oText,tText from tb_noteSentence where glText1=? or glText2=? or glText3=? "
                        "or (gltext1 in (select b.oText from tb_notePhrase b where b.gltext=?)) "
                        "or (gltext2 in (select b.oText from tb_notePhrase b where b.gltext=?)) "
                        "or (gltext3 in (select b.oText from tb_notePhrase b where b.gltext=?)) group by oText,tText order by oText"),
        6);
    plan(QStringLiteral("select oText,tText,ciXing from tb_noteWord where glText in (?,?) or oText in (?,?) "
                        "group by oText,tText,ciXing order by oText"),
        4);
    plan(QStringLiteral("select oText,tText from tb_notePhrase where oText in (?) or GLText in (?) or GLText1 in (?) "
                        "group by oText,tText order by oText"),
        3);

    // dmMain is deleted and cleared before the verdict; the verdict uses only the word click
    // figures already measured.
    delete dmMain;
    dmMain = nullptr;
    // Only the mean of the word click is checked; the worst case and the other clicks are printed
    // but not judged.
    const bool ok = word.mean < 5.0;
    std::fflush(stdout);
    std::printf("%s: a word click takes %.2f ms on average (limit 5 ms)\n", ok ? "PASS" : "FAIL", word.mean);
    return ok ? 0 : 1;
}
