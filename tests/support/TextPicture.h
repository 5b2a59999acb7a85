#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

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
