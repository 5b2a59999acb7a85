#pragma once

// What the IBus address fuzz target asks of every bus file, and what the tests
// ask of every file it kept: the file reads without harm, and an address found
// is one trimmed line that the file holds after "IBUS_ADDRESS=".

#include "platform/shell/IBusSwitch.h"

#include <QByteArray>
#include <QString>

inline bool IBusAddressIsOneLineOfTheFile(const QString& fileName, const QByteArray& bytes)
{
    const QString address = IBusAddressInFile(fileName);
    if (address.isEmpty())
        return true;
    return !address.contains(QLatin1Char('\n')) && address == address.trimmed()
        && QString::fromUtf8(bytes).contains(QStringLiteral("IBUS_ADDRESS=") + address);
}
