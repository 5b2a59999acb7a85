#include "platform/shell/Shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

class DesktopShell : public Shell {
public:
    bool open(const QString& target) override
    {
        if (!isOpenable(target))
            return false;
        const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()) : QUrl(target);
        return QDesktopServices::openUrl(url);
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
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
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
