#include "platform/shell/FileVersion.h"

#include <QFile>

QString readProductVersion(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray marker(ProductVersionMarker);
    // Read in chunks that overlap by the marker's length, so a marker on a chunk
    // border is still found.
    constexpr qint64 Chunk = 1 << 20;
    QByteArray carry;
    while (!file.atEnd()) {
        QByteArray data = carry + file.read(Chunk);
        int at = data.indexOf(marker);
        while (at >= 0) {
            int start = at + int(marker.size());
            int end = data.indexOf('\0', start);
            if (end < 0 && !file.atEnd())
                break; // the value runs past this chunk: read on
            if (end < 0)
                end = int(data.size());
            const QByteArray value = data.mid(start, end - start);
            if (!value.isEmpty() && value.size() <= 64)
                return QString::fromLatin1(value);
            at = data.indexOf(marker, start);
        }
        carry = data.right(marker.size() + 64);
    }
    return {};
}
