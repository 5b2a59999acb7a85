#pragma once

#include <QMetaType>
#include <QString>

enum class RtItemKind {
    Text, // a run of characters with one format
    Picture, // a picture (not a link)
    HotSpot, // a picture that is a link
    Break, // a horizontal break line
    Table,
};

// Which items a walk reaches: only those of the document's own paragraphs,
// or also those inside tables (after their table, cell by cell, row by row).
enum class RtScope { TopLevel, Everywhere };

// One item of a document as the walk reports it. Empty paragraphs hold no
// item; adjacent characters with equal formats form one text item.
struct RtItem {
    RtItemKind kind = RtItemKind::Text;
    int position = 0; // document position of the first character
    int length = 0; // characters (1 for a picture or break; a table's whole span)
    int blockNumber = -1; // the paragraph holding the item; -1 for a table
    bool paragraphStart = false; // first item of its paragraph
    int depth = 0; // 0 at the top level, 1 inside a table, 2 in a table in a table ...
    int styleNo = -1; // text style of a text item, -1 for others
    int paraStyleNo = 0;
    QString text; // text items only
    QString name;
    QString tag;
    bool jump = false; // a link or a hot spot
    QString pictureKey; // pictures and hot spots: the document's key for the picture data

    bool isPicture() const { return kind == RtItemKind::Picture || kind == RtItemKind::HotSpot; }
};

Q_DECLARE_METATYPE(RtItem)
