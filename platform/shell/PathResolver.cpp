/*
 * Walks the relative path one name at a time, checking each name against the folder built so far.
 */
#include "platform/shell/PathResolver.h"

#include <QDir>
#include <QFileInfo>

QString resolvePath(const QString& base, const QString& relative)
{
    QString path = base;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QStringList parts = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        QString name = part;
        // "." and ".." are kept as they are, and so is a name that already exists; otherwise the
        // first entry matching without regard to case is used. Example: "custom\a.txt" under a
        // folder named "Custom" gives "<base>/Custom/a.txt".
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(path + part)) {
            // A folder that cannot be listed gives no entries, so the name keeps its spelling.
            const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
            }
        }
        path += name;
        if (i + 1 < parts.size())
            path += QLatin1Char('/');
    }
    return path;
}
