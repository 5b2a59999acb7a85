/*
 * Draws the launcher's pictures with QPainter in white on transparent pixmaps: eight line glyphs,
 * twelve pupil pictures with speech bubbles and one picture of a clock turned back. Every public
 * function gets its pixmap from canvas at the requested device pixel ratio, so all coordinates
 * below are logical units while the pixel count scales. MediumTileGlyphs runs a table of drawing
 * functions in TileGlyph order. PeoplePicture works out the number, size and placement of the
 * pupils from its index. RestorePictures wraps its one picture in a list.
 */
#include "app/uTileArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Logical side of every medium glyph; the coordinates in each draw function assume a 0..80 square.
constexpr int GlyphSize = 80;

// The pixmap has size * dpr device pixels but reports dpr as its ratio, so painting in logical
// units fills it (80 x 80 at dpr 2 is 160 x 160 pixels). It is filled transparent so that only the
// strokes cover the tile colour.
QPixmap canvas(QSize size, qreal dpr)
{
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Round caps and joins soften the line ends and the corners of polylines.
QPen linePen(qreal width, int alpha = 255)
{
    QPen pen(QColor(255, 255, 255, alpha), width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void drawHeadphones(QPainter& p)
{
    p.setPen(linePen(5));
    // Angles are in sixteenths of a degree. Starting at 180° with a span of -180° sweeps clockwise
    // over the top, which draws the headband.
    p.drawArc(QRectF(14, 12, 52, 60), 180 * 16, -180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(9, 40, 15, 26), 5, 5);
    p.drawRoundedRect(QRectF(56, 40, 15, 26), 5, 5);
}

void drawCapture(QPainter& p)
{
    // A selection's corners around lines of text.
    p.setPen(linePen(5));
    // a and b are the near and far corner coordinates and l is the length of each arm; each of the
    // four polylines draws one L-shaped corner.
    const qreal a = 10, b = 70, l = 15;
    p.drawPolyline(QPolygonF({{a, a + l}, {a, a}, {a + l, a}}));
    p.drawPolyline(QPolygonF({{b - l, a}, {b, a}, {b, a + l}}));
    p.drawPolyline(QPolygonF({{a, b - l}, {a, b}, {a + l, b}}));
    p.drawPolyline(QPolygonF({{b - l, b}, {b, b}, {b, b - l}}));
    p.setPen(linePen(4, 220));
    p.drawLine(QPointF(24, 30), QPointF(56, 30));
    p.drawLine(QPointF(24, 40), QPointF(56, 40));
    p.drawLine(QPointF(24, 50), QPointF(44, 50));
}

void drawBook(QPainter& p)
{
    p.setPen(linePen(4));
    // Two pages meet at the spine at x = 40, and their outer corners sit higher (y 15) than the
    // spine (y 22).
    p.drawPolygon(QPolygonF({{40, 22}, {12, 15}, {12, 60}, {40, 67}}));
    p.drawPolygon(QPolygonF({{40, 22}, {68, 15}, {68, 60}, {40, 67}}));
    p.setPen(linePen(3, 200));
    // Rows at y = 30, 40, 50, each line slanted to follow the slope of its page.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 30 + i * 10;
        p.drawLine(QPointF(18, y - 3), QPointF(34, y + 1));
        p.drawLine(QPointF(46, y + 1), QPointF(62, y - 3));
    }
}

void drawDictionary(QPainter& p)
{
    p.setPen(linePen(5));
    // A lens, then a thicker handle, with "Aa" centred in the lens's rectangle.
    p.drawEllipse(QRectF(10, 10, 44, 44));
    p.setPen(linePen(8));
    p.drawLine(QPointF(50, 50), QPointF(68, 68));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(10, 10, 44, 44), Qt::AlignCenter, QStringLiteral("Aa"));
}

void drawBackup(QPainter& p)
{
    p.setPen(linePen(5));
    // An open tray and an arrow pointing down into it.
    p.drawPolyline(QPolygonF({{12, 46}, {12, 66}, {68, 66}, {68, 46}}));
    p.drawLine(QPointF(40, 10), QPointF(40, 50));
    p.drawPolyline(QPolygonF({{27, 37}, {40, 50}, {53, 37}}));
}

void drawKeyboard(QPainter& p)
{
    p.setPen(linePen(4));
    p.drawRoundedRect(QRectF(6, 20, 68, 42), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Two rows of six keys spaced 9.4 apart from x = 14, then a space bar below them.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 6; ++col)
            p.drawRoundedRect(QRectF(14 + col * 9.4, 27 + row * 10, 6, 6), 1.5, 1.5);
    p.drawRoundedRect(QRectF(24, 49, 32, 6), 2, 2);
}

void drawSettings(QPainter& p)
{
    // Knob x positions, one for each slider line at y = 20, 40 and 60.
    const qreal knobs[] = {52, 26, 44};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 20 + i * 20;
        p.setPen(linePen(4));
        p.drawLine(QPointF(10, y), QPointF(70, y));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(knobs[i], y), 7, 7);
    }
}

void drawVideo(QPainter& p)
{
    p.setPen(linePen(5));
    p.drawEllipse(QRectF(8, 8, 64, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{32, 24}, {58, 40}, {32, 56}}));
}

// A pupil seen from the front: head and shoulders.
void drawPerson(QPainter& p, QPointF head, qreal r, int alpha)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawEllipse(head, r, r);
    QPainterPath body;
    // The shoulders begin 1.25 r below the head's centre. Two cubic curves run from the left foot,
    // 2.6 r lower, up to the centre line and back down on the right, and closeSubpath joins the
    // feet.
    const qreal top = head.y() + r * 1.25;
    body.moveTo(head.x() - r * 1.9, top + r * 2.6);
    body.cubicTo(head.x() - r * 1.9, top, head.x() - r * 0.8, top, head.x(), top);
    body.cubicTo(head.x() + r * 0.8, top, head.x() + r * 1.9, top, head.x() + r * 1.9, top + r * 2.6);
    body.closeSubpath();
    p.drawPath(body);
}

// A speech bubble above and to the left of the speaker's head.
void drawBubble(QPainter& p, const QString& text, QPointF head, qreal r)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // Padding of 24 across and 14 down around the text.
    const QSizeF size(metrics.horizontalAdvance(text) + 24, metrics.height() + 14);
    const qreal right = head.x() - r * 0.4;
    const qreal bottom = head.y() - r * 2.0;
    // The box's bottom-right corner is meant to be at (right, bottom), but its top-left is held at
    // least 8 from the canvas edge, so a long phrase or a high head moves the box right or down.
    const QRectF box(QPointF(std::max(8.0, right - size.width()), std::max(8.0, bottom - size.height())), size);
    QPainterPath bubble;
    bubble.addRoundedRect(box, 10, 10);
    QPainterPath pointer;
    // The pointer is a triangle from the box's bottom edge, between 34 and 16 from its right, to a
    // tip above and left of the head. Uniting it with the box fills one shape, so the translucent
    // white is not laid twice where they overlap.
    const QPointF tip(head.x() - r * 0.8, head.y() - r * 1.05);
    pointer.moveTo(box.right() - 34, box.bottom() - 1);
    pointer.lineTo(tip);
    pointer.lineTo(box.right() - 16, box.bottom() - 1);
    pointer.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(bubble.united(pointer));
    p.setFont(font);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QList<QPixmap> MediumTileGlyphs(qreal dpr)
{
    using Draw = void (*)(QPainter&);
    // The order must match TileGlyph so that an enum value indexes the returned list; the
    // static_assert catches a difference in count.
    const Draw draws[] = {drawHeadphones, drawCapture, drawBook, drawDictionary, drawBackup, drawKeyboard,
        drawSettings, drawVideo};
    static_assert(std::size(draws) == size_t(TileGlyph::Count));
    QList<QPixmap> glyphs;
    for (Draw draw : draws) {
        QPixmap pixmap = canvas(QSize(GlyphSize, GlyphSize), dpr);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter);
        glyphs.append(pixmap);
    }
    return glyphs;
}

QPixmap PeoplePicture(int i, qreal dpr)
{
    // Indexed by i without a check, so i must lie in 0 .. PeoplePictureCount - 1.
    static const char* const phrases[] = {"Hello!", "Good morning!", "Thank you!", "How are you?", "Let's read!",
        "Well done!", "I can do it!", "See you!", "Nice to meet you!", "Excellent!", "Keep going!", "Welcome!"};
    static_assert(std::size(phrases) == PeoplePictureCount);
    const QSize size(320, 160);
    QPixmap pixmap = canvas(size, dpr);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One to three pupils on the right, the one in front speaking.
    const int count = 1 + i % 3;
    const qreal r = 17 - count;
    QPointF speaker;
    // Painted from the back (largest k, furthest left) to the front, so the speaker at k = 0 lands
    // on top, drawn 2 larger and less transparent (alpha 150 against 95).
    for (int k = count - 1; k >= 0; --k) {
        // For example, i = 4 gives count 2 and r = 15: k = 1 is at (320 - 52 - 48, 94) = (220, 94)
        // and k = 0 at (268, 84). An odd i moves the group 10 to the left, and i % 4 raises it by
        // up to 3.
        const QPointF head(size.width() - 52 - k * (r * 3.2) - (i % 2) * 10, 84 + (k % 2) * 10 - (i % 4));
        drawPerson(painter, head, r + (k == 0 ? 2 : 0), k == 0 ? 150 : 95);
        if (k == 0)
            speaker = head;
    }
    // The bubble is placed with the plain r, not the speaker's enlarged radius.
    drawBubble(painter, QString::fromLatin1(phrases[i]), speaker, r);
    painter.end();
    return pixmap;
}

QList<QPixmap> RestorePictures(qreal dpr)
{
    const QSize size(160, 160);
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre sits right of and below the middle, which leaves room for the arrow head at the
    // upper left.
    const QPointF centre(96, 86);
    const qreal radius = 40;
    // A circle turning back, with its arrow head.
    p.setPen(linePen(8, 170));
    p.setBrush(Qt::NoBrush);
    // A positive span runs counter-clockwise, from 120° round to 50°, so the gap is at the top and
    // the arc starts at the arrow head.
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 120 * 16, 290 * 16);
    const qreal end = qDegreesToRadians(120.0);
    // Screen y grows downwards, hence the minus; the tip works out at about (76, 51.4).
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawPolygon(QPolygonF({tip + QPointF(-16, -6), tip + QPointF(8, -16), tip + QPointF(4, 12)}));
    // The clock's hands.
    p.setPen(linePen(6, 170));
    // One hand points straight up, the other down and to the right.
    p.drawLine(centre, centre + QPointF(0, -22));
    p.drawLine(centre, centre + QPointF(16, 10));
    return {pixmap};
}
