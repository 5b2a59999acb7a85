#include "platform/zip/PartialArchive.h"

#include "platform/error/ShownFileName.h"
#include "platform/error/SystemErrorText.h"
#include "platform/zip/ZipError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char PartialInfix[] = ".partial-";

} // namespace

QString CreatePartialArchive(const QString& archiveName, int* fd)
{
    QByteArray pattern = QFile::encodeName(archiveName) + PartialInfix + "XXXXXX";
    // mkostemp makes the file 0600 whatever the umask.
    *fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (*fd < 0)
        throw ZipError(QStringLiteral("无法创建压缩文件：%1\n%2")
                           .arg(ShownFileName(archiveName), SystemErrorText(errno)));
    return QFile::decodeName(pattern);
}

bool IsPartialArchiveName(const QString& fileName)
{
    // Ours, and libzip's temporary file written beside ours.
    static const QRegularExpression shape(QStringLiteral("^.+\\.partial-[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    return shape.match(fileName).hasMatch();
}

int RemovePartialArchives(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsPartialArchiveName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}
