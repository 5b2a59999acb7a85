#include "core/uBackupLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One partial file under way: who writes it (a process and when it started,
// since process numbers come round again) and which file it is, so that
// another file given its name later is never taken for it.
struct Pending {
    qint64 pid = 0;
    quint64 started = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QString file; // absolute

    QString line() const
    {
        return QStringLiteral("%1 %2 %3 %4 %5").arg(pid).arg(started).arg(device).arg(inode).arg(file);
    }
};

// When a process started, in clock ticks after boot; 0 when there is no such process.
quint64 processStarted(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The name in parentheses may hold blanks: fields are counted after it,
    // from the third (the state) on; the start time is the 22nd.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

// Named after its first user; note exports are listed in it too.
QString pendingFile(const QString& appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral("tmp/backup.pending"));
}

QList<Pending> readPending(const QString& appFolder)
{
    QFile f(pendingFile(appFolder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Pending> list;
    // Bounded: the list is a few lines; anything larger is not ours.
    for (const QString& line : QString::fromUtf8(f.read(64 * 1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        Pending p;
        bool ok[4] = {};
        p.pid = line.section(QLatin1Char(' '), 0, 0).toLongLong(&ok[0]);
        p.started = line.section(QLatin1Char(' '), 1, 1).toULongLong(&ok[1]);
        p.device = line.section(QLatin1Char(' '), 2, 2).toULongLong(&ok[2]);
        p.inode = line.section(QLatin1Char(' '), 3, 3).toULongLong(&ok[3]);
        p.file = line.section(QLatin1Char(' '), 4);
        // A line of another shape (an older list named folders) is dropped.
        if (ok[0] && ok[1] && ok[2] && ok[3] && p.pid > 0 && QDir::isAbsolutePath(p.file))
            list.append(p);
    }
    return list;
}

void writePending(const QString& appFolder, const QList<Pending>& list)
{
    if (list.isEmpty()) {
        QFile::remove(pendingFile(appFolder));
        return;
    }
    QDir().mkpath(QFileInfo(pendingFile(appFolder)).path());
    QString text;
    for (const Pending& p : list)
        text += p.line() + QLatin1Char('\n');
    QSaveFile f(pendingFile(appFolder));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text.toUtf8());
        f.commit();
    }
}

bool running(const Pending& p)
{
    return p.started != 0 && processStarted(p.pid) == p.started;
}

// The listed file, if it is still the very file that was listed.
void removeListed(const Pending& p)
{
    const QByteArray path = QFile::encodeName(p.file);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()
        && quint64(st.st_dev) == p.device && quint64(st.st_ino) == p.inode)
        ::unlink(path.constData());
}

// Removes the listed files of ended runs; keeps the lines of running ones.
QList<Pending> removeEnded(const QList<Pending>& list)
{
    QList<Pending> kept;
    for (const Pending& p : list) {
        if (running(p))
            kept.append(p);
        else
            removeListed(p);
    }
    return kept;
}

} // namespace

void ArchiveWriteStarted(const QString& appFolder, const QString& partialFile)
{
    QList<Pending> list = removeEnded(readPending(appFolder));
    struct stat st {};
    if (::lstat(QFile::encodeName(partialFile).constData(), &st) == 0)
        list.append(Pending {qint64(::getpid()), processStarted(::getpid()), quint64(st.st_dev), quint64(st.st_ino),
            QFileInfo(partialFile).absoluteFilePath()});
    writePending(appFolder, list);
}

void ArchiveWriteEnded(const QString& appFolder, const QString& partialFile)
{
    const QString file = QFileInfo(partialFile).absoluteFilePath();
    QList<Pending> list = readPending(appFolder);
    const qsizetype before = list.size();
    list.removeIf([&](const Pending& p) { return p.pid == qint64(::getpid()) && p.file == file; });
    if (list.size() != before)
        writePending(appFolder, list);
}

void RemoveArchiveLeftovers(const QString& appFolder)
{
    writePending(appFolder, removeEnded(readPending(appFolder)));
}

TPendingArchive::TPendingArchive(const QString& appFolder, const QString& partialFile)
    : m_appFolder(appFolder)
    , m_partialFile(partialFile)
{
    if (!m_appFolder.isEmpty())
        ArchiveWriteStarted(m_appFolder, m_partialFile);
}

TPendingArchive::~TPendingArchive()
{
    if (!m_appFolder.isEmpty())
        ArchiveWriteEnded(m_appFolder, m_partialFile);
}
