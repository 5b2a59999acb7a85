#pragma once

#include <QRgb>
#include <QWidget>

// A borderless window whose every pixel tells its own place on the screen:
// red and green hold the low bits of x and y, blue their high bits, so a
// picture of any part of the screen can be checked pixel by pixel. Places are
// in device pixels, so the pattern holds on a scaled screen too.
class PositionPattern : public QWidget {
public:
    explicit PositionPattern(const QRect& geometry);
    static QRgb colourAt(int screenX, int screenY);
    // Pixels of a picture taken at screenOrigin that differ from the pattern there.
    static int wrongPixels(const QImage& picture, const QPoint& screenOrigin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
