/*
 * Builds deterministic test pictures and a sample rich document, and flattens documents into
 * comparable values for the rich-text tests. pattern() draws a few coloured rectangles chosen by
 * the seed, and encode() turns the image into PNG or JPEG bytes in memory, so different seeds give
 * different bytes. fillRichSample() fills a caller-owned RtDocument through its add* calls and
 * Qt's table API, and returns the picture bytes it used so that tests can compare them later.
 * itemViews() and pictureBytes() reduce documents to plain values for equality checks.
 */
#include "tests/platform/richtext/RtTestData.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextTable>

#include "platform/richtext/RtFormat.h"

namespace {

// Draws eight rectangles whose positions, sizes and hues depend on the seed. The modulo keeps each
// corner inside the image. For seed 1 on 40x30 the first rectangle is at (7, 5), 1 by 2 pixels,
// with hue 40.
QImage pattern(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int i = 0; i < 8; ++i) {
        p.fillRect((seed * 7 + i * 13) % width, (seed * 5 + i * 11) % height, 1 + i, 1 + seed % 5,
            QColor::fromHsv((seed * 40 + i * 30) % 360, 200, 200));
    }
    p.end();
    return img;
}

// Writes into a QBuffer over a QByteArray, so the encoded bytes never touch the disk.
QByteArray encode(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace

QByteArray makePng(int width, int height, int seed)
{
    return encode(pattern(width, height, seed), "PNG");
}

QByteArray makeJpeg(int width, int height, int seed)
{
    return encode(pattern(width, height, seed), "JPG");
}

RichSample fillRichSample(RtDocument* doc)
{
    // The picture bytes are kept so that tests can compare them with what a saved and reloaded
    // document holds.
    RichSample s {makePng(40, 30, 1), makeJpeg(32, 24, 2)};
    doc->addText(QStringLiteral("题目标题"), 1, 0);
    doc->addText(QStringLiteral("1.    "), 0, 0);
    // RtDocument::Continue keeps this run in the paragraph of "1.    ", so one paragraph holds
    // three runs with different style numbers.
    doc->addText(QStringLiteral("apple"), 5, RtDocument::Continue, QStringLiteral("0"));
    doc->addText(QStringLiteral("      苹果 10.5pt"), 0);
    doc->addPicture(s.png, QStringLiteral("20240101120000000000000000001"), QStringLiteral("7"));
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(0);
    tf.setCellSpacing(0);
    tf.setMargin(0);
    // The zero border, padding, spacing and margin make the table format differ from Qt's
    // defaults, so a round trip that loses them would show up.
    QTextTable* table = doc->addTable(2, 4, QStringLiteral("PrintTable3"), tf);
    doc->setCellText(table, 0, 0, QStringLiteral("go"), 0);
    doc->setCellText(table, 0, 1, QStringLiteral("去"), 0);
    // Merges row 1, columns 0 and 1, and the text is then set in the surviving cell (1, 0).
    table->mergeCells(1, 0, 1, 2);
    doc->setCellText(table, 1, 0, QStringLiteral("merged"), 3);
    // A nested table in the last cell.
    QTextCursor nested = table->cellAt(1, 3).firstCursorPosition();
    QTextTableFormat nf;
    nf.setProperty(RtFormat::ItemName, QStringLiteral("Inner"));
    // The inner table is named through the RtFormat::ItemName property, so its name has to survive
    // alongside the outer table's name.
    QTextTable* inner = nested.insertTable(1, 2, nf);
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("inner"), doc->styles().charFormat(2));
    doc->addPicture(s.jpeg, QStringLiteral("PIC-JPEG"), QString(), 1);
    doc->addText(QString(), 2, 0); // an empty paragraph
    doc->addBreak(Qt::red, 1, Qt::DotLine);
    // U+2028 is a line break inside one paragraph, unlike the separate paragraphs above.
    doc->addText(QStringLiteral("end\u2028second line"), 4, 1, QStringLiteral("02"), QStringLiteral("jumpname"));
    return s;
}

// Copies every field except the position and the picture key, so two documents with the same
// content compare equal even if their positions or picture keys differ.
QList<ItemView> itemViews(const RtDocument& doc, RtScope scope)
{
    QList<ItemView> out;
    for (const RtItem& i : doc.items(scope))
        out.append({i.kind, i.styleNo, i.paraStyleNo, i.paragraphStart, i.depth, i.text, i.name, i.tag, i.jump});
    return out;
}

// Looks up each picture's encoded bytes by its key, in the order doc.items returns the items.
QList<QByteArray> pictureBytes(const RtDocument& doc)
{
    QList<QByteArray> out;
    for (const RtItem& i : doc.items(RtScope::Everywhere)) {
        if (i.isPicture())
            out.append(doc.picture(i.pictureKey).bytes());
    }
    return out;
}
