// The real program, started as a user starts it: it opens its window, and a
// termination signal closes it normally, writing the configuration.
#include "platform/ini/IniFile.h"
#include "tests/app/program/ProgramRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempAppPath.h"
#include "core/uConst.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

namespace {

// Starts the program on the offscreen platform with the given program folder.
bool start(QProcess& process, const TempAppPath& appPath)
{
    return startProgram(process, appPath, QStringLiteral("offscreen"));
}

// Whether the program's main thread waits for events: the event loop of its
// window, or of a message box, has nothing left to do.
bool waitsForEvents(const QProcess& process)
{
    return fileBytes(QStringLiteral("/proc/%1/wchan").arg(process.processId())).contains("poll");
}

// Whether the program holds its database open.
bool holdsDatabase(const QProcess& process, const TempAppPath& appPath)
{
    const QString database = QFileInfo(appPath.file(QString::fromLatin1(DBFileName))).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == database)
            return true;
    }
    return false;
}

// Waits, up to a generous limit, until the program waits for events; false
// when it ended or never got there.
bool waitUntilIdle(QProcess& process)
{
    QElapsedTimer clock;
    clock.start();
    bool kernelNamesWaits = false;
    while (process.state() == QProcess::Running && clock.elapsed() < 30000) {
        if (waitsForEvents(process))
            return true;
        // A kernel that does not say where a process waits shows "0" all
        // along: then the program gets a fixed moment instead.
        const QByteArray wchan = fileBytes(QStringLiteral("/proc/%1/wchan").arg(process.processId())).trimmed();
        kernelNamesWaits = kernelNamesWaits || (!wchan.isEmpty() && wchan != "0");
        if (!kernelNamesWaits && clock.elapsed() >= 3000)
            return true;
        process.waitForFinished(10);
    }
    return false;
}

// Waits until the program has opened its database and shown its window.
bool waitUntilShown(QProcess& process, const TempAppPath& appPath)
{
    QElapsedTimer clock;
    clock.start();
    while (waitUntilIdle(process) && clock.elapsed() < 30000) {
        if (holdsDatabase(process, appPath))
            return true;
        process.waitForFinished(10);
    }
    return false;
}

// Starts the program on the folder with a new database and the skin, and
// waits until its window is up.
::testing::AssertionResult startShown(QProcess& process, const TempAppPath& appPath)
{
    appPath.createDatabase();
    writeSkin(appPath);
    if (::testing::Test::HasFatalFailure())
        return ::testing::AssertionFailure() << "the skin could not be written";
    if (!start(process, appPath))
        return ::testing::AssertionFailure() << "the program did not start";
    if (!waitUntilShown(process, appPath))
        return ::testing::AssertionFailure() << process.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Program, TerminationSignalsCloseNormallyAndWriteTheConfiguration)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempAppPath appPath;
        QProcess process;
        ASSERT_TRUE(startShown(process, appPath));
        ::kill(pid_t(process.processId()), sig);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        IniFile ini(appPath.file(QString::fromLatin1(IniFileName)));
        EXPECT_EQ(ini.readString("HotKey", "Capture_TiMu", QString()), QStringLiteral("F2"));
        EXPECT_EQ(ini.readString("Note", "Pack", QString()), QStringLiteral("初二上,导入笔记"));
    }
}

// Recognition and mail bring dozens of libraries that a start-up has no use
// for: they are loaded when first used, not with the window.
TEST(Program, StartsWithoutTheRecognitionAndMailLibraries)
{
    TempAppPath appPath;
    // The window and its modules are made: they are what must not load them.
    QProcess process;
    ASSERT_TRUE(startShown(process, appPath));
    const QByteArray maps = fileBytes(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_TRUE(maps.contains("libQt6Widgets"));
    for (const char* library : {"libtesseract", "liblept", "libcurl", "libtolvarn_ocr_tesseract"})
        EXPECT_FALSE(maps.contains(library)) << library;
}

TEST(Program, MissingDatabaseIsReportedAndNoFileIsCreated)
{
    TempAppPath appPath;
    QProcess process;
    // No display to answer the message box: the program must not hang, so the
    // box is closed by a signal once it is up; what matters is what is left.
    ASSERT_TRUE(start(process, appPath));
    if (waitUntilIdle(process))
        ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_FALSE(QFile::exists(appPath.file(QString::fromLatin1(DBFileName))));
    EXPECT_FALSE(QFile::exists(appPath.file(QString::fromLatin1(IniFileName))));
}

TEST(Program, WithoutADisplayItSaysSoAndEndsInsteadOfAborting)
{
    TempAppPath appPath;
    appPath.createDatabase();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("TOLVARN_APPPATH"), appPath.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(programPath(), {});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("DISPLAY"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("图形桌面"))) << output.toStdString();
    // Nothing was started, so nothing was written.
    EXPECT_FALSE(QFile::exists(appPath.file(QString::fromLatin1(IniFileName))));
}

// Nobody answers the message of an unexpected start-up error: one signal
// ends the run all the same, and the ending writes the configuration.
TEST(Program, OneTerminationSignalEndsTheRunWhileAnUnexpectedStartUpErrorIsShown)
{
    TempAppPath appPath;
    alteredDatabase(appPath, WordTableWithoutItsEnglish);
    writeSkin(appPath);
    QProcess process;
    ASSERT_TRUE(start(process, appPath));
    ASSERT_TRUE(waitUntilIdle(process)) << process.readAll().toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000)) << "still running after one SIGTERM";
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("no such column: oText"))) << output.toStdString();
    IniFile ini(appPath.file(QString::fromLatin1(IniFileName)));
    EXPECT_EQ(ini.readString("HotKey", "Capture_TiMu", QString()), QStringLiteral("F2"));
}

TEST(Program, OneTerminationSignalEndsTheRunWhileAStartUpWarningIsOpen)
{
    TempAppPath appPath;
    appPath.createDatabase();
    // No skin file: start-up stops at a warning that nobody answers.
    QProcess process;
    ASSERT_TRUE(start(process, appPath));
    ASSERT_TRUE(waitUntilIdle(process)) << process.readAll().toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000)) << "still running after one SIGTERM";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The ending wrote the configuration.
    IniFile ini(appPath.file(QString::fromLatin1(IniFileName)));
    EXPECT_EQ(ini.readString("HotKey", "Capture_TiMu", QString()), QStringLiteral("F2"));
}

TEST(Program, OneTerminationSignalEndsTheRunWhenTheConfigurationCannotBeWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the configuration immutable";
    TempAppPath appPath;
    appPath.createDatabase();
    QFile skin(appPath.file("custom/MetropolisDark.skinres"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.close();
    const QString iniFile = appPath.file(QString::fromLatin1(IniFileName));
    QFile ini(iniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Note]\r\nPack=kept\r\n");
    ini.close();
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), iniFile}) != 0)
        GTEST_SKIP() << "chattr is not available here";
    // Nothing may return before the file is mutable again: it could not be removed.
    QProcess process;
    const bool shown = start(process, appPath) && waitUntilShown(process, appPath);
    if (shown)
        ::kill(pid_t(process.processId()), SIGTERM);
    const bool finished = process.waitForFinished(10000);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), iniFile});
    ASSERT_TRUE(shown) << process.readAll().toStdString();
    ASSERT_TRUE(finished) << "still running after one SIGTERM";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // Nobody was there to read the box: it went to the error output.
    EXPECT_TRUE(QString::fromUtf8(process.readAll()).contains(QStringLiteral("Unable to write to")));
    EXPECT_EQ(fileBytes(iniFile), QByteArray("[Note]\r\nPack=kept\r\n"));
}
