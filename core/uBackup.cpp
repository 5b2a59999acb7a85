#include "core/uBackup.h"

#include "platform/ini/CommaText.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/zip/SafeExtract.h"
#include "platform/db/SqlConnection.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"
#include "core/uApplication.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uDialogs.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

} // namespace

QString BackupProposedName(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("托尔万备份");
}

QString SafetyBackupFileName(const QDateTime& time)
{
    return AppFile(QStringLiteral("tmp\\") + time.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral("备份.zip"));
}

void WriteBackupArchive(const QString& archiveName, const QString& dbFileName, const QString& iniFileName)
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
    writer.addFile(dbFileName, QString::fromLatin1(DBFileName), BackupDeflateLevel);
    writer.addFile(configuration, QString::fromLatin1(IniFileName), BackupDeflateLevel);
    // libzip reads both sources only now, while the snapshot folder still exists.
    writer.close();
}

QStringList RestoreBackupArchive(const QString& archiveName, const QString& folder)
{
    const QString db = QString::fromLatin1(DBFileName);
    const QString ini = QString::fromLatin1(IniFileName);
    // Unpacked beside the files first (one file system, so the moves below are
    // renames): a database the restarted program could not open must never
    // replace the one that works.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!staging.isValid())
        throw ZipError(QStringLiteral("无法创建临时文件夹：%1\n%2").arg(QDir::toNativeSeparators(folder), staging.errorString()));
    const QStringList names = SafeExtract(archiveName, staging.path(), {db, ini}, {db});

    // The key the restarted program will use: the restored configuration's.
    const QByteArray key = names.contains(ini)
        ? IniFile(staging.filePath(ini)).readString(QStringLiteral("Database"), QStringLiteral("Key"),
              QString::fromLatin1(DefaultDatabaseKey)).toUtf8()
        : IniOptions->DatabaseKey.toUtf8();
    try {
        SqlConnection check;
        check.open(staging.filePath(db), key);
    } catch (const DbError& e) {
        throw ZipError(QStringLiteral("压缩文件 %1 中的数据库无法打开，未作还原。\n%2")
                           .arg(QDir::toNativeSeparators(archiveName), e.message()));
    }

    for (const QString& name : names) {
        const QString target = QDir(folder).filePath(name);
        const QString staged = staging.filePath(name);
        if (QFileInfo::exists(target))
            QFile::setPermissions(staged, QFile::permissions(target));
        // rename(2) replaces the target in one step; QFile::rename would refuse.
        if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0)
            throw ZipError(QStringLiteral("无法替换文件：%1\n%2")
                               .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno))));
    }
    return names;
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
    try {
        setHotKeys(0);
        if (dmMain)
            dmMain->CloseConMain();
        // Complete and closed before the database opens again: libzip reads the
        // files only when the archive is closed.
        WriteBackupArchive(archive, dbFile(), iniFile());
        if (interactive)
            ShowInfo(QStringLiteral("备份完成！"));
    } catch (...) {
        errors.add(std::current_exception());
    }
    errors.run([] {
        if (dmMain)
            dmMain->OpenConMain();
    });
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
