/*
 * Finds an English word's base form from three sources in turn: pairs stored in tb_wordChange,
 * exact matches in tb_word, and suffix-rule candidates checked against tb_word. A base found
 * through a candidate is written back as a pair, so the next call for that word is answered by the
 * first query.
 */
#include "questionbank/uWordOriginal.h"

#include "core/uWinPublic.h"
#include "platform/db/SqlConnection.h"

namespace {

// QString::left returns the whole text for a negative count, so counts of zero or less give an
// empty text instead, which BaseFormCandidates then removes.
QString left(const QString& w, qsizetype k)
{
    return k > 0 ? w.left(k) : QString();
}

void cacheWordChange(SqlConnection& connection, const QString& base, const QString& w)
{
    connection.exec(QStringLiteral("insert into tb_wordChange(id,otext,ctext)values(?,?,?)"), {NewRecordId(), base, w});
}

} // namespace

QString LookupBaseWord(SqlConnection& connection, const QString& w)
{
    if (w.isEmpty())
        return {};
    return connection.scalar(QStringLiteral("select otext from tb_word where otext=? order by rowid limit 1"), {w})
        .toString();
}

// For "flies", the s rule gives "flie" and "fli", then the ies rule gives "fly", and they are
// tried in that order.
QStringList BaseFormCandidates(const QString& w)
{
    const qsizetype n = w.size();
    QStringList candidates;
    const auto endsWith = [&](const char* suffix) { return w.endsWith(QLatin1String(suffix), Qt::CaseSensitive); };
    if (endsWith("ing"))
        candidates << left(w, n - 3) << left(w, n - 3) + QLatin1Char('e') << left(w, n - 4)
                   << left(w, n - 4) + QLatin1String("ie");
    if (endsWith("d"))
        candidates << left(w, n - 1) << left(w, n - 2) << left(w, n - 3);
    if (endsWith("ied"))
        candidates << left(w, n - 3) + QLatin1Char('y');
    if (endsWith("s"))
        candidates << left(w, n - 1) << left(w, n - 2);
    if (endsWith("ves"))
        candidates << left(w, n - 3) + QLatin1String("fe");
    if (endsWith("ies"))
        candidates << left(w, n - 3) + QLatin1Char('y');
    candidates.removeAll(QString());
    return candidates;
}

QString GetWordOriginal(SqlConnection& connection, const QString& w)
{
    if (w.isEmpty())
        return {};
    const QString stored =
        connection.scalar(QStringLiteral("select otext from tb_wordChange where ctext=? order by rowid limit 1"), {w})
            .toString();
    if (!stored.isEmpty())
        return stored;
    const QString inBank = LookupBaseWord(connection, w);
    if (!inBank.isEmpty())
        return inBank;
    for (const QString& candidate : BaseFormCandidates(w)) {
        const QString found = LookupBaseWord(connection, candidate);
        if (!found.isEmpty()) {
            cacheWordChange(connection, found, w);
            return found;
        }
    }
    // When nothing is found, w is returned and nothing is stored, so later calls try every
    // candidate again.
    return w;
}

// Unlike the insert in GetWordOriginal, which runs only after the lookup by w has missed, this one
// checks for the exact pair first.
bool RecordWordChange(SqlConnection& connection, const QString& base, const QString& w)
{
    if (connection.scalar(QStringLiteral("select count(*) from tb_wordChange where otext=? and ctext=?"), {base, w})
            .toInt() > 0)
        return false;
    cacheWordChange(connection, base, w);
    return true;
}
