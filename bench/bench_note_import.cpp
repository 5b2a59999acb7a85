// bench-libs: tolvarn_notes
//
// The note exchange import against a hostile file and a real one. The hostile
// file is an archive of a few MB holding 3.25 million rows of nothing but an
// id; the real one is the export of 400 notes with 20,000 words, 8,000
// phrases and 8,000 sentences, imported back over themselves. Prints for each
// the time, the growth of the peak memory (resident set) and the outcome.
//
//   bench_note_import [rows per hostile document=812500]

#include "bench/BenchDatabase.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTimer.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "notes/uNoteExchange.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/error/UserError.h"
#include "tests/notes/HostileNoteArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Creates 400 notes, N0 to N399, each with 50 words, 20 phrases and 20 sentences: 20,000, 8,000
// and 8,000 rows. All of them go in one transaction. Pack, dates and type are fixed in the SQL.
// Phrase and sentence ids take the prefix P or S from whichever statement is being filled, e.g.
// P12-3 and S12-3.
void fill(SqlConnection& con)
{
    SqlTransaction tx(con);
    SqlStatement note(con, "insert into tb_note (id,title,pack,riqi_c,riqi_u,leiXing) values (?,?,'默认','2026-01-01','2026-01-02',0)");
    SqlStatement word(con, "insert into tb_noteWord (id,noteId,oText,tText,ciXing,glText,level) values (?,?,?,?,'n','',1)");
    SqlStatement phrase(con, "insert into tb_notePhrase (id,noteId,oText,tText,level) values (?,?,?,?,1)");
    SqlStatement sentence(con, "insert into tb_noteSentence (id,noteId,oText,tText,level) values (?,?,?,?,1)");
    for (int n = 0; n < 400; ++n) {
        const QString id = QStringLiteral("N%1").arg(n);
        note.reset();
        note.bindAll({id, QStringLiteral("第 %1 课").arg(n)});
        note.exec();
        for (int w = 0; w < 50; ++w) {
            word.reset();
            word.bindAll({QStringLiteral("W%1-%2").arg(n).arg(w), id, QStringLiteral("word%1").arg(w), QStringLiteral("词")});
            word.exec();
        }
        for (int p = 0; p < 20; ++p) {
            for (SqlStatement* s : {&phrase, &sentence}) {
                s->reset();
                s->bindAll({QStringLiteral("%1%2-%3").arg(s == &phrase ? 'P' : 'S').arg(n).arg(p), id,
                    QStringLiteral("a line of text number %1").arg(p), QStringLiteral("一行文字")});
                s->exec();
            }
        }
    }
    tx.commit();
}

// Reads the peak resident set before the import. The pack callback returns the same pack name fill
// uses. A UserError is caught and printed as a refusal rather than ending the program. The archive
// size is divided by 1048576 (2^20) to give MB. Because the peak is a high-water mark, the growth
// shown covers only what goes beyond every earlier peak of the run.
void measureImport(SqlConnection& con, const char* what, const QString& archive)
{
    const double before = peakMb();
    Timer t;
    QString outcome;
    try {
        const TNoteImport result = ImportNoteArchive(con, archive, [] { return QStringLiteral("默认"); });
        outcome = QStringLiteral("imported %1 notes, %2 words").arg(result.NoteIds.size()).arg(result.Words);
    } catch (const UserError& error) {
        outcome = QStringLiteral("refused: ") + error.message();
    }
    std::printf("%s (%.1f MB archive): %8.1f ms, peak memory +%.1f MB, %s\n", what,
        QFile(archive).size() / 1048576.0, t.ms(), peakMb() - before, qPrintable(outcome));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The default of 812500 rows per document matches the 3.25 million rows of the header, four
    // documents of that size.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 812500;
    QTemporaryDir temp;
    // The variable is set before AppPath is detected, and the database is then created in the same
    // temporary directory under DBFileName.
    qputenv("TOLVARN_APPPATH", temp.path().toLocal8Bit());
    AppPath = DetectAppPath();
    const QString db = QDir(temp.path()).filePath(QString::fromLatin1(DBFileName));
    createBenchDatabase(db);
    SqlConnection con;
    con.open(db, DefaultDatabaseKey);
    fill(con);

    const QString hostile = QDir(temp.path()).filePath(QStringLiteral("hostile.itvr"));
    // Uses a staging directory inside the temporary directory and writes the archive with the
    // given rows per document.
    WriteHostileNoteArchive(hostile, QDir(temp.path()).filePath(QStringLiteral("stage")), rows);
    const QString real = QDir(temp.path()).filePath(QStringLiteral("real.itvr"));
    QStringList ids;
    // These ids are the same as the note ids fill inserted, so the export takes every note.
    for (int n = 0; n < 400; ++n)
        ids.append(QStringLiteral("N%1").arg(n));
    // The time covers both writing the working files and packing them into the archive.
    Timer exportTimer;
    WriteNoteWorkingFiles(con, ids);
    PackNoteWorkingFiles(real);
    std::printf("export of 400 notes: %8.1f ms\n", exportTimer.ms());

    // The real archive goes first and is imported back into the database it came from. The second
    // import's memory growth is therefore measured over the peak the first one left.
    measureImport(con, "real import", real);
    measureImport(con, "hostile import", hostile);
    // The high-water mark of the whole run, including setup, fill and both imports.
    std::printf("peak memory of the run: %.1f MB\n", peakMb());
    return 0;
}
