#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFormat.h"
#include "platform/rtf/CodePage.h"

#include <QAbstractTextDocumentLayout>

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTextTableCellFormat>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// Layout pixels are 1/96 inch: 15 twips each.
constexpr double TwipsPerPixel = 15.0;
constexpr double TwipsPerMm = 1440.0 / 25.4;

int twips(double pixels)
{
    return int(std::lround(pixels * TwipsPerPixel));
}

int mmTwips(double mm)
{
    return int(std::lround(mm * TwipsPerMm));
}

// The font named for Chinese text, so that readers do not take whatever font
// they find for it; the Latin name serves readers on systems that lack the
// Chinese one.
const QString ChineseFont = QStringLiteral("宋体");
const QByteArray ChineseFontLatinName = "SimSun";

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Han characters, CJK punctuation and full-width forms (and, through their
// surrogates, the Han extensions beyond the basic plane).
bool hasChinese(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F)
            || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
    });
}

// Every \uN is followed by two fallback bytes: the character's GBK bytes, as
// the \ansicpg936 header announces, or "??" for a character GBK lacks. The
// bytes are written as \'hh, so the file stays ASCII. Each \uN carries its
// own \uc2, since some readers reset the count at every paragraph.
constexpr int FallbackBytes = 2;

// Text as RTF: the three special characters escaped, tabs and line breaks as
// control words, everything beyond ASCII as \uN (N a signed 16-bit value) and
// its fallback.
void appendText(QByteArray& out, const QString& text, CodePage::Encoder& gbk)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20) {
            // Objects are written by their own code; control characters have no text.
        } else if (u < 0x80) {
            out += char(u);
        } else {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            QByteArray fallback = gbk.encode(QStringView(text).mid(i, pair ? 2 : 1));
            if (fallback.size() != FallbackBytes)
                fallback = "??";
            for (int half = 0; half < (pair ? 2 : 1); ++half) {
                out += "\\uc2\\u" + QByteArray::number(int(qint16(text[i + half].unicode())));
                for (const char byte : fallback)
                    out += "\\'" + QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0');
            }
            i += pair ? 1 : 0;
        }
    }
}

class Writer {
public:
    Writer(const QTextDocument& doc, const RtfPage& page)
        : m_doc(doc)
        , m_rt(qobject_cast<const RtDocument*>(&doc))
        , m_page(page)
    {
        const QMarginsF& m = page.setup.marginsMm;
        m_bodyTwips = mmTwips(page.paperMm.width() - m.left() - m.right());
    }

    QByteArray write()
    {
        // The body first: it collects the fonts and colours the tables list.
        QByteArray styles = styleSheet();
        measureTables();
        QByteArray body;
        writeFrame(body, m_doc.rootFrame());
        const QByteArray head = m_page.setup.headerFormat.isEmpty() ? QByteArray() : header();

        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\\deflang1033\\deflangfe2052\n";
        out += "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + (isAscii(m_fonts[i]) ? "0 " : "134 ");
            appendText(out, m_fonts[i], m_gbk);
            if (m_fonts[i] == ChineseFont)
                out += "{\\*\\falt " + ChineseFontLatinName + '}';
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (const QColor& c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ';';
        out += "}\n";
        out += styles;
        const QMarginsF& m = m_page.setup.marginsMm;
        out += "\\paperw" + QByteArray::number(mmTwips(m_page.paperMm.width())) + "\\paperh"
            + QByteArray::number(mmTwips(m_page.paperMm.height())) + "\\margl" + QByteArray::number(mmTwips(m.left()))
            + "\\margr" + QByteArray::number(mmTwips(m.right())) + "\\margt" + QByteArray::number(mmTwips(m.top()))
            + "\\margb" + QByteArray::number(mmTwips(m.bottom())) + "\\headery"
            + QByteArray::number(mmTwips(m_page.setup.headerMm)) + "\n\\sectd\n";
        out += head;
        out += body;
        out += "}\n";
        return out;
    }

private:
    int fontIndex(const QString& family)
    {
        int i = m_fonts.indexOf(family);
        if (i < 0) {
            i = m_fonts.size();
            m_fonts.append(family);
        }
        return i;
    }

    int colorIndex(const QColor& colour)
    {
        const QColor c = colour.toRgb();
        int i = m_colors.indexOf(QColor(c.red(), c.green(), c.blue()));
        if (i < 0) {
            i = m_colors.size();
            m_colors.append(QColor(c.red(), c.green(), c.blue()));
        }
        return i + 1; // entry 0 is the automatic colour
    }

    int textStyleHandle(int no) const { return m_firstTextHandle + no; }

    QByteArray styleSheet()
    {
        if (!m_rt)
            return {};
        const RtTextStyles& s = m_rt->styles();
        int maxPara = 0;
        for (auto it = s.paraStyles().cbegin(); it != s.paraStyles().cend(); ++it)
            maxPara = qMax(maxPara, it.key());
        m_firstTextHandle = maxPara + 1;
        // Character styles first: a reader that does not know the "\*\cs"
        // form (pandoc) takes each as paragraph style 0, and the real
        // paragraph style 0 after them then overrides it, so the look of the
        // last character style (the underlined jump) never reaches the body.
        QByteArray out = "{\\stylesheet";
        for (auto it = s.textStyles().cbegin(); it != s.textStyles().cend(); ++it) {
            out += "{\\*\\cs" + QByteArray::number(textStyleHandle(it.key())) + "\\additive"
                + characterProperties(it->look) + ' ';
            appendText(out, it->name, m_gbk);
            out += ";}";
        }
        if (!s.hasParaStyle(0))
            out += "{\\s0 Normal;}";
        for (auto it = s.paraStyles().cbegin(); it != s.paraStyles().cend(); ++it) {
            out += "{\\s" + QByteArray::number(it.key()) + paragraphProperties(it->look) + ' ';
            appendText(out, it->name, m_gbk);
            out += ";}";
        }
        out += "}\n";
        return out;
    }

    QByteArray header()
    {
        const QString& format = m_page.setup.headerFormat;
        const int at = format.indexOf(QStringLiteral("%1"));
        // As print draws it: the document's font at 10 pt.
        QByteArray out = "{\\header\\pard\\plain\\qc\\f" + QByteArray::number(fontIndex(m_doc.defaultFont().family()))
            + "\\fs20 ";
        appendText(out, at < 0 ? format : format.left(at), m_gbk);
        if (at >= 0) {
            out += "{\\field{\\*\\fldinst PAGE }{\\fldrslt 1}}";
            appendText(out, format.mid(at + 2), m_gbk);
        }
        out += "\\par}\n";
        return out;
    }

    QString familyOf(const QTextCharFormat& f) const
    {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty())
            return families.first();
        if (f.hasProperty(QTextFormat::FontFamily))
            return f.stringProperty(QTextFormat::FontFamily);
        return m_doc.defaultFont().family();
    }

    // The font of a run's Chinese text (\dbch): its own when that is a
    // Chinese font, else the one named for Chinese text.
    QByteArray chineseFont(const QTextCharFormat& f)
    {
        const QString family = familyOf(f);
        return "\\dbch\\af" + QByteArray::number(fontIndex(isAscii(family) ? ChineseFont : family));
    }

    QByteArray characterProperties(const QTextCharFormat& f)
    {
        QByteArray out;
        out += "\\f" + QByteArray::number(fontIndex(familyOf(f)));
        double points = f.fontPointSize();
        if (points <= 0 && f.hasProperty(QTextFormat::FontPixelSize))
            points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
        if (points <= 0)
            points = m_doc.defaultFont().pointSizeF();
        if (points > 0)
            out += "\\fs" + QByteArray::number(int(std::lround(points * 2)));
        if (f.fontWeight() >= QFont::DemiBold)
            out += "\\b";
        if (f.fontItalic())
            out += "\\i";
        if (f.fontUnderline())
            out += "\\ul";
        if (f.fontStrikeOut())
            out += "\\strike";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            out += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            out += "\\sub";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            out += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            out += "\\chcbpat" + QByteArray::number(colorIndex(f.background().color()));
        return out;
    }

    static QByteArray paragraphProperties(const QTextBlockFormat& f)
    {
        QByteArray out;
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            out += "\\qc";
        else if (a & Qt::AlignRight)
            out += "\\qr";
        else if (a & Qt::AlignJustify)
            out += "\\qj";
        const auto length = [&](const char* word, double pixels) {
            if (pixels != 0)
                out += QByteArray(word) + QByteArray::number(twips(pixels));
        };
        length("\\li", f.leftMargin());
        length("\\ri", f.rightMargin());
        length("\\fi", f.textIndent());
        length("\\sb", f.topMargin());
        length("\\sa", f.bottomMargin());
        for (const QTextOption::Tab& tab : f.tabPositions()) {
            static const char* const kinds[] = {"", "\\tqr", "\\tqc", "\\tqdec"};
            out += QByteArray(kinds[qBound(0, int(tab.type), 3)]) + "\\tx" + QByteArray::number(twips(tab.position));
        }
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (f.lineHeight() > 0)
                out += "\\sl" + QByteArray::number(int(std::lround(240 * f.lineHeight() / 100))) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight:
            out += "\\sl-" + QByteArray::number(twips(f.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            out += "\\sl" + QByteArray::number(twips(f.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
        }
        return out;
    }

    // `depth` is how many tables hold the frame: 0 for the document itself.
    void writeFrame(QByteArray& out, const QTextFrame* frame, int depth = 0)
    {
        bool tableBefore = false; // a table, and since then only empty paragraphs
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            const QTextFrame* child = it.currentFrame();
            const auto* table = qobject_cast<const QTextTable*>(child);
            if (table && depth > 0) {
                writeTable(out, table, depth + 1);
            } else if (table) {
                // Rows that follow rows are one table to a reader, even across
                // empty paragraphs: a paragraph of the smallest height holding
                // a blank keeps two tables apart.
                if (tableBefore)
                    out += "\\pard\\sl-20\\slmult0{\\fs2 \\~}\\par\n";
                writeTable(out, table, 1);
                tableBefore = true;
            } else if (child) {
                writeFrame(out, child, depth);
                tableBefore = false;
            } else {
                writeBlock(out, it.currentBlock(), depth);
                out += "\\par\n";
                tableBefore = tableBefore && it.currentBlock().length() <= 1;
            }
        }
    }

    // The start of a paragraph in a table `depth` tables deep (0: none).
    static QByteArray paragraphStart(int depth)
    {
        QByteArray out = "\\pard";
        if (depth > 0)
            out += "\\intbl";
        if (depth > 1)
            out += "\\itap" + QByteArray::number(depth);
        return out;
    }

    void writeBlock(QByteArray& out, const QTextBlock& block, int depth)
    {
        const QTextBlockFormat bf = block.blockFormat();
        out += paragraphStart(depth);
        if (m_rt)
            out += "\\s" + QByteArray::number(RtFormat::paraStyleNo(bf));
        out += paragraphProperties(bf);
        if (isBreakParagraph(block)) {
            const QTextCharFormat f = block.begin().fragment().charFormat();
            const int width = qMax(1, f.intProperty(RtFormat::BreakWidth));
            out += "\\brdrb\\brdrs\\brdrw" + QByteArray::number(qMin(75, width * 15)) + "\\brdrcf"
                + QByteArray::number(colorIndex(f.colorProperty(RtFormat::BreakColor))) + ' ';
            return;
        }
        out += ' ';
        writeRuns(out, block);
    }

    // The runs of a paragraph, each in a group with its character formatting.
    void writeRuns(QByteArray& out, const QTextBlock& block)
    {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat cf = fragment.charFormat();
            if (cf.isImageFormat()) {
                for (int i = 0; i < fragment.length(); ++i)
                    writePicture(out, cf.toImageFormat());
                continue;
            }
            out += '{';
            if (m_rt && RtFormat::styleNo(cf) >= 0)
                out += "\\cs" + QByteArray::number(textStyleHandle(RtFormat::styleNo(cf)));
            out += characterProperties(cf);
            if (hasChinese(fragment.text()))
                out += chineseFont(cf);
            out += ' ';
            appendText(out, fragment.text(), m_gbk);
            out += '}';
        }
    }

    static bool isBreakParagraph(const QTextBlock& block)
    {
        return block.length() == 2 && block.begin().fragment().isValid()
            && RtFormat::isBreak(block.begin().fragment().charFormat());
    }

    void writePicture(QByteArray& out, const QTextImageFormat& f)
    {
        QByteArray bytes;
        QByteArray kind = "png";
        QSize pixels;
        if (m_rt) {
            const RtPicture picture = m_rt->picture(f.name());
            if (!picture.isNull()) {
                pixels = picture.size();
                if (picture.format() == "png" || picture.format() == "jpeg") {
                    bytes = picture.bytes();
                    kind = picture.format();
                } else {
                    bytes = pngBytes(picture.image());
                }
            }
        }
        if (bytes.isEmpty()) {
            const QImage image = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            if (image.isNull())
                return;
            pixels = image.size();
            bytes = pngBytes(image);
        }
        if (bytes.isEmpty())
            return;
        const double w = f.width() > 0 ? f.width() : pixels.width();
        const double h = f.height() > 0 ? f.height() : pixels.height();
        out += "{\\pict" + (kind == "png" ? QByteArray("\\pngblip") : QByteArray("\\jpegblip")) + "\\picw"
            + QByteArray::number(pixels.width()) + "\\pich" + QByteArray::number(pixels.height()) + "\\picwgoal"
            + QByteArray::number(twips(w)) + "\\pichgoal" + QByteArray::number(twips(h)) + '\n';
        const QByteArray hex = bytes.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out += hex.mid(i, 128);
            out += '\n';
        }
        out += '}';
    }

    static QByteArray pngBytes(const QImage& image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG"))
            return {};
        return bytes;
    }

    // The right edge of every column in twips from the table's left edge:
    // as laid out on the page, or else from the width constraints.
    QList<int> columnEdges(const QTextTable* table) const
    {
        if (const auto laidOut = m_laidOutEdges.constFind(table); laidOut != m_laidOutEdges.cend())
            return *laidOut;
        const QTextTableFormat tf = table->format();
        const int columns = table->columns();
        const QList<QTextLength> constraints = tf.columnWidthConstraints();
        int total = m_bodyTwips;
        if (tf.width().type() == QTextLength::FixedLength)
            total = twips(tf.width().rawValue());
        else if (tf.width().type() == QTextLength::PercentageLength)
            total = int(std::lround(m_bodyTwips * tf.width().rawValue() / 100));
        QList<int> widths(columns, -1);
        int fixed = 0, open = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
            if (l.type() == QTextLength::FixedLength)
                widths[c] = twips(l.rawValue());
            else if (l.type() == QTextLength::PercentageLength)
                widths[c] = int(std::lround(total * l.rawValue() / 100));
            if (widths[c] >= 0)
                fixed += widths[c];
            else
                ++open;
        }
        const int share = open ? qMax(1, (total - fixed) / open) : 0;
        QList<int> edges;
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            x += widths[c] >= 0 ? qMax(1, widths[c]) : share;
            edges.append(x);
        }
        return edges;
    }

    // The border words of one side or edge ("\\brdrs\\brdrw15..."); empty for none.
    QByteArray borderLook(qreal widthPixels, int style, const QBrush& brush)
    {
        static const char* const styles[] = {nullptr, "\\brdrdot", "\\brdrdash", "\\brdrs", "\\brdrdb",
            "\\brdrdashd", "\\brdrdashdd", "\\brdrengrave", "\\brdremboss", "\\brdrinset", "\\brdroutset"};
        if (widthPixels <= 0 || style <= 0 || style >= int(std::size(styles)))
            return {};
        QByteArray out = QByteArray(styles[style]) + "\\brdrw" + QByteArray::number(qBound(1, twips(widthPixels), 75));
        if (brush.style() != Qt::NoBrush)
            out += "\\brdrcf" + QByteArray::number(colorIndex(brush.color()));
        return out;
    }

    // A bordered table draws its own edge and the edge of every cell. A table
    // format without a border style is drawn by Qt as outset.
    QByteArray border(const QTextTableFormat& f)
    {
        const int style = f.hasProperty(QTextFormat::FrameBorderStyle) ? int(f.borderStyle())
                                                                       : int(QTextFrameFormat::BorderStyle_Outset);
        return borderLook(f.border(), style, f.borderBrush());
    }

    // The four sides of a cell: its own border where it sets one, else the table's.
    QByteArray cellBorders(const QTextTableCellFormat& f, const QByteArray& tableBorder)
    {
        struct Side {
            const char* word;
            int width, style, brush;
        };
        static const Side sides[] = {
            {"\\clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                QTextFormat::TableCellTopBorderBrush},
            {"\\clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                QTextFormat::TableCellLeftBorderBrush},
            {"\\clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
                QTextFormat::TableCellBottomBorderBrush},
            {"\\clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                QTextFormat::TableCellRightBorderBrush},
        };
        QByteArray out;
        for (const Side& side : sides) {
            const QByteArray look = f.hasProperty(side.width)
                ? borderLook(f.doubleProperty(side.width),
                      f.hasProperty(side.style) ? f.intProperty(side.style) : int(QTextFrameFormat::BorderStyle_Solid),
                      f.brushProperty(side.brush))
                : tableBorder;
            if (!look.isEmpty())
                out += side.word + look;
        }
        return out;
    }

    // Every table, nested ones too, in document order.
    static QList<const QTextTable*> tablesOf(const QTextFrame* frame)
    {
        QList<const QTextTable*> out;
        for (const QTextFrame* child : frame->childFrames()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                out.append(table);
            out += tablesOf(child);
        }
        return out;
    }

    // Whether a column takes the width its content asks for.
    static bool hasOpenColumn(const QTextTable* table)
    {
        const QList<QTextLength> constraints = table->format().columnWidthConstraints();
        for (int c = 0; c < table->columns(); ++c) {
            if (c >= constraints.size() || constraints[c].type() == QTextLength::VariableLength)
                return true;
        }
        return false;
    }

    // Column edges of the tables whose columns take the width of their content,
    // as print lays the document out on the page.
    void measureTables()
    {
        const QList<const QTextTable*> tables = tablesOf(m_doc.rootFrame());
        // Laying the whole document out is costly: only when a width is open.
        if (std::none_of(tables.cbegin(), tables.cend(), hasOpenColumn))
            return;
        const std::unique_ptr<RtDocument> laidOut = RtPagePrinter::layoutCopy(m_doc, m_page.paperMm, m_page.setup);
        const QList<const QTextTable*> copies = tablesOf(laidOut->rootFrame());
        if (copies.size() != tables.size())
            return;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            if (!hasOpenColumn(tables[i]))
                continue; // the constraints say the widths exactly
            const QList<int> edges = laidOutEdges(copies[i]);
            if (!edges.isEmpty())
                m_laidOutEdges.insert(tables[i], edges);
        }
    }

    // The column edges of a laid-out table, in twips from its left edge, from
    // where the layout put the text of each column's cells; empty when a
    // column has no cell of its own to measure.
    static QList<int> laidOutEdges(const QTextTable* table)
    {
        QAbstractTextDocumentLayout* layout = table->document()->documentLayout();
        const int columns = table->columns();
        QList<qreal> left(columns, -1), right(columns, -1);
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (left[c] >= 0 || cell.row() != r || cell.column() != c || cell.columnSpan() != 1
                    || cell.begin().currentFrame())
                    continue;
                const QRectF text = layout->blockBoundingRect(table->document()->findBlock(cell.firstPosition()));
                left[c] = text.left();
                right[c] = text.right();
            }
        }
        if (left.contains(-1))
            return {};
        // Half the space between two columns' text belongs to each.
        const QTextTableFormat f = table->format();
        const qreal outer = columns > 1 ? (left[1] - right[0]) / 2 : f.cellPadding() + f.border();
        const qreal start = left[0] - outer;
        QList<int> edges;
        for (int c = 0; c < columns; ++c) {
            const qreal edge = c + 1 < columns ? (right[c] + left[c + 1]) / 2 : right[c] + outer;
            edges.append(qMax(edges.isEmpty() ? 1 : edges.last() + 1, twips(edge - start)));
        }
        return edges;
    }

    // A table `depth` tables deep (1: in the document itself). A table in a
    // cell is a nested table: its paragraphs carry \itap, its cells end with
    // \nestcell and its rows with their definition in \nesttableprops and
    // \nestrow; readers without nested tables see its rows as paragraphs
    // of its cells apart by tabs.
    void writeTable(QByteArray& out, const QTextTable* table, int depth)
    {
        const QList<int> edges = columnEdges(table);
        const QByteArray tableBorder = border(table->format());
        const QByteArray cellEnd = depth > 1 ? "\\nestcell{\\nonesttables\\tab}\n" : "\\cell\n";
        for (int r = 0; r < table->rows(); ++r) {
            QByteArray row = "\\trowd\\trgaph0\\trleft0";
            if (!tableBorder.isEmpty()) {
                for (const char* side : {"t", "l", "b", "r", "h", "v"})
                    row += "\\trbrdr" + QByteArray(side) + tableBorder;
            }
            QByteArray cells;
            for (int c = 0; c < table->columns();) {
                const QTextTableCell cell = table->cellAt(r, c);
                const int span = qMax(1, cell.columnSpan());
                const bool continued = cell.row() < r;
                if (cell.rowSpan() > 1)
                    row += continued ? "\\clvmrg" : "\\clvmgf";
                row += cellBorders(cell.format().toTableCellFormat(), tableBorder);
                row += "\\cellx" + QByteArray::number(edges[qMin(c + span, int(edges.size())) - 1]);
                if (continued)
                    cells += paragraphStart(depth) + ' ';
                else
                    writeCell(cells, cell, depth);
                cells += cellEnd;
                c += span;
            }
            if (depth > 1)
                out += cells + "{\\*\\nesttableprops" + row + "\\nestrow}{\\nonesttables\\par}\n";
            else
                out += row + '\n' + cells + "\\row\n";
        }
    }

    // The cell's paragraphs and tables; the caller ends the last paragraph.
    void writeCell(QByteArray& out, const QTextTableCell& cell, int depth)
    {
        bool open = false; // a paragraph that still needs its end
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (open)
                out += "\\par\n";
            open = false;
            if (const auto* inner = qobject_cast<const QTextTable*>(it.currentFrame())) {
                writeTable(out, inner, depth + 1);
            } else if (it.currentFrame()) {
                writeFrame(out, it.currentFrame(), depth);
            } else {
                writeBlock(out, it.currentBlock(), depth);
                open = true;
            }
        }
        if (!open)
            out += paragraphStart(depth) + ' ';
    }

    const QTextDocument& m_doc;
    const RtDocument* m_rt;
    RtfPage m_page;
    int m_bodyTwips = 0;
    int m_firstTextHandle = 1;
    QStringList m_fonts;
    QList<QColor> m_colors;
    CodePage::Encoder m_gbk {936};
    QHash<const QTextTable*, QList<int>> m_laidOutEdges;
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument& doc, const RtfPage& page)
{
    return Writer(doc, page).write();
}

bool RtfWriter::save(const QTextDocument& doc, const QString& fileName, const RtfPage& page, QString* error)
{
    QSaveFile file(fileName);
    const QByteArray bytes = write(doc, page);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
