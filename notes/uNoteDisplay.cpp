/*
 * Sets the rich-text look of the note views: numbered style tables for the list and detail views,
 * small painted pictures for the hot spots, and a document filled with one numbered paragraph per
 * note item. RenderNoteItems writes the English link in text style 5 and everything else in style
 * 0. Before it writes, it gives paragraph style 0 an indent and wider line spacing.
 */
#include "notes/uNoteDisplay.h"

#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtTextStyles.h"

#include <QPainter>
#include <QPainterPath>

RtTextStyles NoteListStyles()
{
    RtTextStyles styles = RtTextStyles::defaults();
    // Each pair is a text style number and its point size; every listed style is also switched to
    // Arial.
    const std::pair<int, qreal> sizes[] = {{0, 12}, {1, 10}, {2, 10}, {3, 12}, {4, 10}, {5, 14}};
    for (const auto& [no, points] : sizes) {
        RtTextStyle style = styles.textStyle(no);
        style.look.setFontFamilies({QStringLiteral("Arial")});
        style.look.setFontPointSize(points);
        styles.setTextStyle(no, style);
    }
    return styles;
}

RtTextStyles DetailViewStyles()
{
    RtTextStyles styles = RtTextStyles::defaults();
    RtTextStyle normal = styles.textStyle(0);
    normal.look.setFontPointSize(14);
    styles.setTextStyle(0, normal);
    return styles;
}

QImage NoteSpotImage(int index)
{
    // Premultiplied ARGB filled with transparent, so only the painted shape shows on the page.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 0) {
        // A loudspeaker with two sound waves.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 110, 200));
        QPainterPath body;
        body.moveTo(1, 6);
        body.lineTo(4, 6);
        body.lineTo(8, 2);
        body.lineTo(8, 14);
        body.lineTo(4, 10);
        body.lineTo(1, 10);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 110, 200), 1.4));
        // Qt arcs are in sixteenths of a degree: each starts at -60° and spans 120°, opening
        // towards the right.
        p.drawArc(QRectF(6, 4.5, 5, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6, 2, 9, 12), -60 * 16, 120 * 16);
    } else {
        // A question mark in a round badge: show the answer.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 140, 20));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    }
    return image;
}

void RenderNoteItems(RtDocument* doc, const TNoteItems& items, int option)
{
    doc->clear();
    if (items.isEmpty())
        return;
    RtParaStyle para = doc->styles().paraStyle(0);
    para.look.setLeftMargin(20);
    para.look.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    doc->setParaStyle(0, para);

    const QString gap(6, QLatin1Char(' '));
    const QImage speaker = NoteSpotImage(0);
    const QImage answer = NoteSpotImage(1);
    // Numbering starts at 1 while the items are read from index 0.
    for (int n = 1; n <= items.size(); ++n) {
        const TNoteItem& item = items.at(n - 1);
        doc->addText(QStringLiteral("%1.    ").arg(n), 0, 0);
        if (option == 0 || option == 1) {
            doc->addText(item.LinkText, 5, RtDocument::Continue, item.Tag);
            doc->addText(gap, 0);
        }
        if (option == 0 || option == 2) {
            doc->addText(item.DispText, 0);
            doc->addText(gap, 0);
        }
        // Added for every option, named with the item's English text and tagged with SpeakerTag.
        doc->addHotSpot(speaker, item.LinkText, QString::fromLatin1(SpeakerTag));
        if (option == 1 || option == 2) {
            doc->addText(gap, 0);
            doc->addHotSpot(answer, item.LinkText, item.Tag);
        }
    }
}
