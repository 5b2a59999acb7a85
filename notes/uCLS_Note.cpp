/*
 * Reads and writes a note's header in tb_note and its words, phrases and sentences in three detail
 * tables that point back to it through noteId. TMyNote works on a given connection or, without
 * one, on the main data module's. The detail queries it opens are handed to the caller as owning
 * pointers. Loading keeps an unreadable creation date so Update2DT can write it back unchanged.
 * The level search runs inside one transaction: it makes sure the reserved note exists, empties
 * its items and copies matching items of every note into it with fresh ids.
 */
#include "notes/uCLS_Note.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"

namespace {

// Detail tables in kind order: 0 words, 1 phrases, 2 sentences. The Get*DT methods and
// GetDictateEntries index by this order.
constexpr const char* DetailTables[3] = {"tb_noteWord", "tb_notePhrase", "tb_noteSentence"};
// Written in a dictation line in place of a side that is switched off.
const QString Off = QStringLiteral("000");

QDate dateOf(const QString& text)
{
    // Only the first ten characters are parsed against ShortDateFormat, so trailing text is
    // ignored; text in any other shape gives an invalid QDate.
    return QDate::fromString(text.left(10), QString::fromLatin1(ShortDateFormat));
}

const char* sqlOperator(TLevelOp op)
{
    switch (op) {
    case TLevelOp::Greater:
        return ">";
    case TLevelOp::Equal:
        return "=";
    case TLevelOp::Less:
        return "<";
    }
    Q_UNREACHABLE();
}

} // namespace

// For example, a phrase "look up" with its Chinese side switched off gives "look up2=000".
QString TDictateEntry::Line() const
{
    // One pass of arg(): a "%1" inside a text stays as it is.
    return QStringLiteral("%1%2=%3").arg(OTextOn ? OText : Off, QString::number(int(Kind)), TTextOn ? TText : Off);
}

TMyNote::TMyNote(SqlConnection* connection)
    : m_connection(connection)
{
    Init();
}

void TMyNote::Init()
{
    // Pack is not reset, so a new note keeps the pack the object had before.
    Id = NewRecordId();
    Title.clear();
    Source.clear();
    Remark.clear();
    RiQi_C = QDate::currentDate();
    RiQi_U = RiQi_C;
    m_unreadRiQiC.clear();
    LeiXing = 0;
}

SqlConnection& TMyNote::connection() const
{
    // Without a given connection, dmMain must exist; the assert catches a note used before the
    // data module is there.
    Q_ASSERT(m_connection || dmMain);
    return m_connection ? *m_connection : dmMain->conMain;
}

bool TMyNote::LoadData(const QString& iid)
{
    std::unique_ptr<Dataset> q(OpenSQL(QStringLiteral("select * from tb_note where id = ?"), {iid}, &connection()));
    if (q->isEmpty())
        return false;
    Id = iid;
    Title = q->text(QStringLiteral("title"));
    Source = q->text(QStringLiteral("source"));
    Pack = q->text(QStringLiteral("pack"));
    Remark = q->text(QStringLiteral("remark"));
    RiQi_C = dateOf(q->text(QStringLiteral("riqi_c")));
    // The raw stored value is kept only when parsing failed and is cleared when it succeeded, so a
    // later load of a readable date forgets an earlier unreadable one.
    m_unreadRiQiC = RiQi_C.isValid() ? QVariant() : q->value(QStringLiteral("riqi_c"));
    RiQi_U = dateOf(q->text(QStringLiteral("riqi_u")));
    LeiXing = q->value(QStringLiteral("leiXing")).toInt();
    return true;
}

void TMyNote::Update2DT(Dataset& dt) const
{
    if (dt.locate(QStringLiteral("id"), Id)) {
        dt.edit();
    } else {
        dt.append();
        dt.setValue(QStringLiteral("id"), Id);
    }
    dt.setValue(QStringLiteral("title"), Title);
    dt.setValue(QStringLiteral("pack"), Pack);
    dt.setValue(QStringLiteral("source"), Source);
    dt.setValue(QStringLiteral("remark"), Remark);
    // A valid RiQi_C is written. An invalid one is written only when no raw value was kept, such
    // as a note never loaded. Otherwise the value that was stored goes back as it was.
    if (RiQi_C.isValid() || m_unreadRiQiC.isNull())
        dt.setValue(QStringLiteral("riqi_c"), RiQi_C);
    else
        dt.setValue(QStringLiteral("riqi_c"), m_unreadRiQiC);
    // riqi_u is always set to today here, whatever RiQi_U holds.
    dt.setValue(QStringLiteral("riqi_u"), QDate::currentDate());
    dt.setValue(QStringLiteral("leiXing"), LeiXing);
    dt.post();
}

void TMyNote::ClearDetailData()
{
    // commit() is reached only after all three deletes; an exception from any of them skips it.
    SqlTransaction transaction(connection());
    for (const char* table : DetailTables)
        connection().exec(QStringLiteral("delete from %1 where noteId = ?").arg(QLatin1String(table)), {Id});
    transaction.commit();
}

int TMyNote::LoadDetail4LevelCondition(TLevelOp op, int level)
{
    SqlTransaction transaction(connection());
    int copies = 0;
    // The copies from the three tables add up: 2 words, 0 phrases and 3 sentences return 5.
    for (const char* table : DetailTables)
        copies += copyLevelItems(table, op, level);
    transaction.commit();
    return copies;
}

int TMyNote::copyLevelItems(const char* table, TLevelOp op, int level)
{
    SqlConnection& con = connection();
    const QString name = QLatin1String(table);
    // Read everything first, so that the copies never match themselves.
    SqlStatement select(con, QStringLiteral("select * from %1 where level %2 ? order by rowid").arg(name, QLatin1String(sqlOperator(op))));
    select.bind(0, level);
    const QStringList columns = select.columnNames();
    QList<QVariantList> rows;
    while (select.next()) {
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c)
            row.append(select.value(c));
        rows.append(row);
    }
    // Finds a column by name regardless of case and returns -1 when it is absent, which the assert
    // below rejects.
    const auto column = [&](const char* wanted) {
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    };
    const int idColumn = column("id");
    const int noteColumn = column("noteId");
    Q_ASSERT(idColumn >= 0 && noteColumn >= 0);
    // Column names are double-quoted as SQL identifiers and copied in the order the select
    // returned them, so the values line up by position.
    QStringList quotedColumns;
    for (const QString& c : columns)
        quotedColumns.append(QLatin1Char('"') + c + QLatin1Char('"'));
    // One prepared insert with one placeholder per column is reused for every row; three columns
    // give "values (?,?,?)".
    SqlStatement insert(con, QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(name, quotedColumns.join(QLatin1Char(',')),
                                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (QVariantList& row : rows) {
        // Each copy gets a new id and belongs to this note; level and every other column are
        // copied as read.
        row[idColumn] = NewRecordId();
        row[noteColumn] = Id;
        // The statement is reset before rebinding so it can run again.
        insert.reset();
        insert.bindAll(row);
        insert.exec();
    }
    return int(rows.size());
}

int TMyNote::RunLevelSearch(TLevelOp op, int level, SqlConnection* connection)
{
    // The note uses the given connection, or the main one when null; the transaction spans
    // creation, clearing and copying.
    TMyNote note(connection);
    SqlConnection& con = note.connection();
    SqlTransaction transaction(con);
    // A failed load means the reserved row is missing. It is inserted with a fixed title, pack and
    // remark and the two dates Init set to today.
    if (!note.LoadData(QString::fromLatin1(ReservedNoteId))) {
        note.Id = QString::fromLatin1(ReservedNoteId);
        con.exec(QStringLiteral("insert into tb_note (id, title, pack, source, remark, riqi_c, riqi_u, leiXing) "
                                "values (?, ?, ?, ?, ?, ?, ?, 0)"),
            {note.Id, QStringLiteral("层级检索结果"), QStringLiteral("默认"), QString(""),
                QStringLiteral("按层级检索时自动填写，请勿删除"), note.RiQi_C, note.RiQi_U});
    }
    // Clearing must come first, because the reserved note is itself among all notes; left
    // uncleared, its old items would be copied into it again.
    note.ClearDetailData();
    const int copies = note.LoadDetail4LevelCondition(op, level);
    transaction.commit();
    return copies;
}

std::optional<TLevelOp> TMyNote::LevelOpFromText(const QString& op)
{
    if (op == QLatin1String(">"))
        return TLevelOp::Greater;
    if (op == QLatin1String("="))
        return TLevelOp::Equal;
    if (op == QLatin1String("<"))
        return TLevelOp::Less;
    return std::nullopt;
}

std::unique_ptr<Dataset> TMyNote::detailQuery(const char* table) const
{
    return std::unique_ptr<Dataset>(
        OpenSQL(QStringLiteral("select * from %1 where noteId = ? order by rowid").arg(QLatin1String(table)), {Id}, &connection()));
}

std::unique_ptr<Dataset> TMyNote::GetWordDT() const
{
    return detailQuery(DetailTables[0]);
}

std::unique_ptr<Dataset> TMyNote::GetPhraseDT() const
{
    return detailQuery(DetailTables[1]);
}

std::unique_ptr<Dataset> TMyNote::GetSentenceDT() const
{
    return detailQuery(DetailTables[2]);
}

QStringList TMyNote::GetItems4DT(std::unique_ptr<Dataset> dt, int eType) const
{
    QStringList lines;
    // An eType outside 0..2 returns an empty list without reading the dataset.
    if (eType < 0 || eType > 2)
        return lines;
    for (dt->first(); !dt->eof(); dt->next()) {
        const QString o = dt->text(QStringLiteral("oText"));
        const QString t = dt->text(QStringLiteral("tText"));
        // With oText "apple" and tText "苹果", eType 0 gives "apple=苹果", 1 gives "apple" and 2 gives
        // "苹果".
        lines.append(eType == 0 ? QStringLiteral("%1=%2").arg(o, t) : eType == 1 ? o : t);
    }
    return lines;
}

QStringList TMyNote::GetWordItems(int eType) const
{
    return GetItems4DT(GetWordDT(), eType);
}

QStringList TMyNote::GetPhraseItems(int eType) const
{
    return GetItems4DT(GetPhraseDT(), eType);
}

QStringList TMyNote::GetSentenceItems(int eType) const
{
    return GetItems4DT(GetSentenceDT(), eType);
}

QList<TDictateEntry> TMyNote::GetDictateEntries() const
{
    // The side switches are read once per call, so every entry of a kind carries the same settings
    // even if IniOptions changes later.
    const struct {
        TNoteKind kind;
        bool oOn;
        bool tOn;
    } kinds[3] = {
        {nkWord, IniOptions->DictateNoteWordOText, IniOptions->DictateNoteWordTText},
        {nkPhrase, IniOptions->DictateNotePhraseOText, IniOptions->DictateNotePhraseTText},
        {nkSentence, IniOptions->DictateNoteSentenceOText, IniOptions->DictateNoteSentenceTText},
    };
    QList<TDictateEntry> entries;
    for (int k = 0; k < 3; ++k) {
        std::unique_ptr<Dataset> dt = detailQuery(DetailTables[k]);
        for (dt->first(); !dt->eof(); dt->next())
            entries.append({kinds[k].kind, dt->text(QStringLiteral("oText")), dt->text(QStringLiteral("tText")), kinds[k].oOn, kinds[k].tOn});
    }
    return entries;
}

QStringList TMyNote::GetDictateItems() const
{
    QStringList lines;
    for (const TDictateEntry& entry : GetDictateEntries())
        lines.append(entry.Line());
    return lines;
}

TNoteItems TMyNote::GetDisplayItems() const
{
    TNoteItems items;
    std::unique_ptr<Dataset> words = GetWordDT();
    for (words->first(); !words->eof(); words->next()) {
        // Words show part of speech and translation separated by four spaces, such as "n    苹果",
        // and are tagged "0". Phrases and sentences show the translation alone, tagged "1" and
        // "2".
        items.append({words->text(QStringLiteral("oText")),
            QStringLiteral("%1    %2").arg(words->text(QStringLiteral("ciXing")), words->text(QStringLiteral("tText"))),
            QStringLiteral("0")});
    }
    const char* tags[2] = {"1", "2"};
    // Both queries are opened before the loop; k picks the dataset and its tag together.
    std::unique_ptr<Dataset> others[2] = {GetPhraseDT(), GetSentenceDT()};
    for (int k = 0; k < 2; ++k) {
        for (others[k]->first(); !others[k]->eof(); others[k]->next())
            items.append({others[k]->text(QStringLiteral("oText")), others[k]->text(QStringLiteral("tText")), QLatin1String(tags[k])});
    }
    return items;
}
