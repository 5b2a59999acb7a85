/*
 * Carries out the bank list's batch writes. Each statement runs with bound values inside a
 * transaction that is committed before the Dataset is touched. The affected rows are then re-read
 * or deleted, or the whole list is reopened. Column names that reach the SQL text come only from
 * fixed strings.
 */
#include "questionbank/uBankBatch.h"

#include "core/uWinPublic.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdList.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlTransaction.h"
#include "questionbank/uBankWhere.h"

#include <QSet>
#include <stdexcept>

namespace {

// The column as the table names it, or empty when it is not a batch field.
QString batchColumn(const QString& field)
{
    // Only these spellings are ever spliced into an update statement; the caller's field text is
    // matched against them and is never used itself. Example: LVL yields lvl, and Remark yields an
    // empty string.
    static const QStringList fields{QStringLiteral("lvl"), QStringLiteral("Description"), QStringLiteral("Reason"),
                                    QStringLiteral("QuesType")};
    for (const QString& column : fields) {
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return {};
}

// Runs "<head> where id in (...)" over the ids.
void execForIds(SqlConnection& connection, const QString& head, QVariantList params, const QStringList& ids)
{
    // params already holds the values for the head's own marks, which come before the in list in
    // the statement, so they bind first.
    const QString in = IdList::inClause(connection, ids, params);
    connection.exec(head + QStringLiteral(" where id in ") + in, params);
}

// The list's rows of the ids, each re-read from the table, with the list's
// controls held while it runs.
void rereadRows(Dataset& list, const QStringList& ids)
{
    // The current record is saved because refreshing moves the cursor across the re-read rows. It
    // is restored only if it is still within the record count.
    const int current = list.recNo();
    const TControlsDisabled held(list);
    for (int record : RecordsOfIds(list, ids)) {
        list.setRecNo(record);
        list.refreshRecord();
    }
    if (current >= 0 && current < list.recordCount())
        list.setRecNo(current);
}

} // namespace

QList<int> RecordsOfIds(const Dataset& list, const QStringList& ids)
{
    const QSet<QString> wanted(ids.begin(), ids.end());
    QList<int> records;
    // Walking from the last record down lets a caller delete each returned record without shifting
    // the numbers of those still to come. Ids the list does not hold are simply not returned.
    for (int record = list.recordCount() - 1; record >= 0; --record) {
        if (wanted.contains(list.valueAt(record, QStringLiteral("id")).toString()))
            records.append(record);
    }
    return records;
}

void DeleteQuestions(Dataset& list, const QStringList& ids)
{
    SqlConnection& connection = *list.connection();
    SqlTransaction transaction(connection);
    execForIds(connection, QStringLiteral("delete from tb_question"), {}, ids);
    transaction.commit();
    // The rows are gone from the table; dropping them deletes nothing more.
    const TControlsDisabled held(list);
    for (int record : RecordsOfIds(list, ids)) {
        list.setTicked(list.valueAt(record, QStringLiteral("id")), false);
        list.setRecNo(record);
        list.deleteRecord();
    }
}

void UpdateQuestions(Dataset& list, const QStringList& ids, const QList<TQuestionAssignment>& assignments)
{
    QStringList sets;
    QVariantList params;
    for (const TQuestionAssignment& a : assignments) {
        const QString column = batchColumn(a.field);
        // Every field is checked before the transaction starts, so one bad field throws with
        // nothing written. An empty assignment list returns below without touching the table or
        // the list.
        if (column.isEmpty())
            throw std::invalid_argument("not a batch field: " + a.field.toStdString());
        sets.append(column + QStringLiteral("=?"));
        params.append(a.value);
    }
    if (sets.isEmpty())
        return;
    SqlConnection& connection = *list.connection();
    SqlTransaction transaction(connection);
    execForIds(connection, QStringLiteral("update tb_question set ") + sets.join(QLatin1Char(',')), params, ids);
    transaction.commit();
    rereadRows(list, ids);
}

void ShiftQuestionLevels(Dataset& list, const QStringList& ids, int delta)
{
    SqlConnection& connection = *list.connection();
    SqlTransaction transaction(connection);
    // The database adds the delta in a single statement, and a null level plus delta stays null.
    execForIds(connection, QStringLiteral("update tb_question set Lvl = lvl+?"), {delta}, ids);
    transaction.commit();
    rereadRows(list, ids);
}

void MoveQuestionsToDirectory(SqlConnection& connection, const QStringList& ids, const QString& packId)
{
    SqlTransaction transaction(connection);
    execForIds(connection, QStringLiteral("update tb_question set packId=?"), {packId}, ids);
    transaction.commit();
}

bool MoveQuestion(Dataset& list, int direction)
{
    const int current = list.recNo();
    // Direction 0 picks the row before, and any other value picks the row after. Example: current
    // 0 going up gives neighbour -1, so the method returns false.
    const int neighbour = direction == 0 ? current - 1 : current + 1;
    if (current < 0 || neighbour < 0 || neighbour >= list.recordCount())
        return false;
    const QVariant id = list.valueAt(current, QStringLiteral("id"));
    const QVariant pos = list.valueAt(current, QStringLiteral("PosID"));
    const QVariant otherId = list.valueAt(neighbour, QStringLiteral("id"));
    const QVariant otherPos = list.valueAt(neighbour, QStringLiteral("PosID"));
    SqlConnection& connection = *list.connection();
    {
        SqlTransaction transaction(connection);
        const QString sql = QStringLiteral("update tb_question set PosID = ? where id=?");
        connection.exec(sql, {otherPos, id});
        connection.exec(sql, {pos, otherId});
        transaction.commit();
    }
    const TControlsDisabled held(list);
    // The list is ordered by PosID, so it is closed and reopened to take up the new order. The
    // moved question is then found again by its id rather than by record number.
    list.close();
    list.open();
    list.locate(QStringLiteral("id"), id);
    return true;
}

bool UpdatePaperIds(Dataset& plan, const QString& paperId, const QStringList& ids, int mode)
{
    bool found = false;
    QStringList paper;
    {
        // Controls are held only while the paper is located and its IDS read; edit and post run
        // after they are released.
        const TControlsDisabled held(plan);
        found = plan.locate(QStringLiteral("id"), paperId);
        if (found)
            paper = ParsePaperIds(plan.text(QStringLiteral("IDS")));
    }
    if (!found)
        return false;
    paper = UpdatePaperIdList(paper, ids, mode);
    plan.edit();
    plan.setValue(QStringLiteral("IDS"), JoinPaperIds(paper));
    plan.post();
    return true;
}
