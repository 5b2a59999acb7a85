#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the text of an RTF document, with the formatting that a plain editor
// can show: per run bold, italic, underline, strike-out, size, colour and
// font face (the Western font and the one for Chinese text), per paragraph
// alignment, indents and tab stops. Paragraphs and line breaks become "\n",
// tabs and table cells "\t"; Unicode characters (\uN, their fallback text
// skipped as \ucN says) and code-page bytes (\'hh, in the code page of the
// current font or else of the document) are decoded. Colour and style tables,
// pictures, objects, headers, footers, notes and every "\*" destination are
// left out; the font table gives only the fonts' names and code pages. The
// reader walks the input in one loop with a stack of group states, so a
// hostile file can neither recurse nor grow the stack without bound.
class RtfReader {
public:
    // Larger files are refused before reading.
    static constexpr qsizetype MaxInputSize = 32 * 1024 * 1024;
    // Deeper nesting of groups is refused.
    static constexpr int MaxGroupDepth = 512;

    enum class Status { Ok, NotRtf, TooLarge, TooDeep };

    // Names in the font table beyond this many are not kept.
    static constexpr int MaxFonts = 4096;
    // Tab stops of a paragraph beyond this many are dropped.
    static constexpr int MaxTabStops = 64;
    // Indents and tab positions are kept within this many twips (22 inches).
    static constexpr int MaxTwips = 31680;

    // Character formatting; size 0, no colour and no font are the editor's
    // defaults.
    struct CharFormat {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        int halfPoints = 0;
        bool hasColor = false;
        unsigned int rgb = 0; // 0xRRGGBB
        QString fontFamily; // of Western text; the document's default font when none is chosen
        QString eastAsianFontFamily; // of Chinese text (\dbch), when the file names one
        bool operator==(const CharFormat&) const = default;
    };
    // A stretch of text in one format; the runs together are the text.
    struct Run {
        QString text;
        CharFormat format;
    };

    struct TabStop {
        enum class Kind { Left, Center, Right, Decimal };
        int positionTwips = 0;
        Kind kind = Kind::Left;
        bool operator==(const TabStop&) const = default;
    };
    // Paragraph formatting; lengths in twips.
    struct ParaFormat {
        enum class Align { Left, Center, Right, Justify };
        Align align = Align::Left;
        int leftIndentTwips = 0;
        int rightIndentTwips = 0;
        int firstLineIndentTwips = 0; // relative to the left indent; negative hangs
        QList<TabStop> tabs;
        bool operator==(const ParaFormat&) const = default;
    };

    struct Result {
        Status status = Status::Ok;
        QString text;
        QList<Run> runs;
        // One a line of the text (text.count('\n') + 1): the formatting of
        // the paragraph the line belongs to.
        QList<ParaFormat> paragraphs;
        bool ok() const { return status == Status::Ok; }
    };

    // The document's text. A file cut off before its last closing braces still
    // gives the text read so far; anything after the closing brace of the
    // document is ignored.
    static Result read(const QByteArray& rtf);
};
