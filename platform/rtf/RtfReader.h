#pragma once

#include <QByteArray>
#include <QString>

// Reads the text of an RTF document: paragraphs and line breaks become "\n",
// tabs and table cells "\t"; Unicode characters (\uN, their fallback text
// skipped as \ucN says) and code-page bytes (\'hh, in the code page of the
// current font or else of the document) are decoded. Font, colour and style
// tables, pictures, objects, headers, footers, notes and every "\*"
// destination are left out. The reader walks the input in one loop with a
// stack of group states, so a hostile file can neither recurse nor grow the
// stack without bound.
class RtfReader {
public:
    // Larger files are refused before reading.
    static constexpr qsizetype MaxInputSize = 32 * 1024 * 1024;
    // Deeper nesting of groups is refused.
    static constexpr int MaxGroupDepth = 512;

    enum class Status { Ok, NotRtf, TooLarge, TooDeep };

    struct Result {
        Status status = Status::Ok;
        QString text;
        bool ok() const { return status == Status::Ok; }
    };

    // The document's text. A file cut off before its last closing braces still
    // gives the text read so far; anything after the closing brace of the
    // document is ignored.
    static Result read(const QByteArray& rtf);
};
