#include "platform/shell/FileVersion.h"

#include <QFile>

#include <string_view>

namespace {

// The first non-empty value of at most 64 bytes behind a marker in data.
// std::string_view's search, not QByteArrayView's: it scans the megabytes
// before the marker several times faster.
QString firstValue(std::string_view data)
{
    const std::string_view marker(ProductVersionMarker);
    for (size_t at = data.find(marker); at != std::string_view::npos; at = data.find(marker, at + marker.size())) {
        const size_t start = at + marker.size();
        const size_t end = std::min(data.find('\0', start), data.size());
        const std::string_view value = data.substr(start, end - start);
        if (!value.empty() && value.size() <= 64)
            return QString::fromLatin1(value.data(), qsizetype(value.size()));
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
        return firstValue(std::string_view(reinterpret_cast<const char*>(data), size_t(size)));
    const QByteArray all = file.readAll();
    return firstValue(std::string_view(all.constData(), size_t(all.size())));
}
