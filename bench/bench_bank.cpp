// The question bank on a large database: 10,000 questions, each with a real
// question document holding a 100 KB picture; 1,000 of them in one directory.
// Prints the time and the growth of the peak memory (resident set) for
// opening the bank module (list shown, first preview drawn), and for
// exporting and importing that directory as an XML file, with the ratio of
// the import's time to the export's: once into the same directory (the
// questions unchanged), once into another (every question replaced) and
// once into a new database (every question new).
//
//   bench_bank [questions=10000] [folder]   (a folder holding a filled database is reused)
// bench-libs: tolvarn_questionbank
#include "bench/BenchDatabase.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTimer.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "platform/richtext/RichEditor.h"
#include "platform/rowset/RowsetXmlReader.h"
#include "questionbank/uBankExchange.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uFraModuleQuestionBank.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTableView>
#include <cstdio>

namespace {

constexpr char BigDirectory[] = "BENCH-DIRECTORY-1000";
constexpr char Category[] = "20141229205825551E56C34978B1A4";
constexpr char DefaultDirectory[] = "2014122920582694337632E88512C4";

// A question document with one noisy picture of about 100 KB.
QByteArray pictureDocument(int seed)
{
    QRandomGenerator rng(seed);
    QImage image(190, 180, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rng.generate() | 0xFF000000u);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    RichEditor editor;
    editor.setPlainText(QStringLiteral("Choose the best answer. 选择最佳答案。"));
    editor.appendPicture(png, NewRecordId());
    QByteArray blob;
    editor.saveBlob(&blob);
    return blob;
}

void fill(const QString& fileName, int count)
{
    if (!QFile::exists(fileName))
        createBenchDatabase(fileName);
    SqlConnection con;
    con.open(fileName, DefaultDatabaseKey);
    if (con.scalar(QStringLiteral("select count(*) from tb_question")).toInt() > 0)
        return;
    SqlTransaction tx(con);
    con.exec(QStringLiteral("insert or ignore into tb_pack (id, PID, cateId, title) values (?, '-1', ?, '一千题')"),
             {QString::fromLatin1(BigDirectory), QString::fromLatin1(Category)});
    const QByteArray documents[] = {pictureDocument(1), pictureDocument(2), pictureDocument(3)};
    std::printf("question document: %.1f KB\n", documents[0].size() / 1024.0);
    SqlStatement question(con, "insert into tb_question(id,lvl,description,captureDate,packId,posId,quesType,reason,"
                               "question,answer,annex) values(?,?,?,?,?,?,?,?,?,?,?)");
    const QStringList types{QStringLiteral("单选"), QStringLiteral("完形填空"), QStringLiteral("阅读理解")};
    for (int q = 0; q < count; ++q) {
        const QString id = NewRecordId();
        const bool big = q % 10 == 0 || count <= 100;
        question.reset();
        question.bindAll({id, 1 + q % 5, QStringLiteral("第 %1 题 阅读 grammar").arg(q + 1), "2026-01-01",
                          QString::fromLatin1(big ? BigDirectory : DefaultDirectory), QStringLiteral("%1").arg(q, 8, 10, QChar('0')),
                          types.at(q % 3), QStringLiteral("粗心"), documents[q % 3], documents[(q + 1) % 3], QVariant()});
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
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(folder);
    qputenv("TOLVARN_APPPATH", folder.toLocal8Bit());
    const QString db = QDir(folder).filePath(QString::fromLatin1(DBFileName));
    {
        Timer t;
        fill(db, count);
        std::printf("database: %.0f ms, %.1f MB\n", t.ms(), QFile(db).size() / 1048576.0);
    }

    AppPath = DetectAppPath();
    IniOptions->LoadFromFile(AppPath + QString::fromLatin1(IniFileName));
    IniOptions->ConstCurFenLeiID = QString::fromLatin1(Category);
    IniOptions->ConstCurMuLuID = QString::fromLatin1(DefaultDirectory);
    dmMain = new TdmMain;
    if (!ConnectSQLite(dmMain->conMain, db))
        qFatal("cannot open the database");
    dmMain->InitQuestionConsts();
    const double before = peakMb();

    Timer open;
    auto* module = new TfraModuleQuestionBank;
    module->resize(1280, 800);
    module->InitModuleLayout();
    module->GetData();
    module->show();
    QApplication::processEvents();
    module->fraBankList->grab(); // the list and the first preview drawn
    const double openMs = open.ms();
    std::printf("open bank (%d questions listed of %d): %8.1f ms, peak memory +%.1f MB\n",
                dmMain->qryQuestion->recordCount(),
                dmMain->conMain.scalar(QStringLiteral("select count(*) from tb_question")).toInt(), openMs,
                peakMb() - before);

    const QString file = QDir(folder).filePath(QStringLiteral("directory.xml"));
    double mark = peakMb();
    Timer exportTimer;
    const int exported = ExportBankDirectory(dmMain->conMain, QString::fromLatin1(BigDirectory), file);
    const double exportMs = exportTimer.ms();
    std::printf("export %d questions: %8.1f ms, %.1f MB file, peak memory +%.1f MB\n", exported, exportMs,
                QFile(file).size() / 1048576.0, peakMb() - mark);
    {
        // The file's parsing alone, on this thread: the import overlaps it
        // with the database's work, so this is the least the import can take.
        QFile xml(file);
        xml.open(QIODevice::ReadOnly);
        Timer parseTimer;
        RowsetXmlReader reader(&xml);
        reader.readHeader();
        QVariantList row;
        int rows = 0;
        while (reader.readRow(row))
            ++rows;
        std::printf("parse %d questions alone: %8.1f ms\n", rows, parseTimer.ms());
    }
    mark = peakMb();
    Timer importTimer;
    const int imported = ImportBankDirectory(dmMain->conMain, file, QString::fromLatin1(BigDirectory));
    const double importMs = importTimer.ms();
    std::printf("import %d questions: %8.1f ms, peak memory +%.1f MB\n", imported, importMs, peakMb() - mark);
    std::printf("import / export: %.2f\n", importMs / exportMs);
    // Into another directory every question differs (by its directory), so
    // each one is replaced; then back, leaving the database as it was.
    Timer replaceTimer;
    ImportBankDirectory(dmMain->conMain, file, QString::fromLatin1(DefaultDirectory));
    const double replaceMs = replaceTimer.ms();
    ImportBankDirectory(dmMain->conMain, file, QString::fromLatin1(BigDirectory));
    std::printf("import replacing every question: %8.1f ms, import / export: %.2f\n", replaceMs, replaceMs / exportMs);
    {
        // A classmate's file into a new bank: every question is new.
        const QString fresh = QDir(folder).filePath(QStringLiteral("fresh.db"));
        QFile::remove(fresh);
        createBenchDatabase(fresh);
        SqlConnection other;
        other.open(fresh, DefaultDatabaseKey);
        Timer newTimer;
        ImportBankDirectory(other, file, QString::fromLatin1(BigDirectory));
        const double newMs = newTimer.ms();
        std::printf("import into a new database: %8.1f ms, import / export: %.2f\n", newMs, newMs / exportMs);
        other.close();
        QFile::remove(fresh);
    }
    std::printf("peak memory of the run: %.1f MB\n", peakMb());
    delete module;
    delete dmMain;
    return 0;
}
