/*
 * Checks that UpgradeSchema gives every index a fresh database defines back to a database that has
 * rows but no indexes. It also checks that the rows stay as they were, that a second run changes
 * nothing, and that opening the database through the data module runs the same upgrade. The
 * fixture reads the fresh schema's indexes before dropping them, so the expected list comes from
 * the schema itself.
 */
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uSchemaUpgrade.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlStatement.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempAppPath.h"

#include <gtest/gtest.h>

namespace {

// Runs a query and collects the first column of each row as text, in the order the query returns
// them.
QStringList column(SqlConnection& con, const QString& sql)
{
    SqlStatement q(con, sql);
    QStringList values;
    while (q.next())
        values.append(q.value(0).toString());
    return values;
}

// Each entry reads "name sql", so its first word is the index name. The "sql is not null" test
// leaves out the automatic indexes SQLite makes for constraints, which have no SQL text and cannot
// be dropped.
const QString IndexList = QStringLiteral("select name || ' ' || sql from sqlite_master where type = 'index' and sql is not null order by name");
const QString Rows = QStringLiteral("select id || '|' || oText || '|' || glText from tb_noteWord order by rowid");

// A database as an earlier version left it: rows, but none of the indexes.
class SchemaUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = appPath.createDatabase();
        con.open(file, DefaultDatabaseKey);
        schemaIndexes = column(con, IndexList);
        for (const QString& entry : schemaIndexes)
            con.exec(QStringLiteral("drop index ") + entry.section(QLatin1Char(' '), 0, 0));
        // The doubled quote is SQL's escape, so the second row's oText is it's, and its glText is
        // an empty string; both must survive the upgrade unchanged.
        con.exec(QStringLiteral("insert into tb_noteWord (id, noteId, oText, glText) values ('a', 'N', 'run', 'run'), ('b', 'N', 'it''s', '')"));
    }
    TempAppPath appPath;
    QString file;
    SqlConnection con;
    QStringList schemaIndexes;
};

TEST_F(SchemaUpgrade, AddsEveryIndexOfTheSchemaAndKeepsTheRows)
{
    ASSERT_GE(schemaIndexes.size(), 13);
    ASSERT_TRUE(column(con, IndexList).isEmpty());
    const QStringList rows = column(con, Rows);
    UpgradeSchema(con);
    const QStringList upgraded = column(con, IndexList);
    ASSERT_EQ(upgraded.size(), schemaIndexes.size());
    // Lower-cases, drops "if not exists " and collapses blanks, so an index made with different
    // case, spacing or that clause still matches. Both lists are ordered by name, so entries are
    // compared pair by pair.
    const auto normal = [](QString entry) {
        return entry.toLower().remove(QStringLiteral("if not exists ")).simplified();
    };
    for (int i = 0; i < upgraded.size(); ++i) // same name, table and columns
        EXPECT_EQ(normal(upgraded[i]), normal(schemaIndexes[i]));
    EXPECT_EQ(column(con, Rows), rows);
    UpgradeSchema(con); // a second start changes nothing
    EXPECT_EQ(column(con, IndexList), upgraded);
}

TEST_F(SchemaUpgrade, RunsWhenTheDataModuleOpensTheDatabase)
{
    // Closes the fixture's connection so that only the data module's connection works on the file.
    con.close();
    *IniOptions = TIniOptions();
    FakeDialogs dialogs;
    // dmMain is a global; it is reset to null after the delete so no later test sees a freed
    // pointer.
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    EXPECT_EQ(column(dmMain->conMain, IndexList).size(), schemaIndexes.size());
    delete dmMain;
    dmMain = nullptr;
}

} // namespace
