/*
 * Converts an RTF file to flat OpenDocument text with a headless soffice and parses that XML into
 * an OfficeDoc. officeRead runs the conversion and hands the bytes to FlatReader, which makes one
 * streaming pass. Font faces and styles are recorded as they are met, and paragraphs and tables
 * are resolved against the styles seen so far, so a style must come before the body that names it.
 * Text properties are inherited through parent styles and nested spans, while paragraph, cell,
 * table and column properties come from the named style alone. Failures are reported to the
 * running test rather than thrown.
 */
#include "tests/support/OfficeRead.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

// Finds the first unit in the table that the string ends with and scales the number before it:
// "1.2cm" gives 1.2 × 72 / 2.54 ≈ 34.02 points.
double officeLengthPt(const QString& length)
{
    static const struct {
        const char* unit;
        double points;
    } units[] = {{"in", 72.0}, {"cm", 72.0 / 2.54}, {"mm", 72.0 / 25.4}, {"pt", 1.0}};
    for (const auto& u : units) {
        if (length.endsWith(QLatin1String(u.unit)))
            return length.chopped(int(qstrlen(u.unit))).toDouble() * u.points;
    }
    return 0;
}

namespace {

// One named style as read: its parent's name, one property set for each kind of properties
// element, and its tab stops.
struct Style {
    QString parent;
    OfficeProps paragraph, text, cell, table, column;
    QList<OfficeTabStop> tabs;
};

class FlatReader {
public:
    explicit FlatReader(const QByteArray& xml)
        : m_xml(xml)
    {
    }

    OfficeDoc read()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (!m_xml.isStartElement())
                continue;
            // Elements other than these four are skipped, but their children are still visited, so
            // styles are found at any depth. Quoted families lose their quotes: "'Noto Serif'"
            // becomes "Noto Serif". The size check keeps a lone quote as it is.
            if (name() == QLatin1String("font-face")) {
                QString family = attr("font-family");
                if (family.size() > 1 && family.startsWith(QLatin1Char('\'')) && family.endsWith(QLatin1Char('\'')))
                    family = family.mid(1, family.size() - 2);
                m_doc.fontFamilies.insert(attr("name"), family);
            } else if (name() == QLatin1String("style")) {
                readStyle();
            } else if (name() == QLatin1String("header") && m_xml.namespaceUri().endsWith(QLatin1String(":style:1.0"))) {
                while (nextStartWithin("header"))
                    if (name() == QLatin1String("p"))
                        m_doc.header.append(readParagraph());
            } else if (name() == QLatin1String("text") && m_xml.namespaceUri().endsWith(QLatin1String(":office:1.0"))) {
                readBody();
            }
        }
        // A parse error only adds a failure; whatever was read before it is still returned.
        if (m_xml.hasError())
            ADD_FAILURE() << "LibreOffice wrote no readable document: " << m_xml.errorString().toStdString();
        return m_doc;
    }

private:
    QStringView name() const { return m_xml.name(); }
    // Moves to the next start element inside `element`; false at its end.
    bool nextStartWithin(const char* element)
    {
        // Stops at the first end tag with this local name, whatever its depth. A caller that meets
        // a nested element of the same name must read it to its end first, as readTable does by
        // recursing into nested tables.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement() && name() == QLatin1String(element))
                return false;
            if (m_xml.isStartElement())
                return true;
        }
        return false;
    }
    // Matches on the local name only; the first match wins, and an absent attribute gives an empty
    // string.
    QString attr(const char* local) const
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            if (a.name() == QLatin1String(local))
                return a.value().toString();
        return {};
    }

    static OfficeProps props(const QXmlStreamAttributes& attributes)
    {
        OfficeProps out;
        for (const QXmlStreamAttribute& a : attributes)
            out.insert(a.name().toString(), a.value().toString());
        return out;
    }

    void readStyle()
    {
        Style style;
        const QString styleName = attr("name");
        style.parent = attr("parent-style-name");
        // A repeated properties element replaces the earlier set, while tab stops accumulate. A
        // later style with the same name replaces the earlier one in m_styles.
        while (nextStartWithin("style")) {
            const QXmlStreamAttributes a = m_xml.attributes();
            if (name() == QLatin1String("paragraph-properties"))
                style.paragraph = props(a);
            else if (name() == QLatin1String("text-properties"))
                style.text = props(a);
            else if (name() == QLatin1String("table-cell-properties"))
                style.cell = props(a);
            else if (name() == QLatin1String("table-properties"))
                style.table = props(a);
            else if (name() == QLatin1String("table-column-properties"))
                style.column = props(a);
            else if (name() == QLatin1String("tab-stop")) {
                const QString type = attr("type");
                style.tabs.append({officeLengthPt(attr("position")), type.isEmpty() ? QStringLiteral("left") : type});
            }
        }
        m_styles.insert(styleName, style);
    }

    // Merges recursively: the parent's text properties go in first and the style's own overwrite
    // them. If the parent has font-size 12pt and the child has font-weight bold and font-size
    // 10pt, the result is bold at 10pt. An unknown name gives an empty Style and so no properties.
    OfficeProps textProps(const QString& styleName) const
    {
        const Style s = m_styles.value(styleName);
        OfficeProps out = s.parent.isEmpty() ? OfficeProps() : textProps(s.parent);
        out.insert(s.text);
        return out;
    }

    // Called with the reader on the paragraph's start element, which depth counts as 1; the loop
    // ends after its matching end tag.
    OfficeParagraph readParagraph()
    {
        OfficeParagraph p;
        const Style style = m_styles.value(attr("style-name"));
        p.props = style.paragraph;
        p.tabs = style.tabs;
        const OfficeProps base = textProps(attr("style-name"));
        // One entry per open element. A span merges its style's inherited text properties over the
        // enclosing ones. Other elements repeat the top entry, so that each end tag pops exactly
        // one entry.
        QList<OfficeProps> stack {base};
        int depth = 1;
        while (!m_xml.atEnd() && depth > 0) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                ++depth;
                if (name() == QLatin1String("span")) {
                    OfficeProps merged = stack.last();
                    merged.insert(textProps(attr("style-name")));
                    stack.append(merged);
                } else {
                    stack.append(stack.last());
                    if (name() == QLatin1String("tab"))
                        add(p, QStringLiteral("\t"), stack.last());
                    else if (name() == QLatin1String("line-break"))
                        add(p, QStringLiteral("\n"), stack.last());
                    else if (name() == QLatin1String("s"))
                        add(p, QString(qMax(1, attr("c").toInt()), QLatin1Char(' ')), stack.last());
                }
            } else if (m_xml.isEndElement()) {
                --depth;
                stack.removeLast();
            } else if (m_xml.isCharacters()) {
                // Character data inside any nested element is added with the properties in effect
                // there. A text:s with c="3" adds three spaces, and one when c is missing.
                add(p, m_xml.text().toString(), stack.last());
            }
        }
        return p;
    }

    // Paragraph text always gets everything. A span grows only when its properties equal the new
    // text's, so "a" then "b" under the same properties form one span "ab".
    static void add(OfficeParagraph& p, const QString& text, const OfficeProps& props)
    {
        p.text += text;
        if (!p.spans.isEmpty() && p.spans.last().props == props)
            p.spans.last().text += text;
        else
            p.spans.append({text, props});
    }

    // Entered on a table's start element. A column with number-columns-repeated="3" whose style
    // gives column-width "1in" appends 72 three times.
    OfficeTable readTable()
    {
        OfficeTable t;
        t.props = m_styles.value(attr("style-name")).table;
        while (nextStartWithin("table")) {
            if (name() == QLatin1String("table-column")) {
                const int repeated = qMax(1, attr("number-columns-repeated").toInt());
                const double width = officeLengthPt(m_styles.value(attr("style-name")).column.value(QStringLiteral("column-width")));
                for (int i = 0; i < repeated; ++i)
                    t.columnWidthsPt.append(width);
            } else if (name() == QLatin1String("table-row")) {
                t.rows.append(QList<OfficeCell>());
            } else if (name() == QLatin1String("table-cell") && !t.rows.isEmpty()) {
                t.rows.last().append(OfficeCell {m_styles.value(attr("style-name")).cell, {}, {}});
            } else if (name() == QLatin1String("table") && !t.rows.isEmpty() && !t.rows.last().isEmpty()) {
                t.rows.last().last().tables.append(readTable());
            } else if ((name() == QLatin1String("p") || name() == QLatin1String("h")) && !t.rows.isEmpty()
                       && !t.rows.last().isEmpty()) {
                t.rows.last().last().paragraphs.append(readParagraph());
            }
        }
        return t;
    }

    // Every p or h inside the body is appended, including those inside elements such as lists,
    // because nextStartWithin descends into them. Paragraphs inside tables are consumed by
    // readTable instead.
    void readBody()
    {
        while (nextStartWithin("text")) {
            if (name() == QLatin1String("p") || name() == QLatin1String("h"))
                m_doc.paragraphs.append(readParagraph());
            else if (name() == QLatin1String("table"))
                m_doc.tables.append(readTable());
        }
    }

    QXmlStreamReader m_xml;
    // Filled by readStyle and only read afterwards, by paragraphs and tables later in the stream.
    QHash<QString, Style> m_styles;
    OfficeDoc m_doc;
};

} // namespace

OfficeDoc officeRead(const QString& rtfFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        ADD_FAILURE() << "LibreOffice (soffice) is not installed (scripts/setup.sh installs it)";
        return {};
    }
    // The temporary directory holds both a fresh soffice profile, given through
    // -env:UserInstallation, and the output; both are removed when officeRead returns.
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fodt"), QStringLiteral("--outdir"),
            dir.path(), rtfFile});
    // soffice names its output after the input: "a.b.rtf" becomes "a.b.fodt" in the temporary
    // directory.
    const QString out = dir.filePath(QFileInfo(rtfFile).completeBaseName() + QStringLiteral(".fodt"));
    QFile file(out);
    // A timeout of 120 s, or no output file, gives a failure with soffice's error output and an
    // empty document.
    if (!p.waitForFinished(120000) || !file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice could not convert the file: " << p.readAllStandardError().toStdString();
        return {};
    }
    return FlatReader(file.readAll()).read();
}
