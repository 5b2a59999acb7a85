/*
 * Reads RTF back in two ways: pictures are matched straight from the RTF text, and whole files go
 * through pandoc's JSON output. pandocBlocks runs pandoc and returns the top-level blocks.
 * pandocRead turns them into paragraph texts, table rows of cell texts and an image count, while
 * pandocRuns walks them recursively into text runs keyed by their enclosing inline formats. Tool
 * failures are reported to the running test and give empty results.
 */
#include "tests/support/RtfRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

QList<RtfPicture> rtfPictures(const QString& rtf)
{
    // Matches only groups written as \pict, the blip kind, \picw, \pich, \picwgoal and \pichgoal
    // in exactly that order, followed by hex data. Any other control word in between makes the
    // group be skipped.
    static const QRegularExpression re(QStringLiteral(
        "\\{\\\\pict\\\\(pngblip|jpegblip)\\\\picw\\d+\\\\pich\\d+\\\\picwgoal(\\d+)\\\\pichgoal(\\d+)\\s*([0-9a-fA-F\\s]*)\\}"));
    QList<RtfPicture> out;
    for (auto it = re.globalMatch(rtf); it.hasNext();) {
        const auto m = it.next();
        QString hex = m.captured(4);
        // Line breaks inside the hex data are removed before it is decoded.
        hex.remove(QRegularExpression(QStringLiteral("\\s")));
        out.append({m.captured(1), QByteArray::fromHex(hex.toLatin1()), m.captured(2).toInt(), m.captured(3).toInt()});
    }
    return out;
}

bool pandocAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
}

namespace {

// Images are counted, not written into the text. Span and Link keep their inlines at index 1 of
// their content. Any other inline whose content is an array has that array walked as a list of
// inlines.
QString inlineText(const QJsonArray& inlines, int* images)
{
    QString out;
    for (const QJsonValue& v : inlines) {
        const QJsonObject o = v.toObject();
        const QString t = o.value(QLatin1String("t")).toString();
        const QJsonValue c = o.value(QLatin1String("c"));
        if (t == QLatin1String("Str"))
            out += c.toString();
        else if (t == QLatin1String("Space") || t == QLatin1String("SoftBreak"))
            out += QLatin1Char(' ');
        else if (t == QLatin1String("LineBreak"))
            out += QLatin1Char('\n');
        else if (t == QLatin1String("Image"))
            ++*images;
        else if (t == QLatin1String("Span") || t == QLatin1String("Link"))
            out += inlineText(c.toArray().at(1).toArray(), images);
        else if (c.isArray())
            out += inlineText(c.toArray(), images);
    }
    return out;
}

// Para and Plain give their inline text, and a Div gives the text of the blocks at index 1. Other
// block kinds add nothing, and the parts are joined with "\n".
QString blocksText(const QJsonArray& blocks, int* images)
{
    QStringList parts;
    for (const QJsonValue& v : blocks) {
        const QJsonObject o = v.toObject();
        const QString t = o.value(QLatin1String("t")).toString();
        if (t == QLatin1String("Para") || t == QLatin1String("Plain"))
            parts.append(inlineText(o.value(QLatin1String("c")).toArray(), images));
        else if (t == QLatin1String("Div"))
            parts.append(blocksText(o.value(QLatin1String("c")).toArray().at(1).toArray(), images));
    }
    return parts.join(QLatin1Char('\n'));
}

QList<QStringList> tableRows(const QJsonArray& table, int* images)
{
    // [attr, caption, colspecs, head, bodies, foot]; head [attr, rows];
    // body [attr, rowHeadColumns, headRows, rows]; row [attr, cells];
    // cell [attr, alignment, rowSpan, colSpan, blocks].
    QList<QJsonArray> rows;
    // Rows come in table order: the head's rows, then for each body its head rows followed by its
    // plain rows.
    for (const QJsonValue& r : table.at(3).toArray().at(1).toArray())
        rows.append(r.toArray());
    for (const QJsonValue& body : table.at(4).toArray()) {
        for (const QJsonValue& r : body.toArray().at(2).toArray())
            rows.append(r.toArray());
        for (const QJsonValue& r : body.toArray().at(3).toArray())
            rows.append(r.toArray());
    }
    QList<QStringList> out;
    for (const QJsonArray& row : rows) {
        QStringList cells;
        for (const QJsonValue& cell : row.at(1).toArray())
            cells.append(blocksText(cell.toArray().at(4).toArray(), images));
        out.append(cells);
    }
    return out;
}

QJsonArray pandocBlocks(const QString& rtfFile)
{
    QProcess p;
    p.start(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                          QStringLiteral("json"), rtfFile});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pandoc failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    // Output that is not JSON, or has no "blocks", gives an empty array without a failure.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(QLatin1String("blocks")).toArray();
}

// Walks any pandoc JSON value; the text of Str, Space and breaks is added
// with the inline formats it sits in.
void collectRuns(const QJsonValue& value, QStringList& marks, QList<PandocRun>& out)
{
    // Arrays are walked element by element, so text is reached inside any block, table or inline
    // shape.
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            collectRuns(v, marks, out);
        return;
    }
    const QJsonObject o = value.toObject();
    const QString t = o.value(QLatin1String("t")).toString();
    const QJsonValue c = o.value(QLatin1String("c"));
    QString text;
    if (t == QLatin1String("Str"))
        text = c.toString();
    else if (t == QLatin1String("Space") || t == QLatin1String("SoftBreak"))
        text = QStringLiteral(" ");
    else if (t == QLatin1String("LineBreak"))
        text = QStringLiteral("\n");
    if (!text.isEmpty()) {
        // A run grows only while the marks match and it has not ended a line. So "a", Space, "b"
        // inside Strong make one run "a b" marked [Strong], and a new paragraph starts a new run.
        if (!out.isEmpty() && out.last().marks == marks && !out.last().text.endsWith(QLatin1Char('\n')))
            out.last().text += text;
        else
            out.append({text, marks});
        return;
    }
    static const QStringList inlineMarks {QStringLiteral("Strong"), QStringLiteral("Emph"), QStringLiteral("Underline"),
        QStringLiteral("Strikeout"), QStringLiteral("Superscript"), QStringLiteral("Subscript"), QStringLiteral("SmallCaps")};
    const bool mark = inlineMarks.contains(t);
    // Each mark is pushed before its children and popped after them, so Emph inside Strong gives
    // [Strong, Emph].
    if (mark)
        marks.append(t);
    if (c.isArray() || c.isObject())
        collectRuns(c, marks, out);
    if (mark)
        marks.removeLast();
    // A paragraph ends a run.
    if ((t == QLatin1String("Para") || t == QLatin1String("Plain")) && !out.isEmpty() && !out.last().text.endsWith('\n'))
        out.last().text += QLatin1Char('\n');
}

} // namespace

QList<PandocRun> pandocRuns(const QString& rtfFile)
{
    QList<PandocRun> out;
    QStringList marks;
    collectRuns(pandocBlocks(rtfFile), marks, out);
    return out;
}

PandocDoc pandocRead(const QString& rtfFile)
{
    PandocDoc doc;
    const QJsonArray blocks = pandocBlocks(rtfFile);
    // Tables become rows of cell texts. Every other block is wrapped in an array so that
    // blocksText treats it as a list. Blocks that give only blanks, such as headers or empty
    // paragraphs, are skipped.
    for (const QJsonValue& v : blocks) {
        const QJsonObject o = v.toObject();
        const QString t = o.value(QLatin1String("t")).toString();
        if (t == QLatin1String("Table"))
            doc.tables.append(tableRows(o.value(QLatin1String("c")).toArray(), &doc.images));
        else if (const QString text = blocksText(QJsonArray {o}, &doc.images); !text.trimmed().isEmpty())
            doc.paragraphs.append(text);
    }
    return doc;
}
