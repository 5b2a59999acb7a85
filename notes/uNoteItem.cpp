/*
 * Holds the fields and database access shared by a note's words, phrases and sentences.
 * TMyNoteItem runs every query on its own connection, or on the main one when it has none, and
 * lets relation queries carry markers that TRelationQuery::bind expands into bound values.
 * relatedLines turns query rows into text lines, and ShowDetailLines writes such lines into a
 * read-only rich editor.
 */
#include "notes/uNoteItem.h"

#include "core/uDMMain.h"
#include "core/uWinPublic.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"

#include <QTextCursor>

namespace {

// Walks the whole dataset from its first row, one line per row; the three-slot format takes oText,
// ciXing and tText, the two-slot one oText and tText.
QStringList linesOf(Dataset& dt, const QString& format, bool withCiXing)
{
    QStringList lines;
    for (dt.first(); !dt.eof(); dt.next()) {
        const QString o = dt.text(QStringLiteral("oText"));
        const QString t = dt.text(QStringLiteral("tText"));
        lines.append(withCiXing ? format.arg(o, dt.text(QStringLiteral("ciXing")), t) : format.arg(o, t));
    }
    return lines;
}

} // namespace

TMyNoteItem::TMyNoteItem(SqlConnection* connection)
    : Id(NewRecordId())
    , m_connection(connection)
{
    // NoteId is set only when the note list is open and has a current row; otherwise it stays
    // empty.
    if (dmMain && dmMain->qryNote->isOpen() && !dmMain->qryNote->isEmpty())
        NoteId = dmMain->qryNote->text(QStringLiteral("id"));
}

SqlConnection& TMyNoteItem::connection() const
{
    Q_ASSERT(m_connection || dmMain);
    // A connection given at construction takes precedence; otherwise the main connection is used.
    return m_connection ? *m_connection : dmMain->conMain;
}

std::unique_ptr<Dataset> TMyNoteItem::open(const QString& sql, const QVariantList& params) const
{
    return std::unique_ptr<Dataset>(OpenSQL(sql, params, &connection()));
}

std::unique_ptr<Dataset> TMyNoteItem::openRelation(const char* sql, const TRelationQuery& values) const
{
    QVariantList params;
    const QString text = values.bind(sql, params);
    return open(text, params);
}

QStringList TMyNoteItem::relatedLines(int kind, const char* sql, const TRelationQuery& values) const
{
    std::unique_ptr<Dataset> dt = openRelation(sql, values);
    switch (kind) {
    case 0:
        return linesOf(*dt, QStringLiteral("%1    %2    %3"), true);
    case 1:
        return linesOf(*dt, QStringLiteral("%1    %2"), false);
    // Any kind other than 0 or 1 gets the sentence format with two spaces.
    default:
        return linesOf(*dt, QStringLiteral("%1  %2"), false);
    }
}

void TMyNoteItem::loadCommon(const Dataset& dt)
{
    Id = dt.text(QStringLiteral("id"));
    NoteId = dt.text(QStringLiteral("noteId"));
    OText = dt.text(QStringLiteral("oText"));
    TText = dt.text(QStringLiteral("tText"));
    Level = dt.value(QStringLiteral("level")).toInt();
}

std::unique_ptr<Dataset> TMyNoteItem::firstWithText(const QString& table, const QString& txt) const
{
    // order by rowid with limit 1 picks the earliest stored row when several rows share the text.
    return open(QStringLiteral("select * from %1 where oText = ? order by rowid limit 1").arg(table), {txt});
}

void TMyNoteItem::editOrAppend(Dataset& dt, bool found) const
{
    // A found row is only put into edit mode; the caller sets its fields.
    if (found) {
        dt.edit();
        return;
    }
    dt.append();
    dt.setValue(QStringLiteral("id"), Id);
    dt.setValue(QStringLiteral("noteId"), NoteId);
    dt.setValue(QStringLiteral("level"), 1);
}

QString TRelationQuery::bind(const char* sql, QVariantList& params) const
{
    const QString text = QString::fromUtf8(sql);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A marker is exactly three characters; the i + 2 check keeps the closing brace in range,
        // and an unknown letter such as {X} is copied unchanged.
        if (text.at(i) == QLatin1Char('{') && i + 2 < text.size() && text.at(i + 2) == QLatin1Char('}')) {
            const QChar marker = text.at(i + 1);
            if (marker == QLatin1Char('G') || marker == QLatin1Char('O')) {
                out += QLatin1Char('?');
                // Example: "o={O} and g in ({L})" with L = {a, b} gives "o=? and g in (?,?)", with
                // params O, a, b in mark order. An empty L writes no marks and adds no values.
                params.append(marker == QLatin1Char('G') ? G : O);
                // Skips the marker letter and the closing brace; the loop's ++i moves past the
                // brace.
                i += 2;
                continue;
            }
            if (marker == QLatin1Char('L')) {
                out += QStringList(L.size(), QStringLiteral("?")).join(QLatin1Char(','));
                for (const QString& link : L)
                    params.append(link);
                i += 2;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

void SetDetailParaStyle(RichEditor* rve)
{
    RtDocument* doc = rve->rtDocument();
    RtParaStyle style = doc->styles().paraStyle(0);
    style.look.setLeftMargin(20);
    style.look.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    // Only paragraph style 0 changes, which ShowDetailLines then uses for every line.
    doc->setParaStyle(0, style);
}

void ShowDetailLines(RichEditor* rve, const QStringList& lines)
{
    rve->newDocument();
    SetDetailParaStyle(rve);
    RtDocument* doc = rve->rtDocument();
    for (const QString& line : lines)
        doc->addText(line, 0, 0);
    // The caret goes to the start so the view opens at the first line, not the last one added.
    QTextCursor start(doc);
    rve->setTextCursor(start);
    rve->setReadOnly(true);
}
