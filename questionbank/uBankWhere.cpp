/*
 * Builds the WHERE clauses of the bank list and handles the comma text in which a paper stores its
 * question ids. Each TBankWhere pairs SQL text with the values for its marks in order. BankListSql
 * splices only the text, so the caller binds where.params. JoinPaperIds writes the quoting that
 * ParsePaperIds strips again.
 */
#include "questionbank/uBankWhere.h"

#include <QSet>
#include <stdexcept>

namespace {

TBankWhere inWhere(const QString& head, const QStringList& ids, const TInListBuilder& inList,
                   const QString& tail = {})
{
    TBankWhere where;
    where.sql = head + inList(ids, where.params) + tail;
    return where;
}

// 'text' with inner quotes doubled, as comma text of a paper holds its ids.
QString quotedId(const QString& id)
{
    // Example: a'b becomes 'a''b'.
    QString text = id;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString unquotedId(QString item)
{
    // Double quotes are stripped before single ones because JoinPaperIds wraps a quoted id in
    // double quotes. Example: "'x,y'" becomes 'x,y' and then x,y.
    item = item.trimmed();
    if (item.size() >= 2 && item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))
        item = item.mid(1, item.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
        item = item.mid(1, item.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return item;
}

} // namespace

QString PlaceholderList(const QStringList& ids, QVariantList& params)
{
    QStringList marks;
    for (const QString& id : ids) {
        marks.append(QStringLiteral("?"));
        // Values are appended after any already in params, so marks placed earlier in the
        // statement keep their positions. Example: ids a and b give (?,?).
        params.append(id);
    }
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

TBankWhere NothingWhere()
{
    return {QStringLiteral("id is null"), {}};
}

TBankWhere DirectoryWhere(const QString& currentId, const QStringList& selectedIds, const TInListBuilder& inList)
{
    // Two or more selected directories are filtered together. A single selection is ignored in
    // favour of the current directory, and with no current directory the result is NothingWhere.
    if (selectedIds.size() >= 2)
        return inWhere(QStringLiteral("packId in "), selectedIds, inList);
    if (currentId.isEmpty())
        return NothingWhere();
    return {QStringLiteral("packId = ?"), {currentId}};
}

TBankWhere PaperWhere(const QStringList& questionIds, const TInListBuilder& inList)
{
    return inWhere(QStringLiteral("id in"), questionIds, inList);
}

TBankWhere CategoryWhere(const QStringList& categoryIds, const TInListBuilder& inList)
{
    return inWhere(QStringLiteral("packId in (select id from tb_pack where cateId in "), categoryIds, inList,
                   QStringLiteral(")"));
}

QStringList SplitNumbers(const QString& numbers)
{
    QString text = numbers;
    // The CRLF pair is replaced first so it becomes one space, not two. Splitting keeps empty
    // parts: 1, two spaces and 2 give 1, an empty item and 2.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.split(QLatin1Char(' '));
}

TBankWhere NumberWhere(const QString& numbers, const TInListBuilder& inList)
{
    if (numbers.isEmpty())
        return NothingWhere();
    return inWhere(QStringLiteral("rowid in "), SplitNumbers(numbers), inList);
}

TBankWhere CustomFindWhere(const TCustomFind& find)
{
    QStringList parts;
    TBankWhere where;
    if (find.levelOn) {
        static const QStringList signs{QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<")};
        // The sign is spliced into the SQL text, so only the three listed signs pass.
        if (!signs.contains(find.levelSign))
            throw std::invalid_argument("unknown comparison sign");
        parts.append(QStringLiteral("lvl") + find.levelSign + QStringLiteral("?"));
        where.params.append(find.level);
    }
    if (find.keywordOn && !find.keyword.isEmpty()) {
        parts.append(QStringLiteral("Description like ?"));
        where.params.append(QLatin1Char('%') + find.keyword + QLatin1Char('%'));
    }
    if (find.reasonOn && !find.reason.isEmpty()) {
        parts.append(QStringLiteral("Reason=?"));
        where.params.append(find.reason);
    }
    if (find.typeOn && !find.type.isEmpty()) {
        parts.append(QStringLiteral("quesType=?"));
        where.params.append(find.type);
    }
    // With no condition chosen the result is an empty TBankWhere, and the category limit is not
    // added either.
    if (parts.isEmpty())
        return {};
    // The category limit closes every non-empty search. Its value is appended last, matching the
    // place of its mark at the end of the text.
    parts.append(QStringLiteral("packId in (select id from tb_Pack where cateId=?)"));
    where.params.append(find.rangeCategoryId);
    where.sql = parts.join(QStringLiteral(" and "));
    return where;
}

TBankWhere SearchWhere(const TCustomFind& find)
{
    TBankWhere where = CustomFindWhere(find);
    return where.isEmpty() ? NothingWhere() : where;
}

QString BankListSql(const TBankWhere& where)
{
    // The rows come ordered by PosID, the key that MoveQuestion swaps.
    return QStringLiteral("SELECT [rowid],a.[id],a.[lvl],a.[description],a.[captureDate],a.[packId],a.[posId],"
                          "a.[quesType],a.[reason],a.[remark],a.[tmp1],a.[tmp2],a.[tmp3] FROM [tb_question] a "
                          "where %1 order by a.[PosID]")
        .arg(where.sql);
}

QStringList ParsePaperIds(const QString& ids)
{
    QStringList result;
    // Empty text yields no ids rather than one empty item.
    if (ids.isEmpty())
        return result;
    // Items wrapped in double quotes may hold commas of their own.
    QString item;
    bool inQuotes = false;
    for (int i = 0; i < ids.size(); ++i) {
        const QChar c = ids.at(i);
        if (c == QLatin1Char('"')) {
            // A doubled quote inside quotes is kept as two characters for unquotedId to collapse,
            // and it does not end the quoted part. Example: "a,b",c yields a,b and c.
            if (inQuotes && i + 1 < ids.size() && ids.at(i + 1) == QLatin1Char('"')) {
                item += QStringLiteral("\"\"");
                ++i;
                continue;
            }
            inQuotes = !inQuotes;
            item += c;
        } else if (c == QLatin1Char(',') && !inQuotes) {
            result.append(unquotedId(item));
            item.clear();
        } else {
            item += c;
        }
    }
    result.append(unquotedId(item));
    return result;
}

QStringList MergePaperIds(const QStringList& paperIdTexts)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& text : paperIdTexts) {
        for (const QString& id : ParsePaperIds(text)) {
            // Empty ids are dropped, and each repeated id keeps the place of its first appearance
            // across all the texts.
            if (id.isEmpty() || seen.contains(id))
                continue;
            seen.insert(id);
            result.append(id);
        }
    }
    return result;
}

QString JoinPaperIds(const QStringList& ids)
{
    QStringList items;
    for (const QString& id : ids) {
        QString item = quotedId(id);
        // Ids holding a space, comma or double quote get a second wrapping in double quotes, with
        // inner double quotes doubled. Example: a b becomes 'a b' and then "'a b'".
        if (item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(',')) || item.contains(QLatin1Char('"')))
            item = QLatin1Char('"') + item.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
        items.append(item);
    }
    return items.join(QLatin1Char(','));
}

QStringList UpdatePaperIdList(const QStringList& paperIds, const QStringList& questionIds, int mode)
{
    QStringList result = paperIds;
    for (const QString& id : questionIds) {
        // Mode 0 appends ids not yet present, and any other mode removes every copy. Repeats
        // already in paperIds are kept when adding.
        if (mode == 0) {
            if (!result.contains(id))
                result.append(id);
        } else {
            result.removeAll(id);
        }
    }
    return result;
}
