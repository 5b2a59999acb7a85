/*
 * Checks IdList::inClause, which turns a list of ids into the operand of an SQL "in". For shorter
 * lists it appends one "?" per id to the caller's parameters; for longer ones it fills a temporary
 * table and returns a subquery on it, leaving the parameters as they were. The fixture adds 2000
 * items in one transaction, and `select` runs a statement and returns its ids sorted. The tests
 * show that the caller's own parameters count towards MaxBoundIds and that the same long list
 * reuses its table.
 */
#include "platform/db/DbError.h"
#include "platform/db/IdList.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/SqlTransaction.h"
#include "tests/platform/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// 2,000 items "id0".."id1999"; even ones carry the note "even".
class IdListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One transaction for all 2000 inserts. reset lets the one prepared statement run again
        // with the next bindings.
        SqlTransaction transaction(t.db);
        SqlStatement insert(t.db, QStringLiteral("insert into tb_item (id, name, note) values (?, ?, ?)"));
        for (int i = 0; i < 2000; ++i) {
            insert.bindAll({QStringLiteral("id%1").arg(i), QStringLiteral("name%1").arg(i),
                            i % 2 == 0 ? QVariant(QStringLiteral("even")) : QVariant()});
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }

    QStringList select(const QString& sql, const QVariantList& params)
    {
        SqlStatement statement(t.db, sql);
        statement.bindAll(params);
        QStringList ids;
        // The ids are sorted because "in" gives no order. This lets the result be compared with
        // the sorted expected list.
        while (statement.next())
            ids.append(statement.value(0).toString());
        ids.sort();
        return ids;
    }

    int tempTables()
    {
        // Counts the temporary tables that inClause has made so far.
        return t.db.scalar(QStringLiteral("select count(*) from sqlite_temp_master where type = 'table'")).toInt();
    }

    TestDatabase t;
};

// Ids asked for: `wanted` existing ones (every third), plus ids that do not exist.
QStringList askFor(int wanted, QStringList* existing)
{
    QStringList ids;
    for (int i = 0; i < wanted; ++i) {
        // i * 3 % 2000 wraps for i from 667 (667 gives id1), so ids repeat. existing holds each
        // only once. Every tenth step also asks for a "nope" id with a quote, which matches no
        // row.
        const QString id = QStringLiteral("id%1").arg(i * 3 % 2000);
        if (!existing->contains(id))
            existing->append(id);
        ids.append(id);
        if (i % 10 == 0)
            ids.append(QStringLiteral("nope%1'").arg(i));
    }
    existing->sort();
    return ids;
}

} // namespace

TEST_F(IdListTest, SelectsExactlyTheListedRows)
{
    struct Case {
        int wanted;
        bool bound; // one parameter per id, or a temporary table
    };
    // The first three cases stay bound. With 1500 wanted the list, including its 150 missing ids,
    // goes to a temporary table.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{600, true}, Case{1500, false}}) {
        SCOPED_TRACE(c.wanted);
        QStringList expected;
        const QStringList ids = askFor(c.wanted, &expected);
        // The caller's parameter comes first, so the bound ids are appended after it, matching the
        // statement's order.
        QVariantList params{QStringLiteral("even")};
        const QString clause = IdList::inClause(t.db, ids, params);
        if (ids.isEmpty())
            EXPECT_EQ(clause, QStringLiteral("()"));
        else if (c.bound)
            EXPECT_EQ(clause, QStringLiteral("(") + QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                  + QStringLiteral(")"));
        else
            EXPECT_TRUE(clause.startsWith(QStringLiteral("(select id from temp."))) << clause.toStdString();
        // In the temporary-table case only the caller's own parameter is left.
        EXPECT_EQ(params.size(), 1 + (c.bound ? ids.size() : 0));

        QStringList evenExpected;
        for (const QString& id : std::as_const(expected)) {
            if (id.mid(2).toInt() % 2 == 0)
                evenExpected.append(id);
        }
        EXPECT_EQ(select(QStringLiteral("select id from tb_item where note = ? and id in ") + clause, params),
                  evenExpected);
        QVariantList none;
        // The same list with no other parameters must select every existing id.
        const QString again = IdList::inClause(t.db, ids, none);
        EXPECT_EQ(select(QStringLiteral("select id from tb_item where id in ") + again, none), expected);
    }
}

TEST_F(IdListTest, CallersParametersCountTowardsTheLimit)
{
    QStringList ids;
    // MaxBoundIds - 1 ids plus one caller parameter fill the limit exactly, so they stay bound.
    // With two caller parameters the same list goes one over the limit and uses a table instead.
    for (int i = 0; i < IdList::MaxBoundIds - 1; ++i)
        ids.append(QStringLiteral("id%1").arg(i));

    QVariantList one{QStringLiteral("even")};
    EXPECT_TRUE(IdList::inClause(t.db, ids, one).startsWith(QStringLiteral("(?")));
    EXPECT_EQ(one.size(), IdList::MaxBoundIds);

    QVariantList two{QStringLiteral("even"), QStringLiteral("even")};
    const QString clause = IdList::inClause(t.db, ids, two);
    EXPECT_TRUE(clause.startsWith(QStringLiteral("(select"))) << clause.toStdString();
    EXPECT_EQ(two.size(), 2);
    // id0..id997: 499 even ones.
    EXPECT_EQ(select(QStringLiteral("select id from tb_item where (note = ? or note = ?) and id in ") + clause, two).size(),
              499);
}

TEST_F(IdListTest, SameLongListReusesItsTable)
{
    QStringList first;
    QStringList second;
    for (int i = 0; i < 1200; ++i) {
        first.append(QStringLiteral("id%1").arg(i));
        second.append(QStringLiteral("id%1").arg(i + 1));
    }
    QVariantList params;
    // The same list a second time gives the same clause without a new table, and a different list
    // gets its own, so two tables remain. No transaction is left open afterwards.
    const QString a = IdList::inClause(t.db, first, params);
    const QString b = IdList::inClause(t.db, first, params);
    const QString c = IdList::inClause(t.db, second, params);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(tempTables(), 2);
    EXPECT_EQ(select(QStringLiteral("select id from tb_item where id in ") + a, {}).size(), 1200);
    EXPECT_FALSE(t.db.inTransaction());
}
