#include "platform/zip/ZipWriter.h"

#include "platform/zip/ZipEntryName.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace {

QString shown(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

} // namespace

ZipWriter::ZipWriter(const QString& archiveName)
    : m_archiveName(archiveName)
{
    // A backup holds the pupil's data and the database key: a new archive is
    // readable by its owner only. libzip gives the archive it writes the mode
    // of the file it replaces, so an empty one is made first with that mode;
    // an existing archive keeps its own.
    const QByteArray path = QFile::encodeName(archiveName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        m_placeholder = true;
    }
    int code = 0;
    // libzip writes a temporary file beside the target and renames it in
    // zip_close, so a failed write never leaves a half archive under the name.
    m_zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        removePlaceholder();
        throw ZipError(QStringLiteral("无法创建压缩文件：%1\n%2").arg(shown(archiveName), ZipErrorText(code)));
    }
}

ZipWriter::~ZipWriter()
{
    if (m_zip) {
        zip_discard(m_zip);
        removePlaceholder();
    }
}

void ZipWriter::removePlaceholder()
{
    if (m_placeholder && QFileInfo(m_archiveName).size() == 0)
        QFile::remove(m_archiveName);
    m_placeholder = false;
}

void ZipWriter::fail(const QString& what)
{
    throw ZipError(what + QLatin1Char('\n') + ZipErrorText(zip_error_code_zip(zip_get_error(m_zip))));
}

void ZipWriter::addFile(const QString& sourceFile, const QString& entryName, int level)
{
    if (!m_zip)
        throw ZipError(QStringLiteral("压缩文件已关闭：%1").arg(shown(m_archiveName)));
    if (!isBareEntryName(entryName))
        throw ZipError(QStringLiteral("压缩文件中的名称无效：%1").arg(entryName));
    if (!QFileInfo(sourceFile).isFile())
        throw ZipError(QStringLiteral("找不到要压缩的文件：%1").arg(shown(sourceFile)));
    // Length 0: the whole file, read when the archive is closed.
    zip_source_t* source = zip_source_file(m_zip, QFile::encodeName(sourceFile).constData(), 0, 0);
    if (!source)
        fail(QStringLiteral("无法读取文件：%1").arg(shown(sourceFile)));
    const zip_int64_t index = zip_file_add(m_zip, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail(QStringLiteral("无法加入压缩文件：%1").arg(entryName));
    }
    // Deflate by name: the default method would fall back to storing data that
    // does not shrink, such as an encrypted database.
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
        fail(QStringLiteral("无法设置压缩方式：%1").arg(entryName));
}

void ZipWriter::close()
{
    if (!m_zip)
        return;
    if (zip_close(m_zip) != 0) {
        const QString detail = ZipErrorText(zip_error_code_zip(zip_get_error(m_zip)));
        zip_discard(m_zip);
        m_zip = nullptr;
        removePlaceholder();
        throw ZipError(QStringLiteral("无法写入压缩文件：%1\n%2").arg(shown(m_archiveName), detail));
    }
    m_zip = nullptr;
}
