#include "platform/shell/Shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// How long xdg-open has to say that nothing on this desktop opens the target;
// a program it starts in the foreground is still running then, which counts
// as opened.
constexpr int RefusalWaitMs = 1500;

// Opens a URL with the desktop's program for it. Through xdg-open where it is
// installed, because Qt reports success as soon as xdg-open has started, even
// when xdg-open then finds no program for the file.
bool openWithDesktop(const QUrl& url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);
    // Never destroyed while running: destroying a QProcess kills what xdg-open started.
    auto* process = new QProcess;
    process->setProgram(xdgOpen);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(3000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(RefusalWaitMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

class DesktopShell : public Shell {
public:
    bool open(const QString& target) override
    {
        if (!isOpenable(target))
            return false;
        const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()) : QUrl(target);
        return openWithDesktop(url);
    }

    bool showInFileManager(const QString& fileName) override
    {
        const QFileInfo info(fileName);
        const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString();
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        call << QStringList{uri} << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        return openWithDesktop(QUrl::fromLocalFile(info.absolutePath()));
    }

    bool startProgram(const QString& program) override
    {
        return QProcess::startDetached(program, {});
    }
};

Shell* g_shell = nullptr;

} // namespace

bool Shell::isOpenable(const QString& target)
{
    const QUrl url(target.trimmed());
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid() && !url.host().isEmpty())
        return true;
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
    return !target.isEmpty() && QFileInfo(target).isAbsolute() && QFileInfo(target).isFile();
}

Shell& shell()
{
    static DesktopShell desktop;
    return g_shell ? *g_shell : desktop;
}

void setShell(Shell* s)
{
    g_shell = s;
}
