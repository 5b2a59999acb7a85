/*
 * Keeps a picture as its encoded bytes and format, with the pixel size and decoded image filled in
 * lazily in shared Data. fromEncoded reads the format and header size through QImageReader. A
 * stored format keeps its bytes; any other format is decoded and re-encoded as PNG through
 * fromImage. fromStored only wraps bytes. size() and image() fill their caches on first call
 * through mutable fields, so every copy sharing the Data sees the result.
 */
#include "platform/richtext/RtPicture.h"

#include <QBuffer>
#include <QImageReader>

RtPicture RtPicture::fromEncoded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Lower-cased so the comparisons in isStoredFormat match.
    const QByteArray format = reader.format().toLower();
    const QSize size = reader.size();
    // A missing format or an empty or invalid header size gives a null picture without decoding
    // anything.
    if (format.isEmpty() || !size.isValid() || size.isEmpty())
        return {};
    if (!isStoredFormat(format))
        return fromImage(reader.read());
    RtPicture p = fromStored(bytes, format);
    // The header size is already known, so size() never reads it again.
    p.d->size = size;
    p.d->sizeRead = true;
    return p;
}

RtPicture RtPicture::fromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    RtPicture p = fromStored(bytes, "png");
    p.d->size = image.size();
    p.d->sizeRead = true;
    // The source image is kept, so image() does not decode the PNG just written.
    p.d->image = image;
    p.d->decoded = true;
    return p;
}

RtPicture RtPicture::fromStored(const QByteArray& bytes, const QByteArray& format)
{
    RtPicture p;
    p.d = std::make_shared<Data>();
    p.d->bytes = bytes;
    p.d->format = format.toLower();
    return p;
}

bool RtPicture::isStoredFormat(const QByteArray& format)
{
    return format == "png" || format == "jpeg" || format == "bmp" || format == "gif";
}

QByteArray RtPicture::bytes() const
{
    return d ? d->bytes : QByteArray();
}

QByteArray RtPicture::format() const
{
    return d ? d->format : QByteArray();
}

QSize RtPicture::size() const
{
    if (!d)
        return {};
    if (!d->sizeRead) {
        // The flag is set before reading, so unreadable bytes are tried only once and size() keeps
        // returning the invalid size.
        d->sizeRead = true;
        if (d->decoded) {
            d->size = d->image.size();
        } else {
            QBuffer buffer;
            buffer.setData(d->bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, d->format);
            d->size = reader.size();
        }
    }
    return d->size;
}

QImage RtPicture::image() const
{
    if (!d)
        return {};
    if (!d->decoded) {
        // A failed decode is cached as a null image and is not retried.
        d->decoded = true;
        // With no format given, Qt guesses it from the bytes.
        d->image = QImage::fromData(d->bytes, d->format.isEmpty() ? nullptr : d->format.constData());
    }
    return d->image;
}
