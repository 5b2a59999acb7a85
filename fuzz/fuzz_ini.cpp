// Feeds arbitrary bytes to the configuration reader as a file, reads keys of
// every kind and writes the result back: a configuration restored from an
// archive or edited by hand is outside input.
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = folder->filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    IniFile ini(file);
    ini.readString(QStringLiteral("Database"), QStringLiteral("Key"), QStringLiteral("x"));
    ini.readInteger(QStringLiteral("System"), QStringLiteral("Width"), 1);
    ini.readBool(QStringLiteral("System"), QStringLiteral("LeftHand"), false);
    ini.writeString(QStringLiteral("Note"), QStringLiteral("Pack"), QStringLiteral("初二上\n导入"));
    ini.updateFile();
    IniFile again(file);
    if (again.readString(QStringLiteral("Note"), QStringLiteral("Pack"), QString()) != QStringLiteral("初二上 导入"))
        __builtin_trap();
    return 0;
}
