// The real program on a real display, started on a database that lacks the
// question table: it says so in a message box a user answers, and ends with
// its error code instead of aborting while its windows are built.
#include "platform/db/SqlConnection.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempAppPath.h"
#include "core/uConst.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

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

} // namespace

TEST(ProgramX11, ADatabaseWithoutTheQuestionTableIsReportedAndTheRunEnds)
{
    TempAppPath appPath;
    const QString db = appPath.createDatabase();
    {
        SqlConnection con;
        con.open(db, DefaultDatabaseKey);
        con.exec(QStringLiteral("drop table tb_question"));
    }
    const QByteArray before = fileBytes(db);
    QFile skin(appPath.file("custom/MetropolisDark.skinres"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QWidget { }");
    skin.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TOLVARN_APPPATH"), appPath.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(qEnvironmentVariable("TOLVARN_BUILD_DIR") + QStringLiteral("/app/tolvarn"), {});
    ASSERT_TRUE(program.waitForStarted(5000));

    const QString box = waitForWindow(QStringLiteral("错误"), program);
    ASSERT_FALSE(box.isEmpty()) << "no message box; output: " << program.readAll().toStdString();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    ASSERT_TRUE(program.waitForFinished(10000)) << "still running after the message was answered";
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("terminate called"))) << output.toStdString();
    // Nothing was written: neither the database nor a configuration.
    EXPECT_EQ(fileBytes(db), before);
    EXPECT_FALSE(QFile::exists(appPath.file(QString::fromLatin1(IniFileName))));
}
