/*
 * Turns lists of vector objects into a compact JSON document with an "objects" array and back, and
 * works out how far a group of them may move. The writer clamps or cuts every value to the limits
 * the reader checks. The reader refuses the whole input at the first malformed or out-of-range
 * object. A box or text stores its rect's top-left and bottom-right corners in the same x1..y2
 * keys that a line uses for its end points. The handle field is neither written nor read.
 */
#include "questionbank/uVectorObjects.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Limits shared by both directions: the writer cuts or clamps to them, and the reader refuses
// anything beyond them.
constexpr int kMaxObjects = 1000;
constexpr int kMaxText = 20000;
constexpr int kMaxSize = 2000;
constexpr int kMaxFontName = 200;

const char* kindName(TVectorKind k)
{
    switch (k) {
    case TVectorKind::Line: return "line";
    case TVectorKind::Box: return "box";
    case TVectorKind::Text: return "text";
    }
    return "line";
}

// Pulls a coordinate back to the format's limit, e.g. 1000000.4 becomes 1000000, so that readCoord
// accepts it.
double inRange(double v) { return std::clamp(v, -kVectorCoordLimit, kVectorCoordLimit); }

// An invalid colour is written as an empty text, which readColour turns back into an invalid
// colour; HexRgb gives the seven-character "#rrggbb" form that readColour requires.
QString colourName(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); }

bool readCoord(const QJsonObject& o, const char* key, double& v)
{
    const QJsonValue j = o.value(QLatin1String(key));
    if (!j.isDouble())
        return false;
    v = j.toDouble();
    return std::isfinite(v) && std::abs(v) <= kVectorCoordLimit;
}

// Only whole numbers within lo..hi pass: 2.5, 0 or a string given as penWidth all fail, and v then
// keeps its old value.
bool readInt(const QJsonObject& o, const char* key, int lo, int hi, int& v)
{
    const QJsonValue j = o.value(QLatin1String(key));
    if (!j.isDouble())
        return false;
    const double d = j.toDouble();
    if (!std::isfinite(d) || d < lo || d > hi || d != std::floor(d))
        return false;
    v = int(d);
    return true;
}

bool readColour(const QJsonObject& o, const char* key, QColor& c)
{
    const QJsonValue j = o.value(QLatin1String(key));
    if (!j.isString())
        return false;
    const QString s = j.toString();
    if (s.isEmpty()) {
        c = QColor();
        return true;
    }
    // Only the "#rrggbb" form is taken; shorter or named forms such as "#f00" are refused even
    // though QColor could parse them.
    if (s.size() != 7 || s[0] != u'#')
        return false;
    c = QColor::fromString(s);
    return c.isValid();
}

// Fills v field by field and stops at the first missing or bad value, so on false v may be half
// filled; the caller then drops it.
bool readObject(const QJsonObject& o, TVectorObject& v)
{
    const QString kind = o.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("line"))
        v.kind = TVectorKind::Line;
    else if (kind == QLatin1String("box"))
        v.kind = TVectorKind::Box;
    else if (kind == QLatin1String("text"))
        v.kind = TVectorKind::Text;
    else
        return false;
    double a, b, c, d;
    if (!readCoord(o, "x1", a) || !readCoord(o, "y1", b) || !readCoord(o, "x2", c) || !readCoord(o, "y2", d))
        return false;
    if (v.kind == TVectorKind::Line)
        v.line = QLineF(a, b, c, d);
    else
        v.rect = QRectF(QPointF(a, b), QPointF(c, d)).normalized();
    if (!readColour(o, "pen", v.pen) || !readColour(o, "fill", v.fill) || !readInt(o, "penWidth", 1, kMaxSize, v.penWidth))
        return false;
    if (v.kind == TVectorKind::Text) {
        const QJsonValue t = o.value(QLatin1String("text")), f = o.value(QLatin1String("font"));
        if (!t.isString() || !f.isString() || t.toString().size() > kMaxText || f.toString().size() > kMaxFontName)
            return false;
        v.text = t.toString();
        v.fontFamily = f.toString();
        if (!readInt(o, "fontSize", 1, kMaxSize, v.fontSize))
            return false;
        v.bold = o.value(QLatin1String("bold")).toBool();
    }
    return true;
}

} // namespace

// A line's box is widened by half its pen width plus one on each side: a 4-wide line from (0,0) to
// (10,0) gives (-3,-3) to (13,3). Boxes and texts return their rect without any pen margin.
QRectF TVectorObject::bounds() const
{
    if (kind == TVectorKind::Line) {
        const qreal m = penWidth / 2.0 + 1;
        return QRectF(line.p1(), line.p2()).normalized().adjusted(-m, -m, m, m);
    }
    return rect;
}

void TVectorObject::translate(qreal dx, qreal dy)
{
    line.translate(dx, dy);
    rect.translate(dx, dy);
}

// Takes the extent of all stored corners, without the pen margin that bounds() adds, then limits
// each axis on its own. With the right edge at 999995 and 20 wanted, 5 is returned; with the left
// edge at -999990 and -20 wanted, -10. An extent already beyond the limit gives 0 towards that
// side.
QPointF KeepVectorObjectsInRange(const QList<TVectorObject>& objects, QPointF wanted)
{
    // The corners as written: a line's two points, a box's two corners.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const TVectorObject& v : objects) {
        const QRectF r = v.kind == TVectorKind::Line ? QRectF(v.line.p1(), v.line.p2()).normalized() : v.rect;
        left = any ? std::min(left, r.left()) : r.left();
        top = any ? std::min(top, r.top()) : r.top();
        right = any ? std::max(right, r.right()) : r.right();
        bottom = any ? std::max(bottom, r.bottom()) : r.bottom();
        any = true;
    }
    if (!any)
        return wanted;
    const auto room = [](double d, double low, double high) {
        const double free = d >= 0 ? kVectorCoordLimit - high : -kVectorCoordLimit - low;
        return d >= 0 ? std::clamp(d, 0.0, std::max(0.0, free)) : std::clamp(d, std::min(0.0, free), 0.0);
    };
    return {room(wanted.x(), left, right), room(wanted.y(), top, bottom)};
}

QByteArray EncodeVectorObjects(const QList<TVectorObject>& objects)
{
    QJsonArray list;
    for (const TVectorObject& v : objects.mid(0, kMaxObjects)) {
        QJsonObject o;
        o.insert(QLatin1String("kind"), QLatin1String(kindName(v.kind)));
        const QLineF geom = v.kind == TVectorKind::Line ? v.line : QLineF(v.rect.topLeft(), v.rect.bottomRight());
        o.insert(QLatin1String("x1"), inRange(geom.x1()));
        o.insert(QLatin1String("y1"), inRange(geom.y1()));
        o.insert(QLatin1String("x2"), inRange(geom.x2()));
        o.insert(QLatin1String("y2"), inRange(geom.y2()));
        o.insert(QLatin1String("pen"), colourName(v.pen));
        o.insert(QLatin1String("fill"), colourName(v.fill));
        // Sizes are clamped into readInt's accepted range, e.g. a pen width of 0 is written as 1.
        o.insert(QLatin1String("penWidth"), std::clamp(v.penWidth, 1, kMaxSize));
        if (v.kind == TVectorKind::Text) {
            o.insert(QLatin1String("text"), v.text.left(kMaxText));
            o.insert(QLatin1String("font"), v.fontFamily.left(kMaxFontName));
            o.insert(QLatin1String("fontSize"), std::clamp(v.fontSize, 1, kMaxSize));
            o.insert(QLatin1String("bold"), v.bold);
        }
        list.append(o);
    }
    QJsonObject root;
    root.insert(QLatin1String("objects"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool DecodeVectorObjects(const QByteArray& bytes, QList<TVectorObject>& out)
{
    out.clear();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonValue list = doc.object().value(QLatin1String("objects"));
    // An over-long list is refused outright, where the writer would cut it.
    if (!list.isArray() || list.toArray().size() > kMaxObjects)
        return false;
    QList<TVectorObject> result;
    for (const QJsonValue& item : list.toArray()) {
        TVectorObject v;
        if (!item.isObject() || !readObject(item.toObject(), v))
            return false;
        result.append(v);
    }
    out = result;
    return true;
}
