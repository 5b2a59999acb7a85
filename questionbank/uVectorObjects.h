#pragma once

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

// A vector object floating above a picture until the picture is flattened.
enum class TVectorKind { Line, Box, Text };

struct TVectorObject {
    int handle = 0;
    TVectorKind kind = TVectorKind::Line;
    QLineF line;          // Line
    QRectF rect;          // Box and Text
    QColor pen;           // invalid: no outline
    int penWidth = 1;
    QColor fill;          // invalid: no fill
    QString text;         // Text
    QString fontFamily;   // Text
    int fontSize = 12;    // Text, pixels
    bool bold = false;    // Text

    QRectF bounds() const;
    void translate(qreal dx, qreal dy);
    bool operator==(const TVectorObject&) const = default;
};

// The private clipboard format of vector objects.
inline constexpr char kVectorObjectsMime[] = "application/x-tolvarn-vector-objects";

QByteArray EncodeVectorObjects(const QList<TVectorObject>& objects);
// Objects from clipboard bytes. Anything that is not a well-formed list of
// objects with values in range gives false and leaves `out` empty.
bool DecodeVectorObjects(const QByteArray& bytes, QList<TVectorObject>& out);
