#pragma once

#include "tests/support/FakeDialogs.h"
#include "tests/support/TempAppPath.h"
#include "core/uBackup.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// The dialogs of a backup test: records, in one log with the main window's
// hooks, every message, file dialog and the proposed file name.
class BackupDialogs : public FakeDialogs {
public:
    explicit BackupDialogs(QStringList& log) : m_log(log) { }
    int messageBox(const QString& title, const QString& text, Icon icon, bool yesNo) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& fileName, const QString& filter) override;

    QString proposedName;
    QString filter;
    // Runs while the message box is up.
    std::function<void(const QString& text)> onMessage;

private:
    QStringList& m_log;
};

// A running program over a fresh folder: a real encrypted database, the data
// module created and two shared queries open.
class BackupFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Hooks that write to the log; the clock stands at 15 March 2026 09:30:12.
    TBackupHooks hooks();
    QString db() const;
    QString ini() const;
    // Writes the configuration file now (as the end of an earlier run would).
    void writeIni(const QString& section, const QString& key, const QString& value);
    // The messages shown, in order.
    QStringList messageTexts() const;

    TempAppPath appPath;
    QStringList log;
    BackupDialogs dialogs{log};
    QTemporaryDir outside;
};
