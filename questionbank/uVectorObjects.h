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
// Every coordinate of the format lies within plus or minus this.
inline constexpr double kVectorCoordLimit = 1e6;

// How far objects may move by (dx, dy), each at most the asked distance
// towards its sign, so that every coordinate stays within the format's limit.
QPointF KeepVectorObjectsInRange(const QList<TVectorObject>& objects, QPointF wanted);

// Whatever the editor holds is written so that DecodeVectorObjects takes it:
// coordinates beyond the limit by rounding alone (a box's far corner is its
// corner plus its size) as the limit, sizes, texts and the number of objects
// cut to what the reader accepts.
QByteArray EncodeVectorObjects(const QList<TVectorObject>& objects);
// Objects from clipboard bytes. Anything that is not a well-formed list of
// objects with values in range gives false and leaves `out` empty.
bool DecodeVectorObjects(const QByteArray& bytes, QList<TVectorObject>& out);
