#pragma once

#include <QString>

// Asks where an MP3 file goes, offering fileName, with the file-type filter
// given; empty when cancelled. A name typed without an extension gets ".mp3".
QString AskMp3FileName(const QString& fileName = QString(), const QString& filter = QStringLiteral("Mp3文件 (*.mp3)"));
