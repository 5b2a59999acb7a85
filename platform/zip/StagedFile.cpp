#include "platform/zip/StagedFile.h"

#include "platform/error/ShownFileName.h"
#include "platform/error/SystemErrorText.h"
#include "platform/zip/ZipError.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

StagedFile::StagedFile(const QString& targetFile)
    : m_target(targetFile)
    , m_file(targetFile + QStringLiteral(".XXXXXX"))
{
    // The same folder as the target, so that the final rename stays on one file system.
    if (!m_file.open())
        throw ZipError(QStringLiteral("无法创建临时文件：%1\n%2").arg(ShownFileName(targetFile), m_file.errorString()));
}

StagedFile::~StagedFile()
{
    if (!m_committed)
        m_file.remove();
}

void StagedFile::write(const char* data, qint64 size)
{
    if (m_file.write(data, size) != size)
        throw ZipError(QStringLiteral("无法写入文件：%1\n%2").arg(ShownFileName(m_file.fileName()), m_file.errorString()));
}

void StagedFile::finish()
{
    if (m_finished)
        return;
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
        throw ZipError(QStringLiteral("无法写入文件：%1\n%2").arg(ShownFileName(m_file.fileName()), m_file.errorString()));
    m_file.close();
    m_finished = true;
}

void StagedFile::commit()
{
    finish();
    const QFileInfo target(m_target);
    // The new file takes the old one's mode; a file that did not exist is the
    // owner's only.
    const QFileDevice::Permissions permissions = target.exists()
        ? QFile::permissions(m_target)
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    m_file.setPermissions(permissions);
    // rename(2) replaces the target atomically; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw ZipError(QStringLiteral("无法替换文件：%1\n%2").arg(ShownFileName(m_target), SystemErrorText(errno)));
    m_committed = true;
    m_file.setAutoRemove(false);
}
