/*
 * Drives RunStartup with a StartupSteps object whose overrides only append short tokens to a list,
 * so each test compares the log against the expected creation and teardown order. FakeDateFormat
 * installs itself as the system date format for its lifetime and records every attempted change.
 * FakeShell records the programs started, and FakeDialogs records the messages shown.
 * RestartFlagGuard clears the restart environment variable before and after each case, so no case
 * sees a value an earlier run may have left. The last two tests cover reading the embedded version
 * and the main window's title text.
 */
#include "tests/support/FakeShell.h"
#include "tests/support/FakeDialogs.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SystemDateFormat.h"
#include "tests/support/TempAppPath.h"
#include "core/uCLS_Version.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "app/uStartup.h"
#include "core/uRestart.h"
#include "app/uTolvarnMain.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Registers itself as the current system date format when built and unregisters when destroyed, so
// it must outlive every RunStartup call in its test. With accepts false, set() is logged but get()
// keeps returning the old format, as when the system refuses the change.
class FakeDateFormat : public SystemDateFormat {
public:
    explicit FakeDateFormat(QString format, bool accepts = true) : format(std::move(format)), accepts(accepts)
    {
        setSystemDateFormat(this);
    }
    ~FakeDateFormat() override { setSystemDateFormat(nullptr); }
    QString get() const override { return format; }
    void set(const QString& f) override
    {
        sets.append(f);
        if (accepts)
            format = f;
    }
    QString format;
    bool accepts;
    // Every value passed to set, in call order, whether or not it was taken; tests expect it empty
    // when the format already matched.
    QStringList sets;
};

// Each step appends a token, with "+" for creation and "-" for destruction, so a whole run reads
// as one list. RunMessageLoop returns 0, which the tests expect RunStartup to hand back as its own
// result.
class RecordingSteps : public StartupSteps {
public:
    void CreateDataModule() override { calls << "dm+"; }
    void CreateMainWindow() override { calls << "main+"; }
    void CreateProgressWindow() override { calls << "progress+"; }
    int RunMessageLoop() override
    {
        calls << "loop";
        return 0;
    }
    void DestroyProgressWindow() override { calls << "progress-"; }
    void DestroyMainWindow() override { calls << "main-"; }
    void DestroyDataModule() override { calls << "dm-"; }
    QStringList calls;
};

struct RestartFlagGuard {
    RestartFlagGuard() { qunsetenv(DateFormatRestartVariable); }
    ~RestartFlagGuard() { qunsetenv(DateFormatRestartVariable); }
};

} // namespace

// With the format already yyyy-MM-dd nothing is set and nothing is started: the data module, main
// window and progress window are created in that order, the loop runs, and teardown follows in
// exact reverse.
TEST(Startup, CorrectDateFormatCreatesInOrderAndDestroysInReverse)
{
    RestartFlagGuard guard;
    FakeDateFormat format(QStringLiteral("yyyy-MM-dd"));
    FakeShell shell;
    RecordingSteps steps;
    EXPECT_EQ(RunStartup(steps, QStringLiteral("/opt/tolvarn/tolvarn")), 0);
    EXPECT_EQ(steps.calls, (QStringList{"dm+", "main+", "progress+", "loop", "progress-", "main-", "dm-"}));
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_TRUE(format.sets.isEmpty());
}

TEST(Startup, OtherDateFormatRestartsOnceAndCreatesNothing)
{
    // The comparison is case-sensitive: YYYY-MM-DD counts as a different format just as yyyy/M/d
    // does, and both lead to a restart.
    for (const QString& other : {QStringLiteral("yyyy/M/d"), QStringLiteral("YYYY-MM-DD")}) {
        SCOPED_TRACE(other.toStdString());
        RestartFlagGuard guard;
        FakeDateFormat format(other);
        FakeShell shell;
        RecordingSteps steps;
        // Gives the run its own program folder, so the check below can see whether an ini file was
        // written there.
        TempAppPath appPath;
        EXPECT_EQ(RunStartup(steps, QStringLiteral("/opt/tolvarn/tolvarn")), 0);
        EXPECT_TRUE(steps.calls.isEmpty());
        EXPECT_EQ(format.sets, QStringList{QStringLiteral("yyyy-MM-dd")});
        EXPECT_EQ(shell.started, QStringList{QStringLiteral("/opt/tolvarn/tolvarn")});
        // The restarting run stops before any step runs, so it must not write the configuration
        // file on its way out.
        EXPECT_FALSE(QFile::exists(appPath.file(QString::fromLatin1(IniFileName))));

        // The second copy starts normally.
        RecordingSteps second;
        // The guard is not reset between the two calls, so the second run sees what the first left
        // behind and runs all seven steps instead of starting another copy; shell.started stays at
        // one entry.
        EXPECT_EQ(RunStartup(second, QStringLiteral("/opt/tolvarn/tolvarn")), 0);
        EXPECT_EQ(second.calls.size(), 7);
        EXPECT_EQ(shell.started.size(), 1);
    }
}

TEST(Startup, RefusedDateFormatRestartsOnlyOnce)
{
    RestartFlagGuard guard;
    // The fake refuses the new format, so the second run still reads d.M.yyyy. It must go on
    // normally anyway, otherwise every copy would start a further one.
    FakeDateFormat format(QStringLiteral("d.M.yyyy"), /*accepts=*/false);
    FakeShell shell;
    RecordingSteps first;
    EXPECT_EQ(RunStartup(first, QStringLiteral("/p/tolvarn")), 0);
    EXPECT_TRUE(first.calls.isEmpty());
    // The restarted copy still sees the old format and goes on instead of
    // starting yet another copy.
    RecordingSteps second;
    EXPECT_EQ(RunStartup(second, QStringLiteral("/p/tolvarn")), 0);
    EXPECT_EQ(second.calls.size(), 7);
    EXPECT_EQ(shell.started.size(), 1);
}

TEST(Startup, ErrorInOneStepIsShownAndTheRestGoesOn)
{
    RestartFlagGuard guard;
    FakeDateFormat format(QStringLiteral("yyyy-MM-dd"));
    FakeDialogs dialogs;
    // A plain exception from one creation step is shown in a dialog titled 错误 with the exception's
    // message as its text. Startup then carries on: every later step and the full teardown still
    // run, and the result stays 0.
    struct Failing : RecordingSteps {
        void CreateMainWindow() override
        {
            calls << "main+";
            throw std::runtime_error("boom");
        }
    } steps;
    EXPECT_EQ(RunStartup(steps, QStringLiteral("/p/tolvarn")), 0);
    EXPECT_EQ(steps.calls, (QStringList{"dm+", "main+", "progress+", "loop", "progress-", "main-", "dm-"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("boom"));
}

// The database is found unusable either by the data module's step or, opened
// while the window is made, by the main window's: either way the run ends
// before any window shows, and what was made is taken down.
TEST(Startup, AnUnusableDatabaseEndsTheRunBeforeAnyWindowShows)
{
    // failingStep is the token at which StartupError is thrown. calls is the whole expected log:
    // the run stops there and destroys only what was already created, in reverse.
    struct Case {
        const char* failingStep;
        QStringList calls;
    };
    const Case cases[] = {
        {"dm+", {"dm+", "dm-"}},
        {"main+", {"dm+", "main+", "main-", "dm-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingStep);
        RestartFlagGuard guard;
        FakeDateFormat format(QStringLiteral("yyyy-MM-dd"));
        FakeDialogs dialogs;
        struct Failing : RecordingSteps {
            explicit Failing(QString at) : at(std::move(at)) { }
            void CreateDataModule() override { record(QStringLiteral("dm+")); }
            void CreateMainWindow() override { record(QStringLiteral("main+")); }
            void record(const QString& step)
            {
                calls << step;
                // Unlike std::runtime_error, a StartupError ends the run: RunStartup returns 1,
                // the progress window and the message loop are never reached, and the message text
                // gets a notice that the program cannot continue.
                if (step == at)
                    throw StartupError(QStringLiteral("无法打开数据库"));
            }
            QString at;
        } steps{QString::fromLatin1(c.failingStep)};
        EXPECT_EQ(RunStartup(steps, QStringLiteral("/p/tolvarn")), 1);
        EXPECT_EQ(steps.calls, c.calls);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("无法打开数据库")));
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("程序无法继续运行")));
    }
}

// A RequestRestart made while the message loop runs is only acted on after the whole teardown.
// DestroyDataModule records whether the shell had already been asked to start anything at that
// moment.
TEST(Startup, RestoreRestartsOnlyAfterTheRunHasEnded)
{
    RestartFlagGuard guard;
    FakeDateFormat format(QStringLiteral("yyyy-MM-dd"));
    FakeShell shell;
    struct Restoring : RecordingSteps {
        explicit Restoring(FakeShell& s) : shell(s) { }
        int RunMessageLoop() override
        {
            RequestRestart();
            return RecordingSteps::RunMessageLoop();
        }
        void DestroyDataModule() override
        {
            // The configuration is written here; nothing may have started yet.
            startedBeforeTeardownEnded = !shell.started.isEmpty();
            RecordingSteps::DestroyDataModule();
        }
        FakeShell& shell;
        // Starts true, so the assertion below also fails if DestroyDataModule is never called.
        bool startedBeforeTeardownEnded = true;
    } steps(shell);
    EXPECT_EQ(RunStartup(steps, QStringLiteral("/p/tolvarn")), 0);
    EXPECT_FALSE(steps.startedBeforeTeardownEnded);
    EXPECT_EQ(shell.started, QStringList{QStringLiteral("/p/tolvarn")});

    // A later run without a restore request starts nothing.
    RecordingSteps plain;
    // The request is consumed by the run that acted on it: a fresh run that makes no request
    // starts nothing, and the count stays 1.
    RunStartup(plain, QStringLiteral("/p/tolvarn"));
    EXPECT_EQ(shell.started.size(), 1);
}

TEST(Version, ReadsTheEmbeddedVersionAndNothingFromOtherFiles)
{
    // The test program's own embedded version must equal TOLVARN_VERSION.
    EXPECT_EQ(TVersion::GetFileVersion(QCoreApplication::applicationFilePath()), QStringLiteral(TOLVARN_VERSION));
    TempAppPath dir;
    QFile plain(dir.file("plain.bin"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // A file of 3 << 20 = 3,145,728 bytes of 'x' carries no version. Like a path that does not
    // exist, it must give a null string rather than an error.
    plain.write(QByteArray(3 << 20, 'x'));
    plain.close();
    EXPECT_EQ(TVersion::GetFileVersion(plain.fileName()), QString());
    EXPECT_EQ(TVersion::GetFileVersion(dir.file("missing")), QString());
}

TEST(MainWindowTitle, EmptyVersionEndsInTwoBlanks)
{
    // TitleText joins the name and the version with two spaces and keeps both spaces even when the
    // version is empty.
    EXPECT_EQ(TfrmTolvarnMain::TitleText(QStringLiteral("凯琪诺英语托尔万"), QString()), QStringLiteral("凯琪诺英语托尔万  "));
    EXPECT_EQ(TfrmTolvarnMain::TitleText(QStringLiteral("A"), QStringLiteral("3.0.0")), QStringLiteral("A  3.0.0"));
}
