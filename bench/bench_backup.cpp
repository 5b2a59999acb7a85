// Backup of a 200 MB database: our archive writer against the zip command at
// level 6 on the same two files, in the same run. Prints both times (best of
// three, caches warm) and the ratio; the goal is at most 0.25.
//
//   bench_backup [megabytes]

#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/zip/ZipWriter.h"
#include "core/uBackup.h"
#include "core/uConst.h"
#include "core/uIniOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A real encrypted database grown to the given size with note texts.
void makeDatabase(const QString& fileName, qint64 bytes)
{
    createBenchDatabase(fileName);
    SqlConnection con;
    con.open(fileName, DefaultDatabaseKey);
    SqlTransaction tx(con);
    // Word-like text; each row is a different window of one pool, so no two
    // rows are alike (the pages are encrypted anyway and look random).
    QRandomGenerator rng(42);
    QString pool;
    while (pool.size() < 4 * 1024 * 1024) {
        for (int i = 3 + rng.bounded(8); i > 0; --i)
            pool += QChar('a' + rng.bounded(26));
        pool += QLatin1Char(' ');
    }
    SqlStatement note(con, "insert into tb_note(id,title,pack,remark,leiXing) values(?,?,?,?,0)");
    const qsizetype rowChars = 512 * 1024;
    for (qint64 n = 0; n * rowChars < bytes; ++n) {
        note.reset();
        note.bindAll({QStringLiteral("N%1").arg(n), QStringLiteral("笔记 %1").arg(n), QStringLiteral("初二上"),
            pool.mid(rng.bounded(int(pool.size() - rowChars)), rowChars)});
        note.exec();
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir dir;
    const QString db = dir.filePath(QString::fromLatin1(DBFileName));
    const QString ini = dir.filePath(QString::fromLatin1(IniFileName));
    QElapsedTimer made;
    made.start();
    makeDatabase(db, megabytes * 1024 * 1024);
    IniOptions->LoadFromFile(ini);
    IniOptions->SaveToFile(ini);
    std::printf("database %.1f MB (made in %.1f s)\n", QFileInfo(db).size() / 1048576.0, made.elapsed() / 1000.0);

    const QString ours = dir.filePath(QStringLiteral("ours.zip"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.zip"));
    // Warm the page cache so that neither side pays for the first read.
    WriteBackupArchive(ours, db, ini);

    const double oursSeconds = bestSeconds([&] { WriteBackupArchive(ours, db, ini); });
    const double zipSeconds = bestSeconds([&] {
        QFile::remove(theirs);
        if (QProcess::execute(QStringLiteral("zip"), {"-6", "-j", "-q", theirs, db, ini}) != 0)
            qFatal("zip failed");
    });
    std::printf("ours (block Deflate, level %d, %d threads): %.3f s, %.1f MB\n", BackupDeflateLevel,
        QThread::idealThreadCount(), oursSeconds, QFileInfo(ours).size() / 1048576.0);
    std::printf("zip -6:                 %.3f s, %.1f MB\n", zipSeconds, QFileInfo(theirs).size() / 1048576.0);
    std::printf("ratio ours/zip: %.2f\n", oursSeconds / zipSeconds);

    // The other levels, for reference (one run each).
    for (int level : {1, 9}) {
        const double seconds = bestSeconds([&] {
            ZipWriter writer(ours);
            writer.addFile(db, QString::fromLatin1(DBFileName), level);
            writer.addFile(ini, QString::fromLatin1(IniFileName), level);
            writer.close();
        }, 1);
        std::printf("level %d: %.3f s (ratio %.2f)\n", level, seconds, seconds / zipSeconds);
    }
    return 0;
}
