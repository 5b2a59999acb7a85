#include "app/uStartup.h"


#include "platform/shell/Shell.h"
#include "core/uGuard.h"
#include "core/uApplication.h"
#include "app/uCaptureHotKeys.h"
#include "app/uModules.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uPublic_Progress.h"
#include "core/uRestart.h"
#include "app/uTolvarnMain.h"
#include "core/uWinPublic.h"

#include <QCoreApplication>
#include <cstdio>

bool EnforceShortDateFormat(const QString& program)
{
    if (GetShortDateFormat() == QLatin1String(ShortDateFormat))
        return false;
    if (qEnvironmentVariableIsSet(DateFormatRestartVariable))
        return false;
    SetShortDateFormat(QString::fromLatin1(ShortDateFormat));
    qputenv(DateFormatRestartVariable, "1");
    shell().startProgram(program);
    return true;
}

namespace {

// Runs one start-up step; an error it did not expect is shown and abandons the
// rest of that step only.
template <typename F>
void step(F&& f)
{
    try {
        f();
    } catch (const StartupError&) {
        throw;
    } catch (...) {
        ShowHandlerError(std::current_exception());
    }
}

} // namespace

void EndDataModule()
{
    if (!dmMain)
        return;
    struct Free {
        ~Free()
        {
            delete dmMain;
            dmMain = nullptr;
        }
    } free;
    dmMain->DataModuleDestroy();
}

int RunStartup(StartupSteps& steps, const QString& program)
{
    if (EnforceShortDateFormat(program))
        return 0;
    const auto cannotGoOn = [&](const StartupError& e, bool windowMade) {
        ShowError(e.message() + QStringLiteral("\n\n程序无法继续运行，将退出。"));
        if (windowMade)
            steps.DestroyMainWindow();
        steps.DestroyDataModule();
        return 1;
    };
    try {
        step([&] { steps.CreateDataModule(); });
    } catch (const StartupError& e) {
        return cannotGoOn(e, false);
    }
    // A termination signal during start-up (a start-up message was open) ends
    // the run here: nothing more opens, and the ending writes the configuration.
    if (!TApplication::terminating()) {
        // The database is opened while the window is made: one that cannot be
        // used is reported before the window shows.
        try {
            step([&] { steps.CreateMainWindow(); });
        } catch (const StartupError& e) {
            return cannotGoOn(e, true);
        }
    }
    if (!TApplication::terminating())
        step([&] { steps.CreateProgressWindow(); });
    const int code = TApplication::terminating() ? 0 : steps.RunMessageLoop();
    step([&] { steps.DestroyProgressWindow(); });
    step([&] { steps.DestroyMainWindow(); });
    step([&] { steps.DestroyDataModule(); });
    // A restore asked for a new run: the hot keys are released and the
    // configuration is written by now.
    StartRequestedRestart(program);
    return code;
}

namespace {

class ProgramSteps : public StartupSteps {
public:
    explicit ProgramSteps(TApplication& app) : m_app(app) { }

    void CreateDataModule() override
    {
        dmMain = new TdmMain;
        dmMain->BeginCreate();
        // Ended during a start-up message, the run makes no window: the
        // database is finished here, so that an unusable one is still said
        // and a usable one lets the ending write the configuration.
        if (TApplication::terminating())
            dmMain->FinishCreate();
    }

    void CreateMainWindow() override
    {
        // The window reads nothing from the database, and the module pages
        // are built when first needed: the window is made while the key is
        // derived.
        frmTolvarnMain = new TfrmTolvarnMain;
        CreateModules(*frmTolvarnMain);
        dmMain->FinishCreate();
        // The modules are in place by now: the keys are registered last.
        InstallCaptureHotKeys(*frmTolvarnMain, GlobalHotKeys::create());
    }

    // Owned by the main window's side only for its place: it is centred on it.
    void CreateProgressWindow() override { frmPublic_Progress = new TfrmPublic_Progress(frmTolvarnMain); }

    // The window opens here, whatever became of the rest of its step, so that
    // an error there still leaves a run the pupil sees and can end.
    int RunMessageLoop() override
    {
        if (!frmTolvarnMain)
            return 1;
        ConnectGuarded(&m_app, &TApplication::terminationRequested, frmTolvarnMain, &QWidget::close);
        // The end of the desktop session closes the program as a log-off would.
        ConnectGuarded(&m_app, &QGuiApplication::commitDataRequest, frmTolvarnMain, [](QSessionManager&) {
            if (frmTolvarnMain)
                frmTolvarnMain->close();
        });
        frmTolvarnMain->ShowInWorkArea();
        frmTolvarnMain->activateWindow();
        return m_app.exec();
    }

    void DestroyProgressWindow() override
    {
        delete frmPublic_Progress;
        frmPublic_Progress = nullptr;
    }

    void DestroyMainWindow() override
    {
        delete frmTolvarnMain;
        frmTolvarnMain = nullptr;
    }

    void DestroyDataModule() override { EndDataModule(); }

private:
    TApplication& m_app;
};

} // namespace

QString MissingDisplayMessage()
{
    // A platform named outright (offscreen, for instance) needs no display.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("托尔万需要图形桌面才能运行：没有找到显示器（DISPLAY 和 WAYLAND_DISPLAY 都未设置）。\n"
                          "请在桌面会话的终端中启动，或先设置 DISPLAY。");
}

int RunTolvarn(int argc, char** argv)
{
    // Without a display Qt aborts in the application's constructor and
    // suggests a reinstall, which would not help.
    const QString noDisplay = MissingDisplayMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toUtf8().constData());
        return 1;
    }
    TApplication app(argc, argv);
    ProgramSteps steps(app);
    const int code = RunStartup(steps, QCoreApplication::applicationFilePath());
    // The configuration goes once the data module has written it, before the
    // application object.
    delete IniOptions;
    IniOptions = nullptr;
    return code;
}
