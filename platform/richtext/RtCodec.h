#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QString>

class QTextCursor;
class QTextDocument;
class RtDocument;

// The structure of a document as a CBOR tree: paragraphs with their runs,
// pictures with their encoded bytes, break lines, tables (recursively) and the
// style sheet. Maps are built in canonical key order and lengths are stored as
// integers (hundredths), so that encoding the same document always gives the
// same bytes and decoding an encoding gives a document that encodes the same.
//
// Only the formats listed in RtCodec.cpp are stored; anything else a format
// carries (kerning, lists, HTML anchors) does not survive a save.
namespace RtCodec {

enum class Pictures {
    WithData, // each picture holds its encoded bytes (blobs, clipboard)
    ByKey, // pictures refer to the source document's picture data (copies in memory)
};

// {"body": [...], "pstyles": [...], "tstyles": [...]}
QCborMap encodeDocument(const QTextDocument& doc, Pictures pictures = Pictures::WithData);
QCborArray encodeBody(const QTextDocument& doc, Pictures pictures);

// Fills an empty document (content, style sheet). False with a reason when the
// tree is not a document; the document then holds whatever was read before.
bool decodeDocument(const QCborMap& tree, RtDocument* doc, QString* error = nullptr);

// Inserts body elements at the cursor. With formatFirstBlock the first
// paragraph's formats are given to the cursor's block (filling an empty
// document, a new paragraph or a table cell); without, its runs continue the
// cursor's paragraph (pasting). Pictures stored by key are taken from
// pictureSource.
bool insertBody(const QCborArray& body, QTextCursor& cursor, RtDocument* doc, bool formatFirstBlock,
    const RtDocument* pictureSource = nullptr, QString* error = nullptr);

} // namespace RtCodec
