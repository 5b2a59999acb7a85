/*
 * Builds and checks a screen pattern in device pixels. The constructor fills an image with
 * colourAt at each pixel's screen place. paintEvent only copies that image. wrongPixels compares a
 * captured picture against colourAt at the same places.
 */
#include "tests/platform/capture/PositionPattern.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

PositionPattern::PositionPattern(const QRect& geometry)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // Qt rounds to the nearest point, so with x 137 at ratio 1.5 the image starts at 205.5, which
    // becomes device column 206.
    const QPoint origin = (QPointF(geometry.topLeft()) * ratio).toPoint();
    m_image = QImage((QSizeF(geometry.size()) * ratio).toSize(), QImage::Format_RGB32);
    for (int y = 0; y < m_image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            line[x] = colourAt(origin.x() + x, origin.y() + y);
    }
    // This is set after filling, so the image draws at the widget's logical size and not ratio
    // times larger.
    m_image.setDevicePixelRatio(ratio);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(geometry);
}

QRgb PositionPattern::colourAt(int screenX, int screenY)
{
    // Each axis has only 12 bits, so the colours repeat every 4096 pixels. For x 300, y 5: red is
    // 300 & 0xFF = 44, green is 5, blue is (300 >> 8) = 1.
    return qRgb(screenX & 0xFF, screenY & 0xFF, ((screenX >> 8) & 0x0F) | (((screenY >> 8) & 0x0F) << 4));
}

void PositionPattern::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

int PositionPattern::wrongPixels(const QImage& picture, const QPoint& screenOrigin)
{
    // Pixels of any format are compared as RGB32, and the top byte is masked off so that only the
    // colour counts.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colourAt(screenOrigin.x() + x, screenOrigin.y() + y) & 0xFFFFFF))
                ++wrong;
    return wrong;
}
