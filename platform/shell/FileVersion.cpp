#include "platform/shell/FileVersion.h"

#include <QByteArrayView>
#include <QFile>

namespace {

// The first non-empty value of at most 64 bytes behind a marker in data.
QString firstValue(QByteArrayView data)
{
    const QByteArrayView marker(ProductVersionMarker);
    for (qsizetype at = data.indexOf(marker); at >= 0; at = data.indexOf(marker, at + marker.size())) {
        const qsizetype start = at + marker.size();
        qsizetype end = data.indexOf('\0', start);
        if (end < 0)
            end = data.size();
        const QByteArrayView value = data.sliced(start, end - start);
        if (!value.isEmpty() && value.size() <= 64)
            return QString::fromLatin1(value);
    }
    return {};
}

} // namespace

QString readProductVersion(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Mapped rather than read: the program reads its own file at start-up,
    // and the marker lies megabytes in.
    const qint64 size = file.size();
    if (const uchar* data = size > 0 ? file.map(0, size) : nullptr)
        return firstValue(QByteArrayView(reinterpret_cast<const char*>(data), size));
    return firstValue(file.readAll());
}
