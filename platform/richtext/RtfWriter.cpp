#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/RtDocument.h"
#include "platform/richtext/RtFormat.h"

#include <QBuffer>
#include <QImage>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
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

// Text as RTF: the three special characters escaped, tabs and line breaks as
// control words, everything beyond ASCII as \uN with the fallback "?" written
// as \'3f (a literal fallback character is dropped by some readers when text
// follows it).
void appendText(QByteArray& out, const QString& text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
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
            out += "\\u" + QByteArray::number(int(qint16(u))) + "\\'3f";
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
        QByteArray body;
        writeFrame(body, m_doc.rootFrame());

        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\\deflang1033\\deflangfe2052\n";
        out += "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            bool ascii = true;
            for (const QChar c : m_fonts[i])
                ascii = ascii && c.unicode() < 0x80;
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + (ascii ? "0 " : "134 ");
            appendText(out, m_fonts[i]);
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
        if (!m_page.setup.headerFormat.isEmpty())
            out += header();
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
        QByteArray out = "{\\stylesheet";
        for (auto it = s.paraStyles().cbegin(); it != s.paraStyles().cend(); ++it) {
            out += "{\\s" + QByteArray::number(it.key()) + paragraphProperties(it->look) + ' ';
            appendText(out, it->name);
            out += ";}";
        }
        for (auto it = s.textStyles().cbegin(); it != s.textStyles().cend(); ++it) {
            out += "{\\*\\cs" + QByteArray::number(textStyleHandle(it.key())) + "\\additive"
                + characterProperties(it->look) + ' ';
            appendText(out, it->name);
            out += ";}";
        }
        out += "}\n";
        return out;
    }

    QByteArray header()
    {
        const QString& format = m_page.setup.headerFormat;
        const int at = format.indexOf(QStringLiteral("%1"));
        QByteArray out = "{\\header\\pard\\qc ";
        appendText(out, at < 0 ? format : format.left(at));
        if (at >= 0) {
            out += "{\\field{\\*\\fldinst PAGE }{\\fldrslt 1}}";
            appendText(out, format.mid(at + 2));
        }
        out += "\\par}\n";
        return out;
    }

    QByteArray characterProperties(const QTextCharFormat& f)
    {
        QByteArray out;
        QString family;
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty())
            family = families.first();
        else if (f.hasProperty(QTextFormat::FontFamily))
            family = f.stringProperty(QTextFormat::FontFamily);
        else
            family = m_doc.defaultFont().family();
        out += "\\f" + QByteArray::number(fontIndex(family));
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

    void writeFrame(QByteArray& out, const QTextFrame* frame, bool inTable = false)
    {
        bool tableBefore = false; // a table, and since then only empty paragraphs
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            const QTextFrame* child = it.currentFrame();
            const auto* table = qobject_cast<const QTextTable*>(child);
            if (table && inTable) {
                writeNestedTable(out, table);
            } else if (table) {
                // Rows that follow rows are one table to a reader, even across
                // empty paragraphs: a paragraph of the smallest height holding
                // a blank keeps two tables apart.
                if (tableBefore)
                    out += "\\pard\\sl-20\\slmult0{\\fs2 \\~}\\par\n";
                writeTable(out, table);
                tableBefore = true;
            } else if (child) {
                writeFrame(out, child, inTable);
                tableBefore = false;
            } else {
                writeBlock(out, it.currentBlock(), inTable);
                out += "\\par\n";
                tableBefore = tableBefore && it.currentBlock().length() <= 1;
            }
        }
    }

    void writeBlock(QByteArray& out, const QTextBlock& block, bool inTable)
    {
        const QTextBlockFormat bf = block.blockFormat();
        out += "\\pard";
        if (inTable)
            out += "\\intbl";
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
            out += characterProperties(cf) + ' ';
            appendText(out, fragment.text());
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

    // The right edge of every column in twips from the table's left edge.
    QList<int> columnEdges(const QTextTable* table) const
    {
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

    void writeTable(QByteArray& out, const QTextTable* table)
    {
        const QList<int> edges = columnEdges(table);
        for (int r = 0; r < table->rows(); ++r) {
            QByteArray row = "\\trowd\\trgaph0\\trleft0";
            QByteArray cells;
            for (int c = 0; c < table->columns();) {
                const QTextTableCell cell = table->cellAt(r, c);
                const int span = qMax(1, cell.columnSpan());
                const bool continued = cell.row() < r;
                if (cell.rowSpan() > 1)
                    row += continued ? "\\clvmrg" : "\\clvmgf";
                row += "\\cellx" + QByteArray::number(edges[qMin(c + span, int(edges.size())) - 1]);
                if (continued) {
                    cells += "\\pard\\intbl\\cell\n";
                } else {
                    writeCell(cells, cell);
                    cells += "\\cell\n";
                }
                c += span;
            }
            out += row + '\n' + cells + "\\row\n";
        }
    }

    void writeCell(QByteArray& out, const QTextTableCell& cell)
    {
        bool first = true;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (!first)
                out += "\\par\n";
            first = false;
            if (const auto* inner = qobject_cast<const QTextTable*>(it.currentFrame()))
                writeNestedTable(out, inner);
            else if (it.currentFrame())
                writeFrame(out, it.currentFrame(), true);
            else
                writeBlock(out, it.currentBlock(), true);
        }
        if (first)
            out += "\\pard\\intbl ";
    }

    // A table inside a cell: one paragraph per row, its cells' text apart by tabs.
    void writeNestedTable(QByteArray& out, const QTextTable* table)
    {
        for (int r = 0; r < table->rows(); ++r) {
            if (r > 0)
                out += "\\par\n";
            out += "\\pard\\intbl ";
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (c > 0)
                    out += "\\tab ";
                if (cell.row() != r || cell.column() != c)
                    continue;
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                out += '{';
                appendText(out, cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' ')));
                out += '}';
            }
        }
    }

    const QTextDocument& m_doc;
    const RtDocument* m_rt;
    RtfPage m_page;
    int m_bodyTwips = 0;
    int m_firstTextHandle = 1;
    QStringList m_fonts;
    QList<QColor> m_colors;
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
