#pragma once

// What the IBus address fuzz target asks of every bus file, and what the tests
// ask of every file it kept: the file reads without harm, and an address found
// is one trimmed line that the file holds after "IBUS_ADDRESS=" and blanks.

#include "platform/shell/IBusSwitch.h"

#include <QByteArray>
#include <QString>

inline bool IBusAddressIsOneLineOfTheFile(const QString& fileName, const QByteArray& bytes)
{
    const QString address = IBusAddressInFile(fileName);
    if (address.isEmpty())
        return true;
    if (address.contains(QLatin1Char('\n')) || address != address.trimmed())
        return false;
    // Blanks may stand between the key and the address.
    const QString text = QString::fromUtf8(bytes);
    const QLatin1String key("IBUS_ADDRESS=");
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        qsizetype from = at + key.size();
        while (from < text.size() && text.at(from).isSpace() && text.at(from) != QLatin1Char('\n'))
            ++from;
        if (QStringView(text).mid(from).startsWith(address))
            return true;
    }
    return false;
}
