// The real program on a real display, started on damaged databases: a missing
// table is said in a message box a user answers, and the run ends with its
// error code instead of aborting while its windows are built; any other fault
// is said, and the window still opens and closes on a termination signal.
#include "platform/db/SqlConnection.h"
#include "tests/app/program/ProgramRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempAppPath.h"
#include "core/uConst.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace {

// The first output line of xdotool with those arguments, or empty.
QString xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The id of a shown window with that title, waiting up to ten seconds.
QString waitForWindow(const QString& title, QProcess& program)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && program.state() == QProcess::Running) {
        const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^%1$").arg(title)});
        if (!id.isEmpty())
            return id;
        QThread::msleep(100);
    }
    return {};
}

// Answers the message box of that title with Enter; its text is not read.
::testing::AssertionResult answer(const QString& title, QProcess& program)
{
    const QString box = waitForWindow(title, program);
    if (box.isEmpty())
        return ::testing::AssertionFailure() << "no box " << title.toStdString() << "; output: " << program.readAll().toStdString();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ProgramX11, ADatabaseWithoutTheQuestionTableIsReportedAndTheRunEnds)
{
    TempAppPath appPath;
    const QString db = alteredDatabase(appPath, {QStringLiteral("drop table tb_question")});
    const QByteArray before = fileBytes(db);
    writeSkin(appPath);

    QProcess program;
    ASSERT_TRUE(startProgram(program, appPath, QStringLiteral("xcb")));
    ASSERT_TRUE(answer(QStringLiteral("错误"), program));

    ASSERT_TRUE(program.waitForFinished(10000)) << "still running after the message was answered";
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("terminate called"))) << output.toStdString();
    // Nothing was written: neither the database nor a configuration.
    EXPECT_EQ(fileBytes(db), before);
    EXPECT_FALSE(QFile::exists(appPath.file(QString::fromLatin1(IniFileName))));
}

// A word table without its English column fails the reading of the word list,
// a fault start-up does not expect: the pupil is told, the window opens all
// the same, and the run ends on a termination signal.
TEST(ProgramX11, AnUnexpectedStartUpErrorIsSaidAndTheWindowStillOpensAndEnds)
{
    TempAppPath appPath;
    alteredDatabase(appPath, WordTableWithoutItsEnglish);
    writeSkin(appPath);

    QProcess program;
    ASSERT_TRUE(startProgram(program, appPath, QStringLiteral("xcb")));
    ASSERT_TRUE(answer(QStringLiteral("错误"), program));
    EXPECT_FALSE(waitForWindow(QStringLiteral("托尔万英语学习助手"), program).isEmpty())
        << "no main window after the message; output: " << program.readAll().toStdString();

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000)) << "still running after SIGTERM";
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
}
