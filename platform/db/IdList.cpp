#include "platform/db/IdList.h"

#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"

#include <QCryptographicHash>

namespace {

// The table is named after its content: the same list reuses its table, so
// that refreshing a dataset (which runs its text again) neither fails nor
// piles up copies, and the table lives as long as the connection.
QString tableNameFor(const QStringList& ids)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& id : ids) {
        const QByteArray bytes = id.toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return QStringLiteral("tolvarn_ids_") + QString::fromLatin1(hash.result().toHex().left(32));
}

} // namespace

QString IdList::inClause(SqlConnection& connection, const QStringList& ids, QVariantList& params)
{
    if (ids.isEmpty())
        return QStringLiteral("()");
    if (ids.size() + params.size() <= MaxBoundIds) {
        QString text;
        text.reserve(ids.size() * 2 + 1);
        text += QLatin1Char('(');
        for (int i = 0; i < ids.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += QLatin1Char('?');
            params.append(ids.at(i));
        }
        text += QLatin1Char(')');
        return text;
    }

    const QString table = tableNameFor(ids);
    const bool exists = connection.scalar(QStringLiteral("select count(*) from sqlite_temp_master where type = 'table' and name = ?"),
                                          {table}).toLongLong()
        > 0;
    if (!exists) {
        // Created and filled at once, so a failed fill leaves no half table behind.
        SqlTransaction transaction(connection);
        // No declared type: the comparison then takes the affinity of the column
        // it is matched against (text ids and integer rowids alike).
        connection.exec(QStringLiteral("create temp table if not exists %1 (id)").arg(table));
        SqlStatement insert(connection, QStringLiteral("insert into temp.%1 (id) values (?)").arg(table));
        for (const QString& id : ids) {
            insert.bind(0, id);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
    return QStringLiteral("(select id from temp.%1)").arg(table);
}
