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

// What decoding one document may cost at most, whatever the numbers written
// in it say, so that a small damaged or hostile tree cannot take minutes or
// gigabytes to load: grid positions of all tables together, tables (each a
// frame, and Qt's frame bookkeeping grows with their square), elements
// (paragraphs, runs, cells, styles), table nesting depth, the pixel area of
// all pictures (their own and the size they are shown at), and the grid
// positions walked while merging cells.
struct Budget {
    qint64 cells = 0;
    qint64 tables = 0;
    qint64 elements = 0;
    int depth = 0;
    qint64 pixels = 0;
    qint64 work = 0;

    // Grows with the size of the stored bytes only.
    static Budget forBytes(qint64 bytes);
    // For trees this program has just encoded from a document in memory.
    static Budget unlimited();
};

// {"body": [...], "pstyles": [...], "tstyles": [...]}
QCborMap encodeDocument(const QTextDocument& doc, Pictures pictures = Pictures::WithData);
QCborArray encodeBody(const QTextDocument& doc, Pictures pictures);

// Fills an empty document (content, style sheet). False with a reason when the
// tree is not a document, holds a value out of range or exceeds the budget;
// the document then holds whatever was read before.
bool decodeDocument(const QCborMap& tree, RtDocument* doc, const Budget& budget, QString* error = nullptr);

// Inserts body elements (encoded by this program from a document in memory)
// at the cursor. With formatFirstBlock the first
// paragraph's formats are given to the cursor's block (filling an empty
// document, a new paragraph or a table cell); without, its runs continue the
// cursor's paragraph (pasting). Pictures stored by key are taken from
// pictureSource.
bool insertBody(const QCborArray& body, QTextCursor& cursor, RtDocument* doc, bool formatFirstBlock,
    const RtDocument* pictureSource = nullptr, QString* error = nullptr);

} // namespace RtCodec
