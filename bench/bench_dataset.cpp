// The dataset model over a large table: locate by key and by another field,
// field access by name over every row, and posting edits, on a real encrypted
// database of 20,000 words. Prints the time of each (best of three).
//
//   bench_dataset [rows]
//
// bench-libs: tolvarn_db

#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QString wordId(int i)
{
    return QStringLiteral("2026121300000000%1").arg(i, 14, 10, QLatin1Char('0'));
}

double bestOfThree(const std::function<void()>& run)
{
    return bestSeconds(run) * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    createBenchDatabase(file);
    SqlConnection con;
    con.open(file, DefaultDatabaseKey);
    {
        SqlTransaction transaction(con);
        for (int i = 0; i < rows; ++i)
            con.exec(QStringLiteral("insert into tb_word (id, oText, tText, ciXing, glText) values (?, ?, ?, ?, ?)"),
                {wordId(i), QStringLiteral("word%1").arg(i), QStringLiteral("词%1").arg(i), QStringLiteral("n."),
                    QStringLiteral("link%1").arg(i % 500)});
        transaction.commit();
    }

    Dataset words(&con);
    words.setSql(QStringLiteral("select * from tb_word order by oText"));
    words.open();

    // 1,000 locates spread over the table, by key and by the English text.
    const int locates = 1000;
    const double byKey = bestOfThree([&] {
        for (int n = 0; n < locates; ++n) {
            if (!words.locate(QStringLiteral("id"), wordId((n * 7919) % rows)))
                qFatal("locate by key failed");
        }
    });
    const double byText = bestOfThree([&] {
        for (int n = 0; n < locates; ++n) {
            if (!words.locate(QStringLiteral("oText"), QStringLiteral("word%1").arg((n * 7919) % rows)))
                qFatal("locate by text failed");
        }
    });
    // Every row, four fields by name, as a list or a report reads them.
    qint64 length = 0;
    const double access = bestOfThree([&] {
        for (int r = 0; r < words.recordCount(); ++r) {
            for (const char* field : {"ID", "oText", "tText", "glText"})
                length += words.valueAt(r, QLatin1String(field)).toString().size();
        }
    });
    // 1,000 edits posted one by one, as the forms post single records.
    int round = 0;
    const double posts = bestOfThree([&] {
        ++round;
        for (int r = 0; r < 1000; ++r) {
            words.setRecNo(r * (rows / 1000));
            words.edit();
            words.setValue(QStringLiteral("tText"), QStringLiteral("改%1-%2").arg(round).arg(r));
            words.post();
        }
    });

    // The same inside one user action's transaction: no disk sync per row.
    const double postsInAction = bestOfThree([&] {
        ++round;
        SqlTransaction action(con);
        for (int r = 0; r < 1000; ++r) {
            words.setRecNo(r * (rows / 1000));
            words.edit();
            words.setValue(QStringLiteral("tText"), QStringLiteral("改%1-%2").arg(round).arg(r));
            words.post();
        }
        action.commit();
    });

    std::printf("dataset over %d rows (best of three, ms)\n", rows);
    std::printf("  locate by key, %d times:          %9.2f\n", locates, byKey);
    std::printf("  locate by oText, %d times:        %9.2f\n", locates, byText);
    std::printf("  field access, 4 fields x %d rows: %9.2f  (%lld chars)\n", rows, access, length);
    std::printf("  post, 1000 edits, each committed:  %9.2f\n", posts);
    std::printf("  post, 1000 edits in one action:    %9.2f\n", postsInAction);
    return 0;
}
