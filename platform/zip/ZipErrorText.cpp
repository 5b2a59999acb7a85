/*
 * Maps a libzip error code to a message for the user, grouping codes that mean the same thing to
 * the user, such as read failures, write failures and encryption. ZIP_ER_OK gives an empty string.
 * Any unlisted code falls back to a damaged-archive message that carries its number.
 */
#include "platform/zip/ZipErrorText.h"

#include <zip.h>

QString ZipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_OK:
        return {};
    case ZIP_ER_NOENT:
        return QStringLiteral("文件不存在。");
    case ZIP_ER_EXISTS:
        return QStringLiteral("文件已存在。");
    // Failures to open, read and seek the archive all appear to the user as one failure to read
    // it.
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("无法读取文件。");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        return QStringLiteral("无法写入文件（磁盘已满或没有权限）。");
    case ZIP_ER_MEMORY:
        return QStringLiteral("内存不足。");
    case ZIP_ER_NOZIP:
        return QStringLiteral("这不是 ZIP 压缩文件。");
    case ZIP_ER_INCONS:
        return QStringLiteral("压缩文件的目录前后不一致（例如同一个名称出现了两次），可能已损坏。");
    case ZIP_ER_CRC:
        return QStringLiteral("数据校验失败，压缩文件已损坏。");
    case ZIP_ER_EOF:
        return QStringLiteral("压缩文件意外结束，可能不完整。");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("压缩数据已损坏。");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("不支持这种压缩方式。");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("压缩文件已加密，无法解压。");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("不支持分卷压缩文件。");
    // An unlisted code keeps its number in the text, so reports of different causes can still be
    // told apart.
    default:
        return QStringLiteral("压缩文件已损坏（错误 %1）。").arg(code);
    }
}
