/*
 * SQL helpers for the word tables: a LIKE search on tb_word, the insertion of one word with a new
 * id, and a three-part dictionary lookup. connectionOr uses dmMain->conMain when no connection is
 * given. entries runs a query with a single parameter and turns each row into a TDictEntry made of
 * oText and two columns named by the caller.
 */
#include "notes/uWordBank.h"

#include "core/uDMMain.h"
#include "core/uWinPublic.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"

namespace {

SqlConnection& connectionOr(SqlConnection* connection)
{
    return connection ? *connection : dmMain->conMain;
}

QList<TDictEntry> entries(SqlConnection& connection, const QString& sql, const QString& pattern,
    const char* second, const char* third)
{
    QList<TDictEntry> result;
    SqlStatement query(connection, sql);
    query.bind(0, pattern);
    // Columns are read by name, so "select *" works as long as the named columns exist.
    while (query.next())
        result.append({query.value(QStringLiteral("oText")).toString(),
            query.value(QString::fromLatin1(second)).toString(), query.value(QString::fromLatin1(third)).toString()});
    return result;
}

} // namespace

TBoundSql BasicWordSearch(const QString& text)
{
    // The trimmed text is matched anywhere in otext: " ab " becomes "%ab%".
    return {QStringLiteral("select * from tb_word where otext like ?"),
        {QLatin1Char('%') + text.trimmed() + QLatin1Char('%')}};
}

void AddBasicWord(const QString& oText, const QString& tText, const QString& ciXing, SqlConnection* connection)
{
    connectionOr(connection).exec(QStringLiteral("insert into tb_word(id,otext,ttext,cixing)values(?,?,?,?)"),
        {NewRecordId(), oText, tText, ciXing});
}

TDictResult DictionaryLookup(const QString& s, SqlConnection* connection)
{
    SqlConnection& c = connectionOr(connection);
    // The text is not trimmed here. Bank and NoteWords match it as a prefix ("ab%"), while Past
    // matches it anywhere ("%ab%").
    const QString prefix = s + QLatin1Char('%');
    TDictResult result;
    result.Bank = entries(c, QStringLiteral("select * from tb_word where oText like ? order by oText"),
        prefix, "ciXing", "tText");
    // Grouping folds a word stored with the same meaning and part of speech in several notes into
    // one entry.
    result.NoteWords = entries(c,
        QStringLiteral("select oText,tText,ciXing from tb_noteWord where oText like ? "
                       "group by oText,tText,ciXing order by oText"),
        prefix, "ciXing", "tText");
    result.Past = entries(c, QStringLiteral("select * from tb_past where oText like ? order by oText"),
        QLatin1Char('%') + s + QLatin1Char('%'), "p1Text", "p2Text");
    return result;
}
