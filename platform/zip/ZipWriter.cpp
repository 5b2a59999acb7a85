#include "platform/zip/ZipWriter.h"

#include "platform/zip/ZipEntryName.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipErrorText.h"
#include "platform/zip/PartialArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    , m_partial(CreatePartialArchive(archiveName))
{
    int code = 0;
    // libzip gives what it writes the mode of the file it replaces: the
    // partial file's 0600.
    m_zip = zip_open(QFile::encodeName(m_partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        removePartial();
        throw ZipError(QStringLiteral("无法创建压缩文件：%1\n%2").arg(shown(archiveName), ZipErrorText(code)));
    }
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
    removePartial();
}

void ZipWriter::removePartial()
{
    if (!m_partial.isEmpty())
        QFile::remove(m_partial);
    m_partial.clear();
}

void ZipWriter::setProgress(std::function<void(double done)> progress)
{
    m_progress = std::move(progress);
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
    if (m_progress) {
        zip_register_progress_callback_with_state(
            m_zip, 0.01,
            [](zip_t*, double done, void* self) {
                auto* writer = static_cast<ZipWriter*>(self);
                if (writer->m_progress)
                    writer->m_progress(done);
            },
            nullptr, this);
    }
    if (zip_close(m_zip) != 0) {
        const QString detail = ZipErrorText(zip_error_code_zip(zip_get_error(m_zip)));
        zip_discard(m_zip);
        m_zip = nullptr;
        removePartial();
        throw ZipError(QStringLiteral("无法写入压缩文件：%1\n%2").arg(shown(m_archiveName), detail));
    }
    m_zip = nullptr;
    const QByteArray partial = QFile::encodeName(m_partial);
    const QByteArray target = QFile::encodeName(m_archiveName);
    // An archive replaced keeps the mode its owner gave it.
    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::chmod(partial.constData(), old.st_mode & 07777);
    // On the disk before its name is: a crash after the rename must not leave an empty archive.
    const int fd = ::open(partial.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced || std::rename(partial.constData(), target.constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        removePartial();
        throw ZipError(QStringLiteral("无法写入压缩文件：%1\n%2").arg(shown(m_archiveName), why));
    }
    m_partial.clear();
    const int dirFd = ::open(QFile::encodeName(QFileInfo(m_archiveName).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}
