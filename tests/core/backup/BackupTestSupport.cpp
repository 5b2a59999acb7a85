/*
 * Implements the backup test support. BackupDialogs appends each message box and file dialog to
 * the log the fixture shares with its hooks, keeps the proposed name and filter, and then lets
 * FakeDialogs answer. BackupFixture resets the options and builds the database. It then creates
 * and opens the data module and hands out hooks that only log and report a fixed clock.
 */
#include "tests/core/backup/BackupTestSupport.h"

#include "platform/ini/IniFile.h"
#include "tests/platform/zip/ZipFixtures.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"

int BackupDialogs::messageBox(const QString& title, const QString& text, Icon icon, bool yesNo)
{
    m_log.append(QStringLiteral("message:") + text);
    // The hook runs before the base answers, that is while the box would be showing.
    if (onMessage)
        onMessage(text);
    return FakeDialogs::messageBox(title, text, icon, yesNo);
}

QString BackupDialogs::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    m_log.append(QStringLiteral("open"));
    this->filter = filter;
    return FakeDialogs::openFileName(caption, dir, filter);
}

QString BackupDialogs::saveFileName(const QString& caption, const QString& fileName, const QString& filter)
{
    m_log.append(QStringLiteral("save"));
    proposedName = fileName;
    this->filter = filter;
    return FakeDialogs::saveFileName(caption, fileName, filter);
}

void BackupFixture::SetUp()
{
    *IniOptions = TIniOptions();
    appPath.createDatabase();
    writeBytes(appPath.file("custom/MetropolisDark.skinres"), "");
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    dmMain->qryNote->open();
    dmMain->qryPlan->open();
    // Cleared after setup, so only the test's own calls are recorded.
    log.clear();
    dialogs.messages.clear();
}

void BackupFixture::TearDown()
{
    delete dmMain;
    dmMain = nullptr;
}

TBackupHooks BackupFixture::hooks()
{
    TBackupHooks h;
    h.ShowTiles = [this](bool visible) { log.append(visible ? "tiles:shown" : "tiles:hidden"); };
    h.SetCaptureHotKeysActive = [this](int active) { log.append(QStringLiteral("hotkeys:%1").arg(active)); };
    h.RequestRestart = [this] { log.append("restart"); };
    h.Terminate = [this] { log.append("terminate"); };
    // A fixed clock makes the proposed name and the safety-backup name predictable.
    h.Now = [] { return QDateTime(QDate(2026, 3, 15), QTime(9, 30, 12)); };
    return h;
}

QString BackupFixture::db() const
{
    return appPath.file(QString::fromLatin1(DBFileName));
}

QString BackupFixture::ini() const
{
    return appPath.file(QString::fromLatin1(IniFileName));
}

void BackupFixture::writeIni(const QString& section, const QString& key, const QString& value)
{
    IniFile file(ini());
    file.writeString(section, key, value);
    file.updateFile();
}

QStringList BackupFixture::messageTexts() const
{
    QStringList texts;
    for (const FakeDialogs::Message& m : dialogs.messages)
        texts.append(m.text);
    return texts;
}
