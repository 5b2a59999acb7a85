#pragma once

// What the configuration fuzz target asks of every input, and what the tests
// ask of every input it kept: any file reads without harm, and a key written
// into it is the one read back after the file was written.

#include "platform/ini/IniFile.h"

#include <QString>

inline bool IniWrittenKeyReadsBack(const QString& fileName)
{
    {
        IniFile ini(fileName);
        ini.readString(QStringLiteral("Database"), QStringLiteral("Key"), QStringLiteral("x"));
        ini.readInteger(QStringLiteral("System"), QStringLiteral("Width"), 1);
        ini.readBool(QStringLiteral("System"), QStringLiteral("LeftHand"), false);
        ini.writeString(QStringLiteral("Note"), QStringLiteral("Pack"), QStringLiteral("初二上\n导入"));
        ini.updateFile();
    }
    const IniFile again(fileName);
    return again.readString(QStringLiteral("Note"), QStringLiteral("Pack"), QString()) == QStringLiteral("初二上 导入");
}
