#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>

// Lines of text drawn as a screen capture would show them: ink on a plain
// page, in a font every test machine has, one line every lineStep pixels
// from the first baseline at origin.
inline QImage TextPicture(QSize size, QColor page, QColor ink, int pixelSize, const QStringList& lines, QPoint origin,
    int lineStep)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(page);
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(ink);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(origin.x(), origin.y() + lineStep * i, lines[i]);
    return img;
}

// The rows of a picture that hold dark ink (grey below `dark`) between the
// columns left and right, both included: how tall the text drawn there is.
struct InkRows {
    int top = -1;
    int bottom = -1;
    int count = 0;
    int span() const { return top < 0 ? 0 : bottom - top + 1; }
};

inline InkRows FindInkRows(const QImage& img, int left, int right, int dark = 80)
{
    InkRows rows;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = std::max(0, left); x <= std::min(right, img.width() - 1) && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < dark;
        if (!ink)
            continue;
        rows.top = rows.top < 0 ? y : rows.top;
        rows.bottom = y;
        ++rows.count;
    }
    return rows;
}
