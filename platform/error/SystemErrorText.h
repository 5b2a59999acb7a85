#pragma once

#include <QString>

#include <cerrno>

// A system error number (errno) in the program's words: the system's own
// texts (strerror) are English.
inline QString SystemErrorText(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满。");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有写入权限。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在。");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹。");
    case EFBIG:
        return QStringLiteral("文件超出了系统允许的大小。");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多。");
    case EIO:
        return QStringLiteral("磁盘读写出错。");
    default:
        return QStringLiteral("系统错误 %1。").arg(code);
    }
}
