#include "core/uBackup.h"

#include "platform/ini/CommaText.h"
#include "platform/db/DbError.h"
#include "platform/error/ShownFileName.h"
#include "platform/error/SystemErrorText.h"
#include "platform/ini/IniFile.h"
#include "platform/zip/SafeExtract.h"
#include "platform/db/SqlConnection.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipExtractor.h"
#include "platform/zip/ZipWriter.h"
#include "core/uApplication.h"
#include "core/uBackupLeftovers.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uIniOptions.h"
#include "core/uPublic_Progress.h"
#include "core/uRequiredTables.h"
#include "core/uWorkProgress.h"
#include "core/uWinPublic.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

// The end of a guard: every step runs even when an earlier one failed; the
// errors are passed on afterwards, one as it was, several as one message.
class GuardErrors {
public:
    template <typename F>
    void run(F&& step)
    {
        try {
            step();
        } catch (...) {
            m_errors.append(std::current_exception());
        }
    }
    void add(const std::exception_ptr& error)
    {
        if (error)
            m_errors.append(error);
    }
    void rethrow() const
    {
        if (m_errors.isEmpty())
            return;
        if (m_errors.size() == 1)
            std::rethrow_exception(m_errors.first());
        QStringList texts;
        for (const std::exception_ptr& error : m_errors)
            texts.append(errorText(error));
        throw std::runtime_error(texts.join(QLatin1Char('\n')).toStdString());
    }

private:
    QList<std::exception_ptr> m_errors;
};

QString dbFile()
{
    return AppPath + QString::fromLatin1(DBFileName);
}

QString iniFile()
{
    return AppPath + QString::fromLatin1(IniFileName);
}

// The pack lists as the data module builds them at start: the list, "默认", sorted.
void reloadPackLists()
{
    if (!dmMain)
        return;
    dmMain->cbbItemNotePack->setItems(CommaText::parse(IniOptions->NotePack) << QStringLiteral("默认"));
    dmMain->cbbItemNotePack->sort();
    dmMain->cbbItemEssayPack->setItems(CommaText::parse(IniOptions->ShortEssayPack) << QStringLiteral("默认"));
    dmMain->cbbItemEssayPack->sort();
}

// The shared progress window while an archive is written (the database can
// take many seconds), and the caller's own progress hook. A run without the
// program's windows (no shared window) reports to the hook only.
class TBackupProgress {
public:
    explicit TBackupProgress(const std::function<void(double)>& hook)
        : m_hook(hook)
    {
        if (!frmPublic_Progress)
            return;
        m_window.emplace(QStringLiteral("正在备份数据，请稍候..."));
        step(0);
    }

    void step(double done)
    {
        if (m_window)
            m_window->report(qint64(done * 100), 100);
        if (m_hook)
            m_hook(done);
    }

private:
    const std::function<void(double)>& m_hook;
    std::optional<TWorkProgress> m_window;
};

} // namespace

QString BackupProposedName(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("托尔万备份");
}

QString SafetyBackupFileName(const QDateTime& time)
{
    return AppFile(QStringLiteral("tmp\\") + time.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral("备份.zip"));
}

void WriteBackupArchive(const QString& archiveName, const QString& dbFileName, const QString& iniFileName,
    const std::function<void(double done)>& progress)
{
    // The archive replaces its file when it is closed: named like one of the
    // two files it packs, it would put a ZIP in place of the pupil's data.
    const QString target = QFileInfo(archiveName).absoluteFilePath();
    for (const QString& source : {dbFileName, iniFileName}) {
        const QFileInfo info(source);
        if (target == info.absoluteFilePath() || (info.exists() && target == info.canonicalFilePath())
            || (QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() == info.canonicalFilePath()))
            throw std::runtime_error(QStringLiteral("不能把备份保存为程序自己的数据文件：%1").arg(archiveName).toStdString());
    }
    QTemporaryDir snapshotDir;
    QString configuration = iniFileName;
    if (!QFileInfo::exists(configuration)) {
        if (!snapshotDir.isValid())
            throw std::runtime_error(QStringLiteral("无法创建临时文件夹：%1").arg(snapshotDir.errorString()).toStdString());
        configuration = snapshotDir.filePath(QString::fromLatin1(IniFileName));
        IniOptions->SaveToFile(configuration);
    }
    ZipWriter writer(archiveName);
    // A backup killed while it writes leaves its partial file: listed, so
    // that the next start or backup removes it.
    const TPendingArchive pending(AppPath, writer.partialFileName());
    writer.addFile(dbFileName, QString::fromLatin1(DBFileName), BackupDeflateLevel);
    writer.addFile(configuration, QString::fromLatin1(IniFileName), BackupDeflateLevel);
    writer.setProgress(progress);
    // The writer reads both sources only now, while the snapshot folder still exists.
    writer.close();
}

namespace {

std::function<void(int)>& restoreStepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void reachedStep(RestoreStep step)
{
    if (restoreStepHook())
        restoreStepHook()(int(step));
}

// Renames, and the removal of a name, last only once their folder is on disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renameOver(const QString& from, const QString& to)
{
    // rename(2) replaces the target in one step; QFile::rename would refuse.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString journalFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("tmp/restore.journal"));
}

QString oldCopyName(const QString& name)
{
    return QStringLiteral("old-") + name;
}

const QStringList& restoredNames()
{
    static const QStringList names {QString::fromLatin1(DBFileName), QString::fromLatin1(IniFileName)};
    return names;
}

// The journal: the unpack folder's name in tmp/, then the names it replaces.
// Written whole under another name and renamed, so it is there complete or not at all.
void writeJournal(const QString& folder, const QString& stagingName, const QStringList& names)
{
    const QString journal = journalFile(folder);
    const QString part = journal + QStringLiteral(".part");
    QFile f(part);
    const QByteArray text = (QStringList {stagingName} + names).join(QLatin1Char('\n')).toUtf8() + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush()
        || ::fsync(f.handle()) != 0) {
        f.remove();
        throw ZipError(QStringLiteral("无法写入还原记录：%1\n%2").arg(ShownFileName(part), f.errorString()));
    }
    f.close();
    if (!renameOver(part, journal)) {
        const QString why = SystemErrorText(errno);
        QFile::remove(part);
        throw ZipError(QStringLiteral("无法写入还原记录：%1\n%2").arg(ShownFileName(journal), why));
    }
    syncFolder(QFileInfo(journal).path());
}

void removeJournal(const QString& folder)
{
    QFile::remove(journalFile(folder));
    syncFolder(QFileInfo(journalFile(folder)).path());
}

// Puts the staged files in place of the current ones. The current ones are
// kept as hard links in the unpack folder first, so that a failure half-way
// can put them back; a kill half-way is completed by the next start from the
// journal.
void swapIn(const QString& folder, const QString& staging, const QStringList& names)
{
    const QDir target(folder);
    const QDir staged(staging);
    for (const QString& name : names) {
        const QString current = target.filePath(name);
        if (QFileInfo::exists(current)
            && ::link(QFile::encodeName(current).constData(),
                   QFile::encodeName(staged.filePath(oldCopyName(name))).constData())
                != 0
            && !QFile::copy(current, staged.filePath(oldCopyName(name))))
            throw ZipError(QStringLiteral("无法保留原文件：%1\n%2").arg(ShownFileName(current), SystemErrorText(errno)));
    }
    reachedStep(RestoreStep::OldFilesKept);
    writeJournal(folder, staged.dirName(), names);
    reachedStep(RestoreStep::JournalWritten);

    QStringList moved;
    for (const QString& name : names) {
        if (!renameOver(staged.filePath(name), target.filePath(name))) {
            const QString why = SystemErrorText(errno);
            // Back to the old pair, then forget the journal.
            for (const QString& done : moved) {
                const QString old = staged.filePath(oldCopyName(done));
                if (QFileInfo::exists(old))
                    renameOver(old, target.filePath(done));
                else
                    QFile::remove(target.filePath(done));
            }
            syncFolder(folder);
            removeJournal(folder);
            throw ZipError(QStringLiteral("无法替换文件：%1\n%2").arg(ShownFileName(target.filePath(name)), why));
        }
        moved.append(name);
        reachedStep(moved.size() == 1 ? RestoreStep::FirstFileReplaced : RestoreStep::SecondFileReplaced);
    }
    syncFolder(folder);
    removeJournal(folder);
    reachedStep(RestoreStep::JournalRemoved);
}

// Why the unpacked database would not work for the restarted program, or empty.
QString databaseFault(const QString& fileName, const QByteArray& key)
{
    try {
        SqlConnection check;
        check.open(fileName, key);
        const QString integrity = check.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("数据库已损坏（%1）。").arg(integrity);
        const QStringList missing = MissingTables(check);
        if (!missing.isEmpty())
            return QStringLiteral("数据库缺少本程序需要的数据表：%1。").arg(missing.join(QStringLiteral("、")));
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// Deflate leaves an encrypted database at about its own size; a database entry
// that unpacks to more than this many times its packed size is no database of ours.
constexpr qint64 MaxDatabaseRatio = 2;
// Page 1 at any page size SQLite allows.
constexpr qint64 DatabaseHeadSize = 64 * 1024;

QString refusedDatabase(const QString& archiveName, const QString& why)
{
    return QStringLiteral("压缩文件 %1 中的数据库无法使用，未作还原。\n%2").arg(ShownFileName(archiveName), why);
}

// The readers below take files, not bytes: an entry's head goes to staging first.
void writeScratch(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw ZipError(QStringLiteral("无法写入文件：%1\n%2").arg(ShownFileName(fileName), f.errorString()));
}

// The key the restarted program will use: the restored configuration's, or
// the current one when the archive has none. The configuration's size was
// checked before.
QByteArray restoredKey(ZipExtractor& archive, const QString& staging)
{
    const int ini = archive.indexOf(QString::fromLatin1(IniFileName));
    if (ini < 0) {
        if (IniOptions->DatabaseKey.isEmpty())
            throw ZipError(QStringLiteral("配置文件中的数据库密钥（[Database] 一节的 Key）是空的，无法检查要还原的数据库。"));
        return IniOptions->DatabaseKey.toUtf8();
    }
    const QString copy = QDir(staging).filePath(QStringLiteral("key-check.ini"));
    writeScratch(copy, archive.readHead(ini, MaxRestoredConfigurationSize));
    const QString key = IniFile(copy).readString(QStringLiteral("Database"), QStringLiteral("Key"),
        QString::fromLatin1(DefaultDatabaseKey));
    QFile::remove(copy);
    if (key.isEmpty())
        throw ZipError(QStringLiteral("压缩文件 %1 中的配置文件没有数据库密钥（[Database] 一节的 Key 是空的），未作还原。")
                           .arg(ShownFileName(archive.archiveName())));
    return key.toUtf8();
}

// Before the database entry is written: its packed size must be one an
// encrypted database can have, and its first page must open with the key.
// An archive of a few megabytes would otherwise fill tmp/ with gigabytes
// before it is refused. Returns the key.
QByteArray checkDatabaseEntry(ZipExtractor& archive, const QString& archiveName, const QString& staging)
{
    const QByteArray key = restoredKey(archive, staging);
    const int index = archive.indexOf(QString::fromLatin1(DBFileName));
    const ZipEntry& entry = archive.entries().at(index);
    if (entry.size > MaxDatabaseRatio * qMax<qint64>(entry.compressedSize, 0) + DatabaseHeadSize)
        throw ZipError(refusedDatabase(archiveName,
            QStringLiteral("它压缩前 %1 字节、压缩后只有 %2 字节，加密的数据库不可能有这样的压缩比。")
                .arg(entry.size)
                .arg(entry.compressedSize)));
    const QString head = QDir(staging).filePath(QStringLiteral("head-check.db"));
    writeScratch(head, archive.readHead(index, DatabaseHeadSize));
    try {
        SqlConnection::checkFirstPage(head, key);
    } catch (const DbError& e) {
        QFile::remove(head);
        throw ZipError(refusedDatabase(archiveName, e.message()));
    }
    QFile::remove(head);
    return key;
}

} // namespace

void SetRestoreStepHook(std::function<void(int step)> hook)
{
    restoreStepHook() = std::move(hook);
}

QStringList RestoreBackupArchive(const QString& archiveName, const QString& folder)
{
    const QString db = QString::fromLatin1(DBFileName);
    const QString ini = QString::fromLatin1(IniFileName);
    // Unpacked into tmp/ first (one file system, so the moves below are
    // renames): a database the restarted program could not open must never
    // replace the one that works.
    const QString tmp = QDir(folder).filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    QTemporaryDir staging(QDir(tmp).filePath(QStringLiteral("restore-XXXXXX")));
    if (!staging.isValid())
        throw ZipError(QStringLiteral("无法创建临时文件夹：%1\n%2").arg(ShownFileName(tmp), staging.errorString()));
    QByteArray key;
    const QStringList names = SafeExtract(archiveName, staging.path(), restoredNames(), {db},
        {{ini, MaxRestoredConfigurationSize}},
        [&](ZipExtractor& archive) { key = checkDatabaseEntry(archive, archiveName, staging.path()); });
    reachedStep(RestoreStep::Unpacked);

    const QString fault = databaseFault(staging.filePath(db), key);
    if (!fault.isEmpty())
        throw ZipError(refusedDatabase(archiveName, fault));

    // The restored files take the modes of the files they replace.
    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target))
            QFile::setPermissions(staging.filePath(name), QFile::permissions(target));
    }
    swapIn(folder, staging.path(), names);
    return names;
}

void CompleteInterruptedRestore(const QString& folder)
{
    const QDir tmp(QDir(folder).filePath(QStringLiteral("tmp")));
    QFile journal(journalFile(folder));
    if (journal.open(QIODevice::ReadOnly)) {
        QStringList lines = QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        journal.close();
        const QString stagingName = lines.isEmpty() ? QString() : lines.takeFirst();
        const bool valid = stagingName.startsWith(QLatin1String("restore-")) && !stagingName.contains(QLatin1Char('/'))
            && std::all_of(lines.cbegin(), lines.cend(), [](const QString& n) { return restoredNames().contains(n); });
        if (valid) {
            // Every staged file was checked before the journal was written:
            // the swap is completed, never undone half-way.
            const QDir staged(tmp.filePath(stagingName));
            bool complete = true;
            for (const QString& name : lines) {
                if (QFileInfo::exists(staged.filePath(name)))
                    complete = renameOver(staged.filePath(name), QDir(folder).filePath(name)) && complete;
            }
            if (!complete) {
                for (const QString& name : lines) {
                    if (QFileInfo::exists(staged.filePath(oldCopyName(name))))
                        renameOver(staged.filePath(oldCopyName(name)), QDir(folder).filePath(name));
                }
            }
            syncFolder(folder);
        }
        removeJournal(folder);
    }
    QFile::remove(journalFile(folder) + QStringLiteral(".part"));
    // Unpack folders of restores that ended before their swap.
    for (const QString& name : tmp.entryList({QStringLiteral("restore-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(tmp.filePath(name)).removeRecursively();
    const QDir top(folder);
    for (const QString& name : top.entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(top.filePath(name)).removeRecursively();
}

TBackupRestore::TBackupRestore(TBackupHooks hooks)
    : m_hooks(std::move(hooks))
{
}

void TBackupRestore::showTiles(bool visible) const
{
    if (m_hooks.ShowTiles)
        m_hooks.ShowTiles(visible);
}

void TBackupRestore::setHotKeys(int active) const
{
    if (m_hooks.SetCaptureHotKeysActive)
        m_hooks.SetCaptureHotKeysActive(active);
}

bool TBackupRestore::DoBackup(const QString& fileName)
{
    const bool interactive = fileName.isEmpty();
    QString archive = fileName;
    showTiles(false);
    if (interactive) {
        archive = dialogs().saveFileName(QString(), BackupProposedName(m_hooks.Now().date()), QString::fromUtf8(BackupFilter));
        if (archive.isEmpty()) {
            showTiles(true);
            return false;
        }
        if (QFileInfo(archive).suffix().isEmpty())
            archive += QStringLiteral(".zip");
    }

    GuardErrors errors;
    // Up from the closing of the database to its reopening (a pause for every
    // query), so that the pupil never looks at an empty window; down before a message.
    std::optional<TBackupProgress> progress;
    try {
        progress.emplace(m_hooks.Progress);
        setHotKeys(0);
        if (dmMain)
            dmMain->CloseConMain();
        // Complete and closed before the database opens again: the writer
        // reads the files only when the archive is closed.
        WriteBackupArchive(archive, dbFile(), iniFile(), [&progress](double done) { progress->step(done); });
        if (interactive) {
            progress.reset();
            ShowInfo(QStringLiteral("备份完成！"));
        }
    } catch (...) {
        errors.add(std::current_exception());
    }
    errors.run([] {
        if (dmMain)
            dmMain->OpenConMain();
    });
    progress.reset();
    errors.run([this] { setHotKeys(1); });
    errors.run([this] { showTiles(true); });
    errors.rethrow();
    return true;
}

void TBackupRestore::DoRestore()
{
    showTiles(false);
    const QString safety = SafetyBackupFileName(m_hooks.Now());
    // The folder is expected to exist; make it rather than refuse the restore.
    QDir().mkpath(QFileInfo(safety).path());
    DoBackup(safety);

    const QString archive = dialogs().openFileName(QString(), QString(), QString::fromUtf8(BackupFilter));
    if (archive.isEmpty())
        return;

    try {
        setHotKeys(0);
        if (dmMain)
            dmMain->CloseConMain();
        RestoreBackupArchive(archive, AppPath);
        // What the ending run writes back must be the restored configuration,
        // pack lists included.
        IniOptions->LoadFromFile(iniFile());
        reloadPackLists();
        ShowInfo(QStringLiteral("还原完成，程序将自动重启，请稍候..."));
    } catch (...) {
        // Shown before the run ends; the restart follows in every case.
        TApplication::handleException(std::current_exception());
    }
    if (m_hooks.RequestRestart)
        m_hooks.RequestRestart();
    if (m_hooks.Terminate)
        m_hooks.Terminate();
}
