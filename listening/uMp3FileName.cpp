#include "listening/uMp3FileName.h"

#include "core/uDialogs.h"

#include <QFileInfo>

QString AskMp3FileName()
{
    QString fileName = dialogs().saveFileName(QString(), QString(), QStringLiteral("Mp3文件 (*.mp3)"));
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".mp3");
    return fileName;
}
