#pragma once

#include <QColor>
#include <QString>
#include <QTextFormat>

// The properties our documents attach to Qt's text formats. They are custom
// format properties, so they travel with every copy Qt makes of a format
// (fragments, undo), but not through HTML; the blob format stores them.
namespace RtFormat {

enum Property {
    StyleNo = QTextFormat::UserProperty + 1, // int, character formats: text style number
    ItemName = QTextFormat::UserProperty + 2, // QString, characters, pictures and tables
    ItemTag = QTextFormat::UserProperty + 3, // QString
    Jump = QTextFormat::UserProperty + 4, // bool: a link (text) or a hot spot (picture)
    ParaStyleNo = QTextFormat::UserProperty + 5, // int, block formats
    BreakColor = QTextFormat::UserProperty + 6, // QColor of a break line
    BreakWidth = QTextFormat::UserProperty + 7, // int, pixels
    BreakStyle = QTextFormat::UserProperty + 8, // int, Qt::PenStyle
};

// Object type of a horizontal break line (one U+FFFC character in its own paragraph).
constexpr int BreakObject = QTextFormat::UserObject + 1;

// The text style of a character format; -1 when it has none.
int styleNo(const QTextFormat& format);
// The paragraph style of a block format; a block without one is in style 0.
int paraStyleNo(const QTextFormat& format);
QString itemName(const QTextFormat& format);
QString itemTag(const QTextFormat& format);
bool isJump(const QTextFormat& format);
bool isBreak(const QTextFormat& format);

} // namespace RtFormat
