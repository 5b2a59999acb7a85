/*
 * Creates a new, uniquely named partial file beside an archive with mkostemp. It returns the
 * file's name and leaves it open for writing in *fd.
 */
#include "platform/zip/PartialArchive.h"

#include "platform/error/ShownFileName.h"
#include "platform/error/SystemErrorText.h"
#include "platform/zip/ZipError.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>

namespace {

constexpr char PartialInfix[] = ".partial-";

} // namespace

QString CreatePartialArchive(const QString& archiveName, int* fd)
{
    // mkostemp overwrites the trailing XXXXXX of this buffer in place, so afterwards the buffer
    // holds the created file's name, which is why the same buffer is decoded and returned.
    QByteArray pattern = QFile::encodeName(archiveName) + PartialInfix + "XXXXXX";
    // mkostemp makes the file 0600 whatever the umask.
    *fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (*fd < 0)
        throw ZipError(QStringLiteral("无法创建压缩文件：%1\n%2")
                           .arg(ShownFileName(archiveName), SystemErrorText(errno)));
    return QFile::decodeName(pattern);
}
