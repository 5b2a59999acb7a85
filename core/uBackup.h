#pragma once

#include "core/uRestart.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// What a backup or a restore asks of the main window. Hooks left empty are skipped.
struct TBackupHooks {
    // Hides (false) or shows (true) the tile control tileCtrlMain.
    std::function<void(bool visible)> ShowTiles;
    // 0: the capture hot keys off, with "截取快捷键失效！"; 1: on again, with "截取快捷键恢复！".
    std::function<void(int active)> SetCaptureHotKeysActive;
    // The program is to start again once this run has ended.
    std::function<void()> RequestRestart = ::RequestRestart;
    // Ends the run the normal way (the main window closes).
    std::function<void()> Terminate;
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // The share of the archive written, 0 to 1, while a backup runs.
    std::function<void(double done)> Progress;
};

// The tiles "备份数据" and "还原" of the main window.
class TBackupRestore {
public:
    explicit TBackupRestore(TBackupHooks hooks = {});

    // With an empty name asks for the archive and confirms with "备份完成！";
    // with a name writes that archive silently. False when the save dialog was
    // cancelled. The database is closed while the archive is written; the
    // connection, the queries, the hot keys and the tiles come back in every
    // case, and then an error is thrown on to the caller.
    bool DoBackup(const QString& fileName = QString());
    // Writes a safety backup into "tmp\", asks for an archive and restores it
    // over AppPath, then ends the run for a restart - also when the archive
    // was refused, after its message. A failing safety backup throws and
    // changes nothing; a cancelled open dialog keeps the safety backup and
    // leaves the program running.
    void DoRestore();

private:
    void showTiles(bool visible) const;
    void setHotKeys(int active) const;
    TBackupHooks m_hooks;
};

// The file-dialog filter of backup archives.
inline constexpr char BackupFilter[] = "备份文件 (*.zip)";
// zlib level of both entries. An encrypted database does not shrink: the
// writer stores such blocks inside the Deflate stream (bench_backup).
inline constexpr int BackupDeflateLevel = 6;

// "yyyyMMdd托尔万备份", the name a backup proposes.
QString BackupProposedName(const QDate& date);
// AppPath + "tmp\" + "yyyyMMddhhmmss备份.zip".
QString SafetyBackupFileName(const QDateTime& time);

// Packs the database file and then the configuration file, both Deflate under
// their bare names. Without a configuration file yet (a first run) the
// configuration as it stands is packed under that name, so the archive can
// always be restored. The archive is complete when this returns; throws
// ZipError or IniError otherwise; a failed or killed write leaves nothing
// under archiveName. The partial file is listed in AppPath's tmp/ while it is
// written (uBackupLeftovers.h).
void WriteBackupArchive(const QString& archiveName, const QString& dbFile, const QString& iniFile,
    const std::function<void(double done)>& progress = {});
// A configuration larger than this is no configuration of ours.
inline constexpr qint64 MaxRestoredConfigurationSize = 1024 * 1024;

// Puts the database and configuration of an archive in place in folder, both
// or nothing: only those two bare entries are accepted, the database one is
// required, the configuration at most MaxRestoredConfigurationSize, both
// within the free space of the folder's disk; the database must open with the
// key the restored configuration names, pass "PRAGMA quick_check" and hold
// every table of the program. The pair is swapped under a journal in tmp/.
// Returns the names restored; throws ZipError and leaves the folder as it was.
QStringList RestoreBackupArchive(const QString& archiveName, const QString& folder);

// At start-up, before the configuration is read: completes a swap that a
// kill interrupted (so the folder holds the old pair or the new pair, never
// one of each) and removes unpack folders left by restores that ended early.
void CompleteInterruptedRestore(const QString& folder);

// The points of a restore's swap, in order; the hook (for tests) runs at each.
enum class RestoreStep {
    Unpacked = 1,
    OldFilesKept,
    JournalWritten,
    FirstFileReplaced,
    SecondFileReplaced,
    JournalRemoved,
};
void SetRestoreStepHook(std::function<void(int step)> hook);
