#pragma once

#include "platform/error/ShownFileName.h"

#include <QFileInfo>
#include <QString>

// Why a file cannot be read or written, in the words the program shows, with
// the file's full name: what the system's own (English) error text says less
// plainly.

inline QString FileReadProblem(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString why = !info.exists() ? QStringLiteral("文件不存在")
        : info.isDir()                 ? QStringLiteral("这是一个文件夹")
        : !info.isReadable()           ? QStringLiteral("没有读取权限")
                                       : QStringLiteral("无法读取");
    return QStringLiteral("“%1”%2").arg(ShownFileName(info.absoluteFilePath()), why);
}

inline QString FileWriteProblem(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QFileInfo folder(info.absolutePath());
    const QString why = !folder.isDir()  ? QStringLiteral("所在的文件夹不存在")
        : info.isDir()                   ? QStringLiteral("是一个文件夹")
        : !folder.isWritable()           ? QStringLiteral("所在的文件夹没有写入权限")
        : info.exists() && !info.isWritable() ? QStringLiteral("是只读文件")
                                         : QStringLiteral("无法写入（磁盘可能已满）");
    return QStringLiteral("“%1”%2").arg(ShownFileName(info.absoluteFilePath()), why);
}
