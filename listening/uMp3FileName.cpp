/*
 * Asks for a save file name through the dialogs service and adds ".mp3" when the name has no
 * suffix.
 */
#include "listening/uMp3FileName.h"

#include "core/uDialogs.h"

#include <QFileInfo>

QString AskMp3FileName(const QString& offered, const QString& filter)
{
    QString fileName = dialogs().saveFileName(QString(), offered, filter);
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".mp3");
    return fileName;
}
