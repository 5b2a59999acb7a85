#include "platform/zip/SafeExtract.h"

#include "platform/zip/StagedFile.h"
#include "platform/zip/ZipEntryName.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipExtractor.h"

#include <QDir>
#include <memory>
#include <vector>

QStringList SafeExtract(const QString& archiveName, const QString& folder, const QStringList& allowedNames,
    const QStringList& requiredNames)
{
    const QString archive = QDir::toNativeSeparators(archiveName);
    ZipExtractor extractor(archiveName);
    QList<int> seen;
    for (int i = 0; i < extractor.entries().size(); ++i) {
        const ZipEntry& entry = extractor.entries().at(i);
        const int allowed = allowedNames.indexOf(entry.name);
        if (allowed < 0 || !isBareEntryName(entry.name) || entry.rawName != allowedNames.at(allowed).toUtf8())
            throw ZipError(QStringLiteral("压缩文件 %1 中含有不应有的内容：%2").arg(archive, entry.name));
        if (entry.special)
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 不是普通文件。").arg(archive, entry.name));
        if (entry.encrypted)
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 已加密，无法解压。").arg(archive, entry.name));
        if (seen.contains(allowed))
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 出现了不止一次。").arg(archive, entry.name));
        seen.append(allowed);
    }
    for (const QString& name : requiredNames) {
        if (extractor.indexOf(name) < 0)
            throw ZipError(QStringLiteral("压缩文件 %1 中没有 %2。").arg(archive, name));
    }

    const QDir target(folder);
    std::vector<std::unique_ptr<StagedFile>> staged;
    QStringList restored;
    for (const QString& name : allowedNames) {
        const int index = extractor.indexOf(name);
        if (index < 0)
            continue;
        staged.push_back(extractor.extract(index, target.filePath(name)));
        restored.append(name);
    }
    for (auto& file : staged)
        file->commit();
    return restored;
}
