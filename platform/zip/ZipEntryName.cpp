/*
 * Decides whether an entry name is a single file name that cannot leave its extraction folder or
 * carry control characters.
 */
#include "platform/zip/ZipEntryName.h"

bool isBareEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}
