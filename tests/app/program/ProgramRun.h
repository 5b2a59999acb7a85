#pragma once

#include "core/uConst.h"
#include "platform/db/SqlConnection.h"
#include "tests/support/TempAppPath.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

// The built program.
inline QString programPath()
{
    return qEnvironmentVariable("TOLVARN_BUILD_DIR") + QStringLiteral("/app/tolvarn");
}

// Starts the program on that Qt platform with the given program folder.
inline bool startProgram(QProcess& process, const TempAppPath& appPath, const QString& platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("TOLVARN_APPPATH"), appPath.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(programPath(), {});
    return process.waitForStarted(5000);
}

// The program's default skin: without it start-up stops at a warning before
// the main window is made.
inline void writeSkin(const TempAppPath& appPath)
{
    QFile skin(appPath.file("custom/MetropolisDark.skinres"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QWidget { }");
}

// A new database changed by the statements.
inline QString alteredDatabase(const TempAppPath& appPath, const QStringList& statements)
{
    const QString db = appPath.createDatabase();
    SqlConnection con;
    con.open(db, DefaultDatabaseKey);
    for (const QString& statement : statements)
        con.exec(statement);
    return db;
}

// A word table without the English column: reading the word list at start-up
// fails with an error start-up does not expect.
inline const QStringList WordTableWithoutItsEnglish = {QStringLiteral("drop table tb_word"),
    QStringLiteral("create table tb_word (id TEXT NOT NULL PRIMARY KEY, tText TEXT, ciXing TEXT, glText TEXT)")};
