#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>

// A picture as a document keeps it: the encoded bytes exactly as they came
// (a PNG stays byte for byte, a JPEG is never recompressed) and, decoded on
// first use and then kept, the image to show. Copies share the data.
class RtPicture {
public:
    RtPicture() = default;
    // Checks the header only; a null picture when Qt cannot read the bytes as
    // an image. Formats a document does not store are converted to PNG.
    static RtPicture fromEncoded(const QByteArray& bytes);
    // Encodes the image as PNG.
    static RtPicture fromImage(const QImage& image);
    // Bytes whose format is already known (read back from a blob); not checked.
    static RtPicture fromStored(const QByteArray& bytes, const QByteArray& format);
    // The formats documents keep as they came: raster formats whose size is in
    // their header ("png", "jpeg", "bmp", "gif"). Other readers (vector and
    // container formats) are never run on stored bytes.
    static bool isStoredFormat(const QByteArray& format);

    bool isNull() const { return !d; }
    QByteArray bytes() const;
    // Lower-case format name as Qt's image readers spell it: "png", "jpeg", ...
    QByteArray format() const;
    // Pixel size read from the header; invalid when the bytes are unreadable.
    QSize size() const;
    // The decoded image; null when the bytes cannot be decoded.
    QImage image() const;

private:
    struct Data {
        QByteArray bytes;
        QByteArray format;
        mutable QSize size;
        mutable bool sizeRead = false;
        mutable QImage image;
        mutable bool decoded = false;
    };
    std::shared_ptr<Data> d;
};
