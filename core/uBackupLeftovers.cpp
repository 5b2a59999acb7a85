#include "core/uBackupLeftovers.h"

#include "platform/zip/PartialArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

// Named after its first user; note exports are listed in it too.
QString pendingFile(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("tmp/backup.pending"));
}

QStringList pendingFolders(const QString& appFolder)
{
    QFile f(pendingFile(appFolder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Bounded: the list is a few lines; anything larger is not ours.
    return QString::fromUtf8(f.read(64 * 1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writePending(const QString& appFolder, const QStringList& folders)
{
    if (folders.isEmpty()) {
        QFile::remove(pendingFile(appFolder));
        return;
    }
    QDir().mkpath(QFileInfo(pendingFile(appFolder)).path());
    QSaveFile f(pendingFile(appFolder));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(folders.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.commit();
    }
}

} // namespace

void ArchiveWriteStarted(const QString& appFolder, const QString& folder)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    RemovePartialArchives(absolute);
    QStringList folders = pendingFolders(appFolder);
    if (!folders.contains(absolute)) {
        folders.append(absolute);
        writePending(appFolder, folders);
    }
}

void ArchiveWriteEnded(const QString& appFolder, const QString& folder)
{
    QStringList folders = pendingFolders(appFolder);
    if (folders.removeAll(QFileInfo(folder).absoluteFilePath()) > 0)
        writePending(appFolder, folders);
}

void RemoveArchiveLeftovers(const QString& appFolder)
{
    for (const QString& folder : pendingFolders(appFolder)) {
        // Only absolute folders were ever written; a line of another shape is ignored.
        if (QDir::isAbsolutePath(folder))
            RemovePartialArchives(folder);
    }
    RemovePartialArchives(QDir(appFolder).filePath(QStringLiteral("tmp")));
    QFile::remove(pendingFile(appFolder));
}

TPendingArchive::TPendingArchive(const QString& appFolder, const QString& archiveName)
    : m_appFolder(appFolder)
    , m_folder(QFileInfo(archiveName).absolutePath())
{
    ArchiveWriteStarted(m_appFolder, m_folder);
}

TPendingArchive::~TPendingArchive()
{
    ArchiveWriteEnded(m_appFolder, m_folder);
}
