#pragma once

#include "platform/richtext/RtDocument.h"

#include <QByteArray>
#include <QList>

// Encoded test pictures, different for different seeds.
QByteArray makePng(int width, int height, int seed);
QByteArray makeJpeg(int width, int height, int seed);

// A document with every kind of content: styled runs, a link, two pictures
// (a PNG and a JPEG), a table with a merged cell and a nested table, a break
// line and empty paragraphs.
struct RichSample {
    QByteArray png;
    QByteArray jpeg;
};
RichSample fillRichSample(RtDocument* doc);

// The items with their positions left out, for comparing documents.
struct ItemView {
    RtItemKind kind;
    int styleNo;
    int paraStyleNo;
    bool paragraphStart;
    int depth;
    QString text;
    QString name;
    QString tag;
    bool jump;
    bool operator==(const ItemView&) const = default;
};
QList<ItemView> itemViews(const RtDocument& doc, RtScope scope = RtScope::Everywhere);
// The encoded bytes of the pictures, in document order.
QList<QByteArray> pictureBytes(const RtDocument& doc);
