/*
 * Restores files from an archive in separate passes, none of which writes anything until all
 * checks are done. The first pass checks every wanted entry's name, type, encryption and
 * uniqueness, then the required names are looked up, then the declared sizes are checked against
 * per-name limits and the free space of the folder's disk. Only after those checks and the
 * optional beforeWrite callback is each allowed entry staged to a temporary file through
 * ZipExtractor::extract. All staged files are then committed in allowedNames order, and a throw
 * before that destroys them, removing their temporaries.
 */
#include "platform/zip/SafeExtract.h"

#include "platform/error/ShownFileName.h"

#include "platform/zip/StagedFile.h"
#include "platform/zip/ZipEntryName.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipExtractor.h"

#include <QDir>
#include <QLocale>
#include <QStorageInfo>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A size as the pupil reads it, with the exact count of bytes: declared sizes
// reach 2^64 - 1, beyond what QLocale formats.
QString shownSize(quint64 bytes)
{
    // formattedDataSize takes a qint64, so a size above 2^63 - 1 is shown in EiB (2^60 bytes)
    // computed in double; for example, 2^64 - 1 shows as 16.00 EiB.
    const QString rounded = bytes <= quint64(std::numeric_limits<qint64>::max())
        ? QLocale::system().formattedDataSize(qint64(bytes))
        : QStringLiteral("%1 EiB").arg(QLocale::system().toString(double(bytes) / double(1ULL << 60), 'f', 2));
    return QStringLiteral("%1，%2 字节").arg(rounded, QLocale::system().toString(bytes));
}

} // namespace

QStringList SafeExtract(const QString& archiveName, const QString& folder, const QStringList& allowedNames,
    const QStringList& requiredNames, const QHash<QString, qint64>& maxSizes,
    const std::function<void(ZipExtractor& archive)>& beforeWrite, UnknownEntries unknown)
{
    const QString archive = ShownFileName(archiveName);
    ZipExtractor extractor(archiveName);
    QList<int> seen;
    // Whether the entry is one to restore; one to pass over is never read.
    const auto wanted = [&](const ZipEntry& entry) {
        // With Refuse every entry is wanted. With PassOver only an ordinary entry with a bare name
        // outside allowedNames is skipped, so paths, folders, links and allowed names still reach
        // the checks below.
        return unknown == UnknownEntries::Refuse || allowedNames.contains(entry.name) || !isBareEntryName(entry.name)
            || entry.special;
    };
    for (int i = 0; i < extractor.entries().size(); ++i) {
        const ZipEntry& entry = extractor.entries().at(i);
        if (!wanted(entry))
            continue;
        const int allowed = allowedNames.indexOf(entry.name);
        // The stored bytes must equal the allowed name's UTF-8 exactly, so the check rests on what
        // the archive holds and not on how it decodes.
        if (allowed < 0 || !isBareEntryName(entry.name) || entry.rawName != allowedNames.at(allowed).toUtf8())
            throw ZipError(QStringLiteral("压缩文件 %1 中含有不应有的内容：%2").arg(archive, entry.name));
        if (entry.special)
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 不是普通文件。").arg(archive, entry.name));
        if (entry.encrypted)
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 已加密，无法解压。").arg(archive, entry.name));
        // seen holds indices into allowedNames, so a second entry under the same allowed name is
        // refused, because only one could be restored.
        if (seen.contains(allowed))
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 出现了不止一次。").arg(archive, entry.name));
        seen.append(allowed);
    }
    for (const QString& name : requiredNames) {
        if (extractor.indexOf(name) < 0)
            throw ZipError(QStringLiteral("压缩文件 %1 中没有 %2。").arg(archive, name));
    }

    // Declared sizes are checked before a byte is written: an archive of a few
    // megabytes can declare gigabytes, or more than any integer of ours holds.
    quint64 needed = 0;
    bool overflow = false;
    for (const ZipEntry& entry : extractor.entries()) {
        if (!wanted(entry))
            continue;
        const qint64 limit = maxSizes.value(entry.name, -1);
        if (!entry.sizeKnown)
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 没有注明大小，不是本程序的文件。").arg(archive, entry.name));
        // entry.size is -1 when declaredSize exceeds 2^63 - 1, so such an entry is refused even
        // without a limit; a limit of -1 (name absent from maxSizes) means no limit.
        if (entry.size < 0 || (limit >= 0 && entry.size > limit))
            throw ZipError(QStringLiteral("压缩文件 %1 中的 %2 过大（%3），不是本程序的文件。")
                               .arg(archive, entry.name, shownSize(entry.declaredSize)));
        // overflow stays true once set, even if the wrapped sum later looks small; for example,
        // three entries each declaring 2^63 - 1 exceed 2^64 - 1 and refuse the archive.
        overflow = __builtin_add_overflow(needed, entry.declaredSize, &needed) || overflow;
    }
    const QStorageInfo storage(folder);
    const qint64 available = storage.bytesAvailable();
    // The free-space comparison is skipped when QStorageInfo cannot tell (invalid, or a negative
    // available count), but an overflowed sum refuses the archive regardless.
    if (overflow || (storage.isValid() && available >= 0 && needed > quint64(available)))
        throw ZipError(QStringLiteral("磁盘空间不足：解压 %1 需要 %2，%3 所在的磁盘只剩 %4。")
                           .arg(archive,
                               overflow ? QStringLiteral("超过 %1").arg(shownSize(std::numeric_limits<quint64>::max()))
                                        : shownSize(needed),
                               ShownFileName(folder), QLocale::system().formattedDataSize(available)));
    if (beforeWrite)
        beforeWrite(extractor);

    const QDir target(folder);
    std::vector<std::unique_ptr<StagedFile>> staged;
    QStringList restored;
    // Required names missing from the archive were refused above; other allowed names that are
    // absent are skipped and left out of the returned list.
    for (const QString& name : allowedNames) {
        const int index = extractor.indexOf(name);
        if (index < 0)
            continue;
        staged.push_back(extractor.extract(index, target.filePath(name), maxSizes.value(name, -1)));
        restored.append(name);
    }
    // Committing starts only after every extract has succeeded, so a damaged later entry leaves
    // every target untouched.
    for (auto& file : staged)
        file->commit();
    return restored;
}
