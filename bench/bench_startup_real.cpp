// The whole start-up as the program runs it, in a process of its own each
// time: Qt and the skin, the data module (the database opened with its key),
// the main window and what the module pages need before their tiles open,
// until the window is shown and painted. Anchored
// to the `sqlcipher` command opening the same database with the key and
// reading from it. Runs are interleaved; medians and their ratio are printed.
//
//   bench_startup_real [folder]   (the database is the one bench_startup
//                                  builds there: 20,000 note items, 5,000
//                                  bank words, 2,000 questions)

#include "app/uCaptureHotKeys.h"
#include "bench/BenchTiming.h"
#include "app/uModules.h"
#include "app/uStartup.h"
#include "app/uTolvarnMain.h"
#include "core/uApplication.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uIniOptions.h"
#include "platform/hotkeys/GlobalHotKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The program's own steps, except that the message loop ends once the main
// window is on the screen.
class ShownSteps : public StartupSteps {
public:
    // Where the time goes, on stderr.
    static void lap(const char* step)
    {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        std::fprintf(stderr, "%-28s %7.1f ms\n", step, timer.nsecsElapsed() / 1e6);
        timer.restart();
    }
    void CreateDataModule() override
    {
        lap("Qt and the application");
        dmMain = new TdmMain;
        dmMain->BeginCreate();
        lap("data module (open started)");
    }
    void CreateMainWindow() override
    {
        frmTolvarnMain = new TfrmTolvarnMain;
        lap("main window and skin");
        CreateModules(*frmTolvarnMain);
        lap("module page builders");
        dmMain->FinishCreate();
        lap("open with key, lists");
        InstallCaptureHotKeys(*frmTolvarnMain, GlobalHotKeys::create());
        frmTolvarnMain->show();
    }
    void CreateProgressWindow() override { }
    int RunMessageLoop() override
    {
        while (!frmTolvarnMain->windowHandle() || !frmTolvarnMain->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        lap("hot keys, shown and painted");
        std::printf("shown\n");
        std::fflush(stdout);
        return 0;
    }
    void DestroyProgressWindow() override { }
    void DestroyMainWindow() override
    {
        delete frmTolvarnMain;
        frmTolvarnMain = nullptr;
    }
    void DestroyDataModule() override { EndDataModule(); }
};

// A start-up message (no sound server on a bench machine) would wait for a
// click: it is answered at once and named on stderr.
class AnsweringDialogs : public DialogService {
public:
    int messageBox(const QString& title, const QString& text, Icon, bool yesNo) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return yesNo ? mrYes : mrOk;
    }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    void alert(const QString&, const QString&, int) override { }
    void pause(int) override { }
};

int child(int argc, char** argv)
{
    ShownSteps::lap("process start to main");
    TApplication app(argc, argv);
    AnsweringDialogs dialogs;
    setDialogs(&dialogs);
    ShownSteps steps;
    const int code = RunStartup(steps, QCoreApplication::applicationFilePath());
    delete IniOptions;
    IniOptions = nullptr;
    return code;
}

// Milliseconds from starting the process until it prints `until` (or ends).
double timeProcess(const QString& program, const QStringList& arguments, const QByteArray& until,
    const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(1);
        output += process.readAllStandardOutput();
        if (!until.isEmpty() && output.contains(until))
            break;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!process.waitForFinished(30000))
        process.kill();
    if (process.exitCode() != 0 || (!until.isEmpty() && !output.contains(until))) {
        std::fprintf(stderr, "%s failed: %s%s\n", qPrintable(program), output.constData(),
            process.readAllStandardError().constData());
        std::exit(2);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(folder);
    const QString db = QDir(folder).filePath(QString::fromLatin1(DBFileName));
    const QString here = QCoreApplication::applicationDirPath();
    if (!QFile::exists(db)) {
        // bench_startup builds the realistic database in the folder.
        QProcess build;
        build.setProcessChannelMode(QProcess::ForwardedChannels);
        build.start(here + QStringLiteral("/bench_startup"), {folder});
        build.waitForFinished(-1);
    }

    // The skins and texts an installed program has in its folder.
    const QDir custom(QStringLiteral(TOLVARN_SOURCE_DIR "/resources/custom"));
    QDir(folder).mkpath(QStringLiteral("custom"));
    for (const QString& name : custom.entryList(QDir::Files))
        QFile::copy(custom.filePath(name), QDir(folder).filePath(QStringLiteral("custom/") + name));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOLVARN_APPPATH"), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString sql = QStringLiteral("PRAGMA key='%1'; select count(*) from sqlite_master;")
                            .arg(QString::fromLatin1(DefaultDatabaseKey));

    std::vector<double> program;
    std::vector<double> command;
    // The first of each warms the caches and is not counted.
    for (int run = 0; run < 8; ++run) {
        const double p = timeProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")}, "shown", environment);
        const double c = timeProcess(QStringLiteral("sqlcipher"), {db, sql}, QByteArray(), environment);
        if (run > 0) {
            program.push_back(p);
            command.push_back(c);
        }
    }
    const double p = median(program);
    const double c = median(command);
    std::printf("start to shown window (whole program) %8.1f ms (median of %zu)\n", p, program.size());
    std::printf("sqlcipher open with key and a read    %8.1f ms (median of %zu)\n", c, command.size());
    std::printf("ratio                                 %8.2fx (target <= 2)\n", p / c);
    return 0;
}
