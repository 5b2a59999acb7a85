/*
 * Converts between a QTextDocument and a CBOR tree. The Encoder walks the root frame: each
 * paragraph becomes a map with runs (text, picture, break), and each table becomes a map of cells
 * whose bodies are encoded the same way. The property tables drive both encodeProps and
 * Reader::decodeProps, so every key, kind and range is declared once for both directions. Maps are
 * built in a KeyLess-ordered std::map and copied to CBOR in that order, so equal documents give
 * equal bytes. Decoding goes through a Reader that keeps the first error and draws down a Budget,
 * while a Decoder rebuilds the content through one QTextCursor.
 */
#include "platform/richtext/RtCodec.h"

#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFormat.h"

#include <QBrush>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <limits>
#include <map>
#include <vector>

namespace RtCodec {
namespace {

// Canonical CBOR order for our (ASCII) keys: shorter first, then bytewise.
struct KeyLess {
    bool operator()(const QString& a, const QString& b) const
    {
        // For example, "k" sorts before "bg", and "bg" before "ff"; QString compares UTF-16 units,
        // which matches byte order for ASCII keys.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};
using Map = std::map<QString, QCborValue, KeyLess>;

// The keys are inserted in KeyLess order, which fixes the order in which the CBOR map writes them.
QCborMap toCbor(const Map& m)
{
    QCborMap out;
    for (const auto& [key, value] : m)
        out.insert(key, value);
    return out;
}

// How a format property is stored.
enum class Kind {
    Real, // hundredths, as an integer: no floating-point noise
    Int,
    Flags, // an int of which only the bits in hi may be set
    Bool,
    String,
    Strings,
    Brush, // colour of a solid brush, as 0xAARRGGBB
    Color, // a QColor property, as 0xAARRGGBB
    Length, // [type, hundredths]
    Lengths, // [[type, hundredths], ...]
    Tabs, // tab stops: [[type, hundredths, delimiter], ...]
};

// The values a property may take, as stored (hundredths for reals). Whatever
// lies outside is not a document we wrote: Qt is never handed an enum value it
// does not know, nor a size that would make layout or painting run away.
constexpr qint64 IntMin = std::numeric_limits<int>::min();
constexpr qint64 IntMax = std::numeric_limits<int>::max();
constexpr qint64 Px = 100; // one pixel or point in hundredths
constexpr qint64 MaxOffset = 10000 * Px; // margins, indents, line heights
constexpr qint64 MaxFrameSize = 1000 * Px; // borders, paddings, spacings
// A paragraph with more tab stops than this is refused.
constexpr qsizetype MaxTabStops = 64; // of one paragraph

// A row of a property table: the CBOR key, the QTextFormat property id, how the value is stored,
// and the inclusive range of the stored value (for Flags, hi is the mask of allowed bits).
struct Prop {
    const char* key;
    int id;
    Kind kind;
    qint64 lo = IntMin;
    qint64 hi = IntMax;
};

// Masks for Flags properties: a stored value passes only if every set bit lies inside the mask.
constexpr qint64 AlignmentBits = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
constexpr qint64 PageBreakBits = QTextFormat::PageBreak_AlwaysBefore | QTextFormat::PageBreak_AlwaysAfter;
constexpr qint64 LastBorderStyle = QTextFrameFormat::BorderStyle_Outset;
constexpr qint64 LastVerticalAlignment = QTextCharFormat::AlignBaseline;

// Used for text runs, for the "cf" format of an empty paragraph and for text styles. "pt" is
// stored in hundredths, so 1..163800 means 1 to 1638 points.
const Prop CharProps[] = {
    {"ff", QTextFormat::FontFamilies, Kind::Strings},
    {"fam", QTextFormat::FontFamily, Kind::String},
    {"pt", QTextFormat::FontPointSize, Kind::Real, 1, 1638 * Px},
    {"px", QTextFormat::FontPixelSize, Kind::Int, 1, 2000},
    {"wt", QTextFormat::FontWeight, Kind::Int, 1, 1000},
    {"it", QTextFormat::FontItalic, Kind::Bool},
    {"ul", QTextFormat::TextUnderlineStyle, Kind::Int, QTextCharFormat::NoUnderline, QTextCharFormat::SpellCheckUnderline},
    {"ulb", QTextFormat::FontUnderline, Kind::Bool},
    {"so", QTextFormat::FontStrikeOut, Kind::Bool},
    {"ol", QTextFormat::FontOverline, Kind::Bool},
    {"fg", QTextFormat::ForegroundBrush, Kind::Brush},
    {"bg", QTextFormat::BackgroundBrush, Kind::Brush},
    {"va", QTextFormat::TextVerticalAlignment, Kind::Int, 0, LastVerticalAlignment},
    {"sn", RtFormat::StyleNo, Kind::Int},
    {"nm", RtFormat::ItemName, Kind::String},
    {"tg", RtFormat::ItemTag, Kind::String},
    {"jp", RtFormat::Jump, Kind::Bool},
};

// Only these properties travel with a picture; its width and height are stored separately as "w"
// and "h".
const Prop PictureProps[] = {
    {"va", QTextFormat::TextVerticalAlignment, Kind::Int, 0, LastVerticalAlignment},
    {"nm", RtFormat::ItemName, Kind::String},
    {"tg", RtFormat::ItemTag, Kind::String},
    {"jp", RtFormat::Jump, Kind::Bool},
};

const Prop BreakProps[] = {
    {"col", RtFormat::BreakColor, Kind::Color},
    {"wd", RtFormat::BreakWidth, Kind::Int, 0, 100},
    {"st", RtFormat::BreakStyle, Kind::Int, Qt::NoPen, Qt::DashDotDotLine},
};

// Also used for paragraph styles, so a style's look is limited to these properties.
const Prop BlockProps[] = {
    {"al", QTextFormat::BlockAlignment, Kind::Flags, 0, AlignmentBits},
    {"psn", RtFormat::ParaStyleNo, Kind::Int},
    {"tm", QTextFormat::BlockTopMargin, Kind::Real, -MaxOffset, MaxOffset},
    {"bm", QTextFormat::BlockBottomMargin, Kind::Real, -MaxOffset, MaxOffset},
    {"lm", QTextFormat::BlockLeftMargin, Kind::Real, -MaxOffset, MaxOffset},
    {"rm", QTextFormat::BlockRightMargin, Kind::Real, -MaxOffset, MaxOffset},
    {"ti", QTextFormat::TextIndent, Kind::Real, -MaxOffset, MaxOffset},
    {"ind", QTextFormat::BlockIndent, Kind::Int, 0, 100},
    {"lh", QTextFormat::LineHeight, Kind::Real, 0, MaxOffset},
    {"lht", QTextFormat::LineHeightType, Kind::Int, QTextBlockFormat::SingleHeight, QTextBlockFormat::LineDistanceHeight},
    {"bg", QTextFormat::BackgroundBrush, Kind::Brush},
    {"nb", QTextFormat::BlockNonBreakableLines, Kind::Bool},
    {"pb", QTextFormat::PageBreakPolicy, Kind::Flags, 0, PageBreakBits},
    {"tabs", QTextFormat::TabPositions, Kind::Tabs},
};

// "hdr" is checked again in table(), where it must be smaller than the row count.
const Prop TableProps[] = {
    {"nm", RtFormat::ItemName, Kind::String},
    {"bd", QTextFormat::FrameBorder, Kind::Real, 0, MaxFrameSize},
    {"bs", QTextFormat::FrameBorderStyle, Kind::Int, 0, LastBorderStyle},
    {"bc", QTextFormat::FrameBorderBrush, Kind::Brush},
    {"mg", QTextFormat::FrameMargin, Kind::Real, 0, MaxFrameSize},
    {"mt", QTextFormat::FrameTopMargin, Kind::Real, 0, MaxFrameSize},
    {"mb", QTextFormat::FrameBottomMargin, Kind::Real, 0, MaxFrameSize},
    {"ml", QTextFormat::FrameLeftMargin, Kind::Real, 0, MaxFrameSize},
    {"mr", QTextFormat::FrameRightMargin, Kind::Real, 0, MaxFrameSize},
    {"pad", QTextFormat::TableCellPadding, Kind::Real, 0, MaxFrameSize},
    {"sp", QTextFormat::TableCellSpacing, Kind::Real, 0, MaxFrameSize},
    {"al", QTextFormat::BlockAlignment, Kind::Flags, 0, AlignmentBits},
    {"wd", QTextFormat::FrameWidth, Kind::Length},
    {"ht", QTextFormat::FrameHeight, Kind::Length},
    {"cw", QTextFormat::TableColumnWidthConstraints, Kind::Lengths},
    {"hdr", QTextFormat::TableHeaderRowCount, Kind::Int, 0, IntMax},
    {"bg", QTextFormat::BackgroundBrush, Kind::Brush},
    {"bcl", QTextFormat::TableBorderCollapse, Kind::Bool},
    {"pb", QTextFormat::PageBreakPolicy, Kind::Flags, 0, PageBreakBits},
};

// A cell's properties live in its QTextCharFormat, which table() sets from these.
const Prop CellProps[] = {
    {"bg", QTextFormat::BackgroundBrush, Kind::Brush},
    {"va", QTextFormat::TextVerticalAlignment, Kind::Int, 0, LastVerticalAlignment},
    {"padt", QTextFormat::TableCellTopPadding, Kind::Real, 0, MaxFrameSize},
    {"padb", QTextFormat::TableCellBottomPadding, Kind::Real, 0, MaxFrameSize},
    {"padl", QTextFormat::TableCellLeftPadding, Kind::Real, 0, MaxFrameSize},
    {"padr", QTextFormat::TableCellRightPadding, Kind::Real, 0, MaxFrameSize},
    {"bdt", QTextFormat::TableCellTopBorder, Kind::Real, 0, MaxFrameSize},
    {"bdb", QTextFormat::TableCellBottomBorder, Kind::Real, 0, MaxFrameSize},
    {"bdl", QTextFormat::TableCellLeftBorder, Kind::Real, 0, MaxFrameSize},
    {"bdr", QTextFormat::TableCellRightBorder, Kind::Real, 0, MaxFrameSize},
    {"bst", QTextFormat::TableCellTopBorderStyle, Kind::Int, 0, LastBorderStyle},
    {"bsb", QTextFormat::TableCellBottomBorderStyle, Kind::Int, 0, LastBorderStyle},
    {"bsl", QTextFormat::TableCellLeftBorderStyle, Kind::Int, 0, LastBorderStyle},
    {"bsr", QTextFormat::TableCellRightBorderStyle, Kind::Int, 0, LastBorderStyle},
    {"bct", QTextFormat::TableCellTopBorderBrush, Kind::Brush},
    {"bcb", QTextFormat::TableCellBottomBorderBrush, Kind::Brush},
    {"bcc", QTextFormat::TableCellLeftBorderBrush, Kind::Brush},
    {"bcr", QTextFormat::TableCellRightBorderBrush, Kind::Brush},
};

constexpr qint64 MaxRgba = 0xFFFFFFFF;
// 100000 * Px is 10,000,000 hundredths, that is 100000 pixels; percentage lengths are capped at
// 100 * Px instead.
constexpr qint64 MaxLength = 100000 * Px; // fixed widths and heights
constexpr qint64 MaxPictureSide = 32767;

qint64 hundredths(qreal v)
{
    // For example, 12.5 is stored as 1250 and 0.004 as 0; decoding divides by 100.0.
    return qRound64(v * 100);
}

QCborValue encodeLength(const QTextLength& l)
{
    // The type is stored as its enum value: a 50% width becomes [2, 5000] and a fixed 200-pixel
    // width becomes [1, 20000].
    return QCborArray{qint64(l.type()), hundredths(l.rawValue())};
}

template <size_t N>
void encodeProps(const QTextFormat& f, const Prop (&props)[N], Map& out)
{
    for (const Prop& p : props) {
        // Only properties set on the format are written, so a property that was unset is still
        // unset after loading.
        if (!f.hasProperty(p.id))
            continue;
        const QString key = QString::fromLatin1(p.key);
        switch (p.kind) {
        case Kind::Real:
            out[key] = hundredths(f.doubleProperty(p.id));
            break;
        case Kind::Int:
        case Kind::Flags:
            out[key] = f.property(p.id).toLongLong();
            break;
        case Kind::Bool:
            out[key] = f.boolProperty(p.id);
            break;
        case Kind::String:
            out[key] = f.stringProperty(p.id);
            break;
        case Kind::Strings:
            out[key] = QCborArray::fromStringList(f.property(p.id).toStringList());
            break;
        case Kind::Brush: {
            // An empty brush is left out. Any other brush keeps only its colour, and decoding
            // turns that colour into a solid brush.
            const QBrush b = f.brushProperty(p.id);
            if (b.style() != Qt::NoBrush)
                out[key] = qint64(b.color().rgba());
            break;
        }
        case Kind::Color: {
            const QColor c = f.colorProperty(p.id);
            // An invalid colour is left out, and drawObject then falls back to black.
            if (c.isValid())
                out[key] = qint64(c.rgba());
            break;
        }
        case Kind::Length:
            out[key] = encodeLength(f.lengthProperty(p.id));
            break;
        case Kind::Lengths: {
            QCborArray a;
            for (const QTextLength& l : f.lengthVectorProperty(p.id))
                a.append(encodeLength(l));
            out[key] = a;
            break;
        }
        case Kind::Tabs: {
            QCborArray a;
            // Each stop is [type, position in hundredths, delimiter as a UTF-16 code unit].
            for (const QTextOption::Tab& t : f.toBlockFormat().tabPositions())
                a.append(QCborArray {qint64(t.type), hundredths(t.position), qint64(t.delimiter.unicode())});
            out[key] = a;
            break;
        }
        }
    }
}

// Reading with type and range checks: a value of the wrong type, or out of
// its range, marks the tree as not ours.
class Reader {
public:
    // The budget is copied; each spend lowers the copy, so it always holds what the rest of the
    // document may still use.
    explicit Reader(const Budget& budget)
        : left(budget)
    {
    }

    bool ok = true;
    QString error;
    Budget left; // what the rest of the document may still cost

    void fail(const QString& why)
    {
        // Only the first error is kept; later failures, often caused by the first, never overwrite
        // it.
        if (ok)
            error = why;
        ok = false;
    }

    // Takes n from one of the budget's counters; false (and failed) when it is spent.
    bool spend(qint64& counter, qint64 n, const char* what)
    {
        // A negative n is refused too. n equal to what is left passes and leaves 0, so the budget
        // can be used up exactly.
        if (n < 0 || n > counter) {
            fail(QStringLiteral("too many %1").arg(QLatin1String(what)));
            return false;
        }
        counter -= n;
        return true;
    }

    bool inRange(const QCborValue& v, qint64 lo, qint64 hi) const
    {
        // The value must be a CBOR integer: 1.0 stored as a double, or "1" as a string, fails even
        // though its value fits.
        return v.isInteger() && v.toInteger() >= lo && v.toInteger() <= hi;
    }

    bool decodeLength(const QCborValue& v, QTextLength* out)
    {
        // The range of the amount depends on the type: [2, 10000] is 100% and the largest
        // percentage, while [1, 20000] is a fixed 200 pixels.
        const QCborArray a = v.toArray();
        if (!v.isArray() || a.size() != 2 || !inRange(a[0], QTextLength::VariableLength, QTextLength::PercentageLength)
            || !inRange(a[1], 0, a[0].toInteger() == QTextLength::PercentageLength ? 100 * Px : MaxLength)) {
            fail(QStringLiteral("bad length"));
            return false;
        }
        *out = QTextLength(QTextLength::Type(a[0].toInteger()), a[1].toInteger() / 100.0);
        return true;
    }

    template <size_t N>
    void decodeProps(const QCborMap& m, const Prop (&props)[N], QTextFormat& f)
    {
        for (const Prop& p : props) {
            // A missing key gives undefined and is skipped. Keys not in the table are never looked
            // up, so extra keys are ignored.
            const QCborValue v = m.value(QString::fromLatin1(p.key));
            if (v.isUndefined())
                continue;
            bool typeOk = true;
            switch (p.kind) {
            case Kind::Real:
                typeOk = inRange(v, p.lo, p.hi);
                if (typeOk)
                    f.setProperty(p.id, v.toInteger() / 100.0);
                break;
            case Kind::Int:
                typeOk = inRange(v, p.lo, p.hi);
                if (typeOk)
                    f.setProperty(p.id, int(v.toInteger()));
                break;
            case Kind::Flags:
                // The value must be non-negative and have no bits outside hi: with hi = 0x21, the
                // value 0x20 passes and 0x40 fails.
                typeOk = inRange(v, 0, IntMax) && (v.toInteger() & ~p.hi) == 0;
                if (typeOk)
                    f.setProperty(p.id, int(v.toInteger()));
                break;
            case Kind::Bool:
                typeOk = v.isBool();
                if (typeOk)
                    f.setProperty(p.id, v.toBool());
                break;
            case Kind::String:
                typeOk = v.isString();
                if (typeOk)
                    f.setProperty(p.id, v.toString());
                break;
            case Kind::Strings: {
                typeOk = v.isArray();
                QStringList list;
                for (const QCborValue& s : v.toArray()) {
                    // One non-string element fails the whole list; the loop keeps going, but the
                    // list is not set.
                    typeOk = typeOk && s.isString();
                    list.append(s.toString());
                }
                if (typeOk)
                    f.setProperty(p.id, list);
                break;
            }
            case Kind::Brush:
                typeOk = inRange(v, 0, MaxRgba);
                if (typeOk)
                    f.setProperty(p.id, QBrush(QColor::fromRgba(QRgb(v.toInteger()))));
                break;
            case Kind::Color:
                typeOk = inRange(v, 0, MaxRgba);
                if (typeOk)
                    f.setProperty(p.id, QColor::fromRgba(QRgb(v.toInteger())));
                break;
            case Kind::Length: {
                QTextLength l;
                // decodeLength records its own failure, so typeOk stays true here and no second
                // message is added.
                if (decodeLength(v, &l))
                    f.setProperty(p.id, l);
                break;
            }
            case Kind::Lengths: {
                typeOk = v.isArray();
                QList<QTextLength> list;
                for (const QCborValue& e : v.toArray()) {
                    QTextLength l;
                    // A bad element is left out of the list but also marks the reader failed, so
                    // the whole document is refused.
                    if (decodeLength(e, &l))
                        list.append(l);
                }
                if (typeOk)
                    f.setProperty(p.id, list);
                break;
            }
            case Kind::Tabs: {
                const QCborArray stops = v.toArray();
                // The count is checked before the loop, and the loop stops at the first stop that
                // fails its checks.
                typeOk = v.isArray() && stops.size() <= MaxTabStops;
                QList<QVariant> list;
                for (const QCborValue& e : stops) {
                    const QCborArray t = e.toArray();
                    typeOk = typeOk && e.isArray() && t.size() == 3 && inRange(t[0], QTextOption::LeftTab, QTextOption::DelimiterTab)
                        && inRange(t[1], 0, MaxOffset) && inRange(t[2], 0, 0xFFFF);
                    if (!typeOk)
                        break;
                    list.append(QVariant::fromValue(QTextOption::Tab(t[1].toInteger() / 100.0,
                        QTextOption::TabType(t[0].toInteger()), QChar(char16_t(t[2].toInteger())))));
                }
                if (typeOk)
                    f.setProperty(p.id, list);
                break;
            }
            }
            if (!typeOk)
                fail(QStringLiteral("bad value for %1").arg(QLatin1String(p.key)));
        }
    }
};

// ---- encoding ----

class Encoder {
public:
    // m_rt is null when the document is not an RtDocument; pictures then come only from the
    // document's resources.
    Encoder(const QTextDocument& doc, Pictures pictures)
        : m_doc(doc)
        , m_rt(qobject_cast<const RtDocument*>(&doc))
        , m_pictures(pictures)
    {
    }

    QCborArray frame(QTextFrame::iterator it)
    {
        QCborArray out;
        appendFrame(it, out);
        return out;
    }

private:
    void appendFrame(QTextFrame::iterator it, QCborArray& out)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* f = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(f))
                    out.append(encodeTable(table));
                else
                    appendFrame(f->begin(), out); // other frames are not ours: keep their content
            } else if (it.currentBlock().isValid()) {
                out.append(encodeParagraph(it.currentBlock()));
            }
        }
    }

    // Fragments next to each other whose CharProps encode the same are joined into one text run.
    // Formats that differ only in properties not listed in CharProps are therefore joined too.
    QCborMap encodeParagraph(const QTextBlock& block)
    {
        Map p;
        encodeProps(block.blockFormat(), BlockProps, p);
        p[QStringLiteral("k")] = QStringLiteral("p");

        QCborArray runs;
        Map pendingFormat;
        QString pendingText;
        // Writes the pending text as one run, only if it is not empty, with the format it was
        // collected under.
        const auto flush = [&] {
            if (!pendingText.isEmpty()) {
                Map run = pendingFormat;
                run[QStringLiteral("k")] = QStringLiteral("t");
                run[QStringLiteral("x")] = pendingText;
                runs.append(toCbor(run));
            }
            pendingText.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat cf = fragment.charFormat();
            const QString text = fragment.text();
            // In an object fragment each character is one object, so three pictures with the same
            // format in one fragment become three pic runs. Objects that are neither a picture nor
            // a break are dropped.
            if (cf.objectType() != QTextFormat::NoObject) {
                flush();
                for (int i = 0; i < text.size(); ++i) {
                    if (cf.isImageFormat()) {
                        const QCborMap picture = encodePicture(cf.toImageFormat());
                        if (!picture.isEmpty())
                            runs.append(picture);
                    } else if (RtFormat::isBreak(cf)) {
                        Map br;
                        encodeProps(cf, BreakProps, br);
                        br[QStringLiteral("k")] = QStringLiteral("br");
                        runs.append(toCbor(br));
                    }
                }
                continue;
            }
            Map format;
            encodeProps(cf, CharProps, format);
            // Stray object characters in a text fragment are dropped, since without an object
            // format they would stand for nothing.
            QString clean = text;
            clean.remove(QChar::ObjectReplacementCharacter);
            // A new format writes the text collected so far; pendingFormat is then replaced even
            // when the new text is empty.
            if (format != pendingFormat)
                flush();
            pendingFormat = format;
            pendingText += clean;
        }
        flush();
        // A paragraph's own character format is written as "cf" only when it has no runs, so that
        // an empty paragraph keeps the format that text typed into it would get.
        if (!runs.isEmpty()) {
            p[QStringLiteral("runs")] = runs;
        } else {
            Map cf;
            encodeProps(block.charFormat(), CharProps, cf);
            if (!cf.empty())
                p[QStringLiteral("cf")] = toCbor(cf);
        }
        return toCbor(p);
    }

    QCborMap encodePicture(const QTextImageFormat& f)
    {
        // The image name is the key under which the RtDocument keeps the picture.
        const QString key = f.name();
        RtPicture picture = m_rt ? m_rt->picture(key) : RtPicture();
        // A key is written only when asked for and the picture is in the RtDocument; otherwise the
        // bytes are written inline.
        const bool byKey = m_pictures == Pictures::ByKey && !picture.isNull();
        if (picture.isNull()) {
            // A picture from elsewhere (HTML, a plain document): keep what can be shown.
            const QVariant r = m_doc.resource(QTextDocument::ImageResource, QUrl(key));
            // Raw bytes are read as an encoded picture and an image is converted. With neither, an
            // empty map is returned and the caller writes no run.
            if (r.userType() == QMetaType::QByteArray)
                picture = RtPicture::fromEncoded(r.toByteArray());
            else if (r.canConvert<QImage>())
                picture = RtPicture::fromImage(r.value<QImage>());
            if (picture.isNull())
                return {};
        }
        Map m;
        encodeProps(f, PictureProps, m);
        m[QStringLiteral("k")] = QStringLiteral("pic");
        m[QStringLiteral("fmt")] = QString::fromLatin1(picture.format());
        // The picture's natural size is only needed when width or height is missing. A format
        // width of 200 with no height, on a 400x300 picture, stores w 200 and h 300, with no
        // scaling of the other side.
        const QSize natural = f.hasProperty(QTextFormat::ImageWidth) && f.hasProperty(QTextFormat::ImageHeight)
            ? QSize()
            : picture.size();
        m[QStringLiteral("w")] = qint64(f.hasProperty(QTextFormat::ImageWidth) ? qRound(f.width()) : natural.width());
        m[QStringLiteral("h")] = qint64(f.hasProperty(QTextFormat::ImageHeight) ? qRound(f.height()) : natural.height());
        if (byKey)
            m[QStringLiteral("key")] = key;
        else
            m[QStringLiteral("data")] = picture.bytes();
        return toCbor(m);
    }

    QCborMap encodeTable(QTextTable* table)
    {
        Map t;
        encodeProps(table->format(), TableProps, t);
        t[QStringLiteral("k")] = QStringLiteral("tbl");
        t[QStringLiteral("rows")] = table->rows();
        // Rows and columns are written in full, but cells only at their anchor positions.
        t[QStringLiteral("cols")] = table->columns();
        QCborArray cells;
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // A 2x2 merge at (0,0) writes one cell with rs 2 and cs 2, and skips (0,1), (1,0)
                // and (1,1).
                if (cell.row() != r || cell.column() != c)
                    continue; // covered by a merged cell
                Map m;
                encodeProps(cell.format(), CellProps, m);
                m[QStringLiteral("r")] = r;
                m[QStringLiteral("c")] = c;
                if (cell.rowSpan() > 1)
                    m[QStringLiteral("rs")] = cell.rowSpan();
                if (cell.columnSpan() > 1)
                    m[QStringLiteral("cs")] = cell.columnSpan();
                // A cell body is encoded like the document body, so tables inside cells are
                // written recursively.
                m[QStringLiteral("body")] = frame(cell.begin());
                cells.append(toCbor(m));
            }
        }
        t[QStringLiteral("cells")] = cells;
        return toCbor(t);
    }

    const QTextDocument& m_doc;
    const RtDocument* m_rt;
    Pictures m_pictures;
};

QCborArray encodeTextStyles(const RtTextStyles& styles)
{
    QCborArray out;
    for (auto it = styles.textStyles().cbegin(); it != styles.textStyles().cend(); ++it) {
        Map m;
        encodeProps(it->look, CharProps, m);
        // The style number comes from the style list's key and is stored as "no" next to the name
        // and the look.
        m[QStringLiteral("no")] = it.key();
        m[QStringLiteral("name")] = it->name;
        out.append(toCbor(m));
    }
    return out;
}

QCborArray encodeParaStyles(const RtTextStyles& styles)
{
    QCborArray out;
    for (auto it = styles.paraStyles().cbegin(); it != styles.paraStyles().cend(); ++it) {
        Map m;
        encodeProps(it->look, BlockProps, m);
        m[QStringLiteral("no")] = it.key();
        m[QStringLiteral("name")] = it->name;
        out.append(toCbor(m));
    }
    return out;
}

// ---- decoding ----


QString cleanRunText(QString text)
{
    // Characters that would end the paragraph or open a frame inside a run.
    for (QChar& ch : text) {
        // "a\r\nb" becomes "a", two line separators, then "b": each of the three
        // paragraph-breaking characters is replaced on its own.
        const char16_t u = ch.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2029)
            ch = QChar(QChar::LineSeparator);
    }
    text.remove(QChar(0xFDD0));
    text.remove(QChar(0xFDD1));
    // An object character without an object format would show nothing, so it is removed; objects
    // come only from pic and br runs.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

class Decoder {
public:
    // source supplies pictures referenced by "key"; decodeDocument passes null, so there a picture
    // must carry its own data.
    Decoder(RtDocument* doc, const RtDocument* source, Reader& reader)
        : m_doc(doc)
        , m_source(source)
        , m(reader)
    {
    }

    void body(const QCborArray& elements, QTextCursor& cursor, bool formatFirstBlock, int depth)
    {
        // The top-level body is depth 0 and each table's cell bodies are one deeper; a body deeper
        // than left.depth is refused.
        if (depth > m.left.depth) {
            m.fail(QStringLiteral("tables nested too deeply"));
            return;
        }
        bool first = true;
        bool afterTable = false;
        for (const QCborValue& v : elements) {
            // Stops at the first failure anywhere, including failures inside nested tables.
            if (!m.ok)
                return;
            if (!v.isMap()) {
                m.fail(QStringLiteral("element is not a map"));
                return;
            }
            if (!m.spend(m.left.elements, 1, "elements"))
                return;
            const QCborMap e = v.toMap();
            const QString kind = e.value(QStringLiteral("k")).toString();
            if (kind == QLatin1String("p")) {
                // For the body [p, tbl, p, p] with formatFirstBlock the places are Fill, the
                // table, then Fill for the paragraph Qt keeps after the table, then New.
                const Place place = first ? (formatFirstBlock ? Place::Fill : Place::Continue)
                                          : (afterTable ? Place::Fill : Place::New);
                paragraph(e, cursor, place);
                afterTable = false;
            } else if (kind == QLatin1String("tbl")) {
                table(e, cursor, depth);
                afterTable = true;
            } else {
                m.fail(QStringLiteral("unknown element"));
                return;
            }
            first = false;
        }
    }

private:
    static bool startsTableCell(const QTextCursor& cursor)
    {
        const QTextTable* table = cursor.currentTable();
        // True when the cursor's block is the first block of the table cell that contains it.
        return table && table->cellAt(cursor.position()).firstPosition() == cursor.block().position();
    }

    enum class Place {
        Fill, // the paragraph is the cursor's (empty) block: take its formats
        Continue, // the runs continue the cursor's paragraph, whose formats stay
        New, // a new paragraph after the cursor's
    };

    void paragraph(const QCborMap& p, QTextCursor& cursor, Place place)
    {
        // All formats are decoded before anything is inserted, so a bad value fails before this
        // paragraph changes the document.
        QTextBlockFormat bf;
        m.decodeProps(p, BlockProps, bf);
        const QCborValue runsValue = p.value(QStringLiteral("runs"));
        if (!runsValue.isUndefined() && !runsValue.isArray()) {
            m.fail(QStringLiteral("runs is not an array"));
            return;
        }
        const QCborArray runs = runsValue.toArray();
        QTextCharFormat blockChar;
        const QCborValue cf = p.value(QStringLiteral("cf"));
        if (!cf.isUndefined()) {
            if (!cf.isMap()) {
                m.fail(QStringLiteral("cf is not a map"));
                return;
            }
            m.decodeProps(cf.toMap(), CharProps, blockChar);
        }
        if (!m.ok)
            return;
        if (place == Place::Fill) {
            // Continue leaves both the block format and the block's character format as they are;
            // the runs are added to the end of the cursor's paragraph.
            cursor.setBlockFormat(bf);
            // As in the encoder, "cf" matters only for a paragraph without runs; a New paragraph
            // gets it as its block character format either way.
            if (runs.isEmpty()) {
                // The first paragraph of a table cell shares its character
                // format with the cell (spans, borders): add to it, never replace it.
                if (startsTableCell(cursor))
                    cursor.mergeBlockCharFormat(blockChar);
                else
                    cursor.setBlockCharFormat(blockChar);
            }
        } else if (place == Place::New) {
            cursor.insertBlock(bf, blockChar);
        }
        for (const QCborValue& rv : runs) {
            if (!m.ok)
                return;
            if (!rv.isMap()) {
                m.fail(QStringLiteral("run is not a map"));
                return;
            }
            // Runs draw on the same elements budget as paragraphs, tables and cells.
            if (!m.spend(m.left.elements, 1, "elements"))
                return;
            run(rv.toMap(), cursor);
        }
    }

    void run(const QCborMap& r, QTextCursor& cursor)
    {
        const QString kind = r.value(QStringLiteral("k")).toString();
        if (kind == QLatin1String("t")) {
            const QCborValue x = r.value(QStringLiteral("x"));
            if (!x.isString()) {
                m.fail(QStringLiteral("text run without text"));
                return;
            }
            QTextCharFormat f;
            m.decodeProps(r, CharProps, f);
            // Text is inserted only if every property of the run was read.
            if (m.ok)
                cursor.insertText(cleanRunText(x.toString()), f);
        } else if (kind == QLatin1String("pic")) {
            picture(r, cursor);
        } else if (kind == QLatin1String("br")) {
            QTextCharFormat f;
            f.setObjectType(RtFormat::BreakObject);
            m.decodeProps(r, BreakProps, f);
            // A break is one object character whose format has the BreakObject type and the break
            // properties.
            if (m.ok)
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
        } else {
            m.fail(QStringLiteral("unknown run"));
        }
    }

    void picture(const QCborMap& r, QTextCursor& cursor)
    {
        const QCborValue data = r.value(QStringLiteral("data"));
        const QCborValue key = r.value(QStringLiteral("key"));
        const QCborValue w = r.value(QStringLiteral("w"));
        const QCborValue h = r.value(QStringLiteral("h"));
        // Width and height are both required, each from 0 to 32767.
        if (!m.inRange(w, 0, MaxPictureSide) || !m.inRange(h, 0, MaxPictureSide)) {
            m.fail(QStringLiteral("picture without size"));
            return;
        }
        RtPicture pic;
        QString name;
        // Inline data wins over a key, and its format must be one RtPicture stores.
        if (data.isByteArray()) {
            const QByteArray format = r.value(QStringLiteral("fmt")).toString().toLatin1();
            if (!RtPicture::isStoredFormat(format)) {
                m.fail(QStringLiteral("unknown picture format"));
                return;
            }
            pic = RtPicture::fromStored(data.toByteArray(), format);
        } else if (key.isString() && m_source && !m_source->picture(key.toString()).isNull()) {
            name = key.toString();
            pic = m_source->picture(name);
        } else {
            m.fail(QStringLiteral("picture without data"));
            return;
        }
        // Both the picture's own pixels (read from its header, decoded when
        // shown) and the size it is shown at cost memory when painted.
        const QSize natural = pic.size();
        // Natural and shown pixels are both charged: a 1000x1000 picture shown at 500x500 costs
        // 1,000,000 + 250,000 = 1,250,000. A picture without a valid size costs only its shown
        // area.
        const qint64 naturalArea = natural.isValid() ? qint64(natural.width()) * natural.height() : 0;
        if (!m.spend(m.left.pixels, naturalArea, "picture pixels")
            || !m.spend(m.left.pixels, w.toInteger() * h.toInteger(), "picture pixels"))
            return;
        QTextImageFormat f;
        m.decodeProps(r, PictureProps, f);
        if (!m.ok)
            return;
        // Inline data is added under a name given by the document; a keyed picture keeps the
        // source's name.
        if (name.isEmpty())
            name = m_doc->addPictureData(pic);
        else
            m_doc->adoptPicture(name, pic);
        f.setName(name);
        // Width and height were checked to lie within 0..32767, so they fit in an int.
        f.setWidth(int(w.toInteger()));
        f.setHeight(int(h.toInteger()));
        cursor.insertImage(f);
    }

    // A cell as listed: anchor row and column, row and column span (1 when absent), and its CBOR
    // map.
    struct Cell {
        int r, c, rs, cs;
        QCborMap map;
    };

    // The table's cells as listed, each checked against the table's size and
    // against the others: two cells claiming one grid position (a duplicate,
    // a cell inside a merge, overlapping merges) are not a table Qt can hold
    // as written, so the tree is refused rather than silently changed.
    QList<Cell> tableCells(const QCborArray& list, int rows, int cols)
    {
        QList<Cell> cells;
        // One flag per grid position; each listed cell claims every position it covers. Positions
        // no cell claims stay empty, unmerged cells.
        std::vector<bool> taken(size_t(rows) * size_t(cols));
        for (const QCborValue& cv : list) {
            // Every listed entry costs an element before it is checked.
            if (!m.spend(m.left.elements, 1, "elements"))
                return {};
            // toMap of a non-map gives an empty map, and the check below refuses it through
            // cv.isMap().
            const QCborMap cm = cv.toMap();
            const QCborValue r = cm.value(QStringLiteral("r"));
            const QCborValue c = cm.value(QStringLiteral("c"));
            const QCborValue rsV = cm.value(QStringLiteral("rs"));
            const QCborValue csV = cm.value(QStringLiteral("cs"));
            // Each bound is checked alone first, so no sum below can overflow.
            if (!cv.isMap() || !m.inRange(r, 0, rows - 1) || !m.inRange(c, 0, cols - 1)
                || !(rsV.isUndefined() || m.inRange(rsV, 1, rows)) || !(csV.isUndefined() || m.inRange(csV, 1, cols))) {
                m.fail(QStringLiteral("bad table cell"));
                return {};
            }
            // toInteger(1) gives a span of 1 when the key is absent.
            const Cell cell {int(r.toInteger()), int(c.toInteger()), int(rsV.toInteger(1)), int(csV.toInteger(1)), cm};
            // With rows 3, a cell at r 2 with rs 2 reaches row 4 and is refused.
            if (cell.r + cell.rs > rows || cell.c + cell.cs > cols) {
                m.fail(QStringLiteral("table cell beyond the table"));
                return {};
            }
            // A cell at (0,0) with rs 2 and cs 2 claims four positions; a later cell at (1,1) then
            // finds its position taken.
            for (int i = cell.r; i < cell.r + cell.rs; ++i) {
                for (int j = cell.c; j < cell.c + cell.cs; ++j) {
                    const size_t at = size_t(i) * size_t(cols) + size_t(j);
                    if (taken[at]) {
                        m.fail(QStringLiteral("overlapping table cells"));
                        return {};
                    }
                    taken[at] = true;
                }
            }
            cells.append(cell);
        }
        return cells;
    }

    void table(const QCborMap& t, QTextCursor& cursor, int depth)
    {
        const QCborValue rowsV = t.value(QStringLiteral("rows"));
        const QCborValue colsV = t.value(QStringLiteral("cols"));
        const QCborValue cellsV = t.value(QStringLiteral("cells"));
        if (!rowsV.isInteger() || !colsV.isInteger() || !cellsV.isArray()) {
            m.fail(QStringLiteral("table without rows, columns or cells"));
            return;
        }
        // Every grid position is a block Qt builds, merged or not: the whole
        // grid comes out of the document's budget.
        if (!m.spend(m.left.tables, 1, "tables"))
            return;
        // Rows and columns each must fit in the cells left before their product is spent: with
        // 4096 left, 100 x 100 = 10000 is refused.
        if (!m.inRange(rowsV, 1, m.left.cells) || !m.inRange(colsV, 1, m.left.cells)
            || !m.spend(m.left.cells, rowsV.toInteger() * colsV.toInteger(), "table cells")) {
            m.fail(QStringLiteral("bad table size"));
            return;
        }
        const int rows = int(rowsV.toInteger());
        const int cols = int(colsV.toInteger());
        QTextTableFormat tf;
        m.decodeProps(t, TableProps, tf);
        // With 3 rows the header count may be 0, 1 or 2; the failure is recorded and the return
        // below stops the table.
        if (tf.headerRowCount() >= rows)
            m.fail(QStringLiteral("bad header row count"));
        const QList<Cell> cells = tableCells(cellsV.toArray(), rows, cols);
        if (!m.ok)
            return;
        QTextTable* table = cursor.insertTable(rows, cols, tf);
        // insertTable's result is checked, and no insertion counts as a failure.
        if (!table) {
            m.fail(QStringLiteral("table not inserted"));
            return;
        }
        // Merge first: merging cells that already hold text would join their texts.
        // Each merge walks the table's grid.
        for (const Cell& cell : cells) {
            if (cell.rs > 1 || cell.cs > 1) {
                if (!m.spend(m.left.work, qint64(rows) * cols, "merged cells"))
                    return;
                table->mergeCells(cell.r, cell.c, cell.rs, cell.cs);
            }
        }
        for (const Cell& cell : cells) {
            // After the merges each anchor must have exactly the row, column and spans it was
            // written with, or the tree is refused.
            QTextTableCell tc = table->cellAt(cell.r, cell.c);
            if (!tc.isValid() || tc.row() != cell.r || tc.column() != cell.c || tc.rowSpan() != cell.rs
                || tc.columnSpan() != cell.cs) {
                m.fail(QStringLiteral("table cell not as written"));
                return;
            }
            QTextCharFormat cf;
            m.decodeProps(cell.map, CellProps, cf);
            if (!m.ok)
                return;
            tc.setFormat(cf); // always, so that nothing of the cursor's format sticks to the cell
            const QCborValue bodyV = cell.map.value(QStringLiteral("body"));
            if (!bodyV.isUndefined() && !bodyV.isArray()) {
                m.fail(QStringLiteral("cell body is not an array"));
                return;
            }
            QTextCursor cc = tc.firstCursorPosition();
            // The cell body fills the cell's first block and is one level deeper.
            body(bodyV.toArray(), cc, true, depth + 1);
            if (!m.ok)
                return;
        }
        // Qt keeps a paragraph after every table; the next element fills it.
        cursor = QTextCursor(m_doc);
        cursor.setPosition(table->lastPosition() + 1);
    }

    RtDocument* m_doc;
    const RtDocument* m_source;
    Reader& m;
};

bool decodeTextStyles(const QCborValue& v, Reader& reader, RtTextStyles& styles)
{
    // A missing style list is fine; decodeDocument decides whether defaults are used.
    if (v.isUndefined())
        return true;
    if (!v.isArray()) {
        reader.fail(QStringLiteral("text styles are not an array"));
        return false;
    }
    for (const QCborValue& e : v.toArray()) {
        const QCborMap m = e.toMap();
        // Each style needs an integer "no" and costs an element; a missing or non-string name
        // reads as an empty string.
        if (!e.isMap() || !reader.inRange(m.value(QStringLiteral("no")), IntMin, IntMax)
            || !reader.spend(reader.left.elements, 1, "elements")) {
            reader.fail(QStringLiteral("bad text style"));
            return false;
        }
        RtTextStyle s;
        s.name = m.value(QStringLiteral("name")).toString();
        reader.decodeProps(m, CharProps, s.look);
        // A bad property only marks the reader failed; the loop goes on, and reader.ok is returned
        // at the end.
        styles.setTextStyle(int(m.value(QStringLiteral("no")).toInteger()), s);
    }
    return reader.ok;
}

bool decodeParaStyles(const QCborValue& v, Reader& reader, RtTextStyles& styles)
{
    if (v.isUndefined())
        return true;
    if (!v.isArray()) {
        reader.fail(QStringLiteral("paragraph styles are not an array"));
        return false;
    }
    for (const QCborValue& e : v.toArray()) {
        const QCborMap m = e.toMap();
        // Same checks as for text styles, with BlockProps for the look.
        if (!e.isMap() || !reader.inRange(m.value(QStringLiteral("no")), IntMin, IntMax)
            || !reader.spend(reader.left.elements, 1, "elements")) {
            reader.fail(QStringLiteral("bad paragraph style"));
            return false;
        }
        RtParaStyle s;
        s.name = m.value(QStringLiteral("name")).toString();
        reader.decodeProps(m, BlockProps, s.look);
        styles.setParaStyle(int(m.value(QStringLiteral("no")).toInteger()), s);
    }
    return reader.ok;
}

} // namespace

QCborArray encodeBody(const QTextDocument& doc, Pictures pictures)
{
    // Only the root frame's content is encoded; styles are added by encodeDocument.
    return Encoder(doc, pictures).frame(doc.rootFrame()->begin());
}

QCborMap encodeDocument(const QTextDocument& doc, Pictures pictures)
{
    const auto* rt = qobject_cast<const RtDocument*>(&doc);
    // A document that is not an RtDocument is written with the default styles.
    const RtTextStyles styles = rt ? rt->styles() : RtTextStyles::defaults();
    Map m;
    m[QStringLiteral("body")] = encodeBody(doc, pictures);
    m[QStringLiteral("tstyles")] = encodeTextStyles(styles);
    m[QStringLiteral("pstyles")] = encodeParaStyles(styles);
    return toCbor(m);
}

Budget Budget::forBytes(qint64 bytes)
{
    // A negative size counts as 0, which gives the smallest budget.
    bytes = qMax<qint64>(bytes, 0);
    Budget b;
    // For a 1000-byte blob: cells min(200000, 8096) = 8096, tables min(512, 78) = 78, elements
    // 1064, pixels 33,570,432 and work 4,450,304.
    b.cells = qMin<qint64>(200000, 4096 + 4 * bytes);
    b.tables = qMin<qint64>(512, 16 + bytes / 16);
    b.elements = 64 + bytes;
    // Four levels of tables: Qt lays a nested table out again for each change
    // in its parents, in time exponential in the depth.
    b.depth = 3;
    b.pixels = 32 * 1024 * 1024 + 16 * bytes;
    b.work = 4 * 1024 * 1024 + 256 * bytes;
    return b;
}

Budget Budget::unlimited()
{
    constexpr qint64 all = std::numeric_limits<qint64>::max();
    // Every counter is set to its type's maximum, so only a negative or larger-than-maximum amount
    // can fail.
    return {all, all, all, std::numeric_limits<int>::max(), all, all};
}

bool decodeDocument(const QCborMap& tree, RtDocument* doc, const Budget& budget, QString* error)
{
    Reader reader(budget);
    RtTextStyles styles;
    const QCborValue ts = tree.value(QStringLiteral("tstyles"));
    const QCborValue ps = tree.value(QStringLiteral("pstyles"));
    // Defaults apply only when both lists are missing; if either one is present, the document has
    // only the styles listed.
    if (ts.isUndefined() && ps.isUndefined())
        styles = RtTextStyles::defaults();
    // Style errors are only recorded here; the reader.ok checks that follow then skip the body.
    decodeTextStyles(ts, reader, styles);
    decodeParaStyles(ps, reader, styles);
    const QCborValue body = tree.value(QStringLiteral("body"));
    if (reader.ok && !body.isArray())
        reader.fail(QStringLiteral("no body"));
    if (reader.ok) {
        QTextCursor cursor(doc);
        // A null source means a picture stored only by key fails in a whole-document load.
        Decoder(doc, nullptr, reader).body(body.toArray(), cursor, true, 0);
    }
    // Styles are set only after the body was read in full; after a failure the partly built
    // content is left for the caller to clear.
    if (reader.ok)
        doc->setStyles(styles);
    if (!reader.ok && error)
        *error = reader.error;
    return reader.ok;
}

bool insertBody(const QCborArray& body, QTextCursor& cursor, RtDocument* doc, bool formatFirstBlock,
    const RtDocument* pictureSource, QString* error)
{
    // An unlimited budget; styles are not read, and on failure the elements inserted so far stay
    // in place.
    Reader reader(Budget::unlimited());
    Decoder(doc, pictureSource, reader).body(body, cursor, formatFirstBlock, 0);
    if (!reader.ok && error)
        *error = reader.error;
    return reader.ok;
}

} // namespace RtCodec
