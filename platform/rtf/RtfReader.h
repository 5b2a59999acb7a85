#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the text of an RTF document, with the character formatting that a
// plain editor can show (bold, italic, underline, strike-out, size, colour):
// paragraphs and line breaks become "\n",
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

    // Character formatting; size 0 and no colour are the editor's defaults.
    struct CharFormat {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        int halfPoints = 0;
        bool hasColor = false;
        unsigned int rgb = 0; // 0xRRGGBB
        bool operator==(const CharFormat&) const = default;
    };
    // A stretch of text in one format; the runs together are the text.
    struct Run {
        QString text;
        CharFormat format;
    };

    struct Result {
        Status status = Status::Ok;
        QString text;
        QList<Run> runs;
        bool ok() const { return status == Status::Ok; }
    };

    // The document's text. A file cut off before its last closing braces still
    // gives the text read so far; anything after the closing brace of the
    // document is ignored.
    static Result read(const QByteArray& rtf);
};
