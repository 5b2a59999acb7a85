/*
 * Tests the tree search and delete helpers. The TreeHelpers fixture builds a collapsed two-column
 * QTreeWidget: column 0 holds the same text on every node and column 1 holds the titles. Searches
 * run on column 1 and are checked through the current item. FindTreeListNode takes an absolute
 * start index: FindFromFirstNode starts at the top, and a node index starts the search after that
 * node. It expands parents to reach a match. The delete test pairs a QStandardItemModel that
 * records removed rows with a FakeDialogs answer queue for the confirmation.
 */
#include "tests/support/FakeDialogs.h"
#include "core/uDevPublic.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Directories in tree order (absolute indexes in brackets):
// [0] 数学 > [1] 数学练习 > [2] 代数;  [3] English > [4] 英语语法, [5] 阅读;  [6] 语文 数学
class TreeHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.setColumnCount(2);
        QTreeWidgetItem* n0 = node(nullptr, QStringLiteral("数学"));
        QTreeWidgetItem* n1 = node(n0, QStringLiteral("数学练习"));
        node(n1, QStringLiteral("代数"));
        QTreeWidgetItem* n3 = node(nullptr, QStringLiteral("English"));
        node(n3, QStringLiteral("英语语法"));
        node(n3, QStringLiteral("阅读"));
        node(nullptr, QStringLiteral("语文 数学"));
        // Every node starts collapsed, so any search below the top level must expand parents.
        tree.collapseAll();
        tree.resize(300, 400);
        tree.show();
        QApplication::processEvents();
    }
    QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& title)
    {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        // Column 0 repeats the same text on every node, so a search of column 1 must ignore it.
        item->setText(0, QStringLiteral("id"));
        item->setText(1, title);
        return item;
    }
    // Gives an empty string when no item is current.
    QString focused() const { return tree.currentItem() ? tree.currentItem()->text(1) : QString(); }

    QTreeWidget tree;
};

} // namespace

TEST_F(TreeHelpers, AbsoluteIndexesCountCollapsedNodes)
{
    // All 7 nodes are counted, including the children of collapsed parents.
    EXPECT_EQ(TreeListNodes(&tree).size(), 7);
    tree.setCurrentIndex(QModelIndex());
    EXPECT_EQ(FocusedTreeNodeIndex(&tree), -1);
    tree.setCurrentItem(tree.topLevelItem(1)->child(1));
    // The second child of the second top-level node is node 5, counted in full tree order.
    EXPECT_EQ(FocusedTreeNodeIndex(&tree), 5);
}

TEST_F(TreeHelpers, FindNextWalksEveryMatchAndStopsAtTheEnd)
{
    FindTreeListNode(&tree, 1, QStringLiteral("数学"), FindFromFirstNode);
    EXPECT_EQ(focused(), QStringLiteral("数学"));
    EXPECT_EQ(FocusedTreeNodeIndex(&tree), 0);

    // The next search goes on past node 0 instead of finding it again, into
    // the collapsed node below it.
    FindTreeListNode(&tree, 1, QStringLiteral("数学"), FocusedTreeNodeIndex(&tree));
    // Node 1 holds the search text inside a longer title, so a substring is enough for a match.
    EXPECT_EQ(focused(), QStringLiteral("数学练习"));
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());

    FindTreeListNode(&tree, 1, QStringLiteral("数学"), FocusedTreeNodeIndex(&tree));
    // From node 1 the search skips nodes 2 to 5, which lack the text, and lands on node 6, the
    // last node.
    EXPECT_EQ(focused(), QStringLiteral("语文 数学"));

    // From the last node nothing is found and the search does not wrap.
    FindTreeListNode(&tree, 1, QStringLiteral("数学"), FocusedTreeNodeIndex(&tree));
    EXPECT_EQ(focused(), QStringLiteral("语文 数学"));
}

TEST_F(TreeHelpers, FindReachesNodesUnderCollapsedParents)
{
    // The match sits two levels down, so both of its collapsed parents are expanded.
    FindTreeListNode(&tree, 1, QStringLiteral("代"), FindFromFirstNode);
    EXPECT_EQ(focused(), QStringLiteral("代数"));
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(0)->child(0)->isExpanded());
    EXPECT_EQ(FocusedTreeNodeIndex(&tree), 2);
}

TEST_F(TreeHelpers, SearchesThatChangeNothing)
{
    struct Case {
        const char* name;
        QString text;
        int from;
    };
    const Case cases[] = {
        {"empty text", QString(), FindFromFirstNode},
        {"letter case matters", QStringLiteral("english"), FindFromFirstNode},
        {"no match", QStringLiteral("物理"), FindFromFirstNode},
        {"after the last node", QStringLiteral("数学"), 6},
        {"only in another column", QStringLiteral("id"), 5},
    };
    tree.setCurrentItem(tree.topLevelItem(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FindTreeListNode(&tree, 1, c.text, c.from);
        EXPECT_EQ(focused(), QStringLiteral("English"));
    }
    // A prefix of the title does match, finding English (node 3) from the top.
    FindTreeListNode(&tree, 1, QStringLiteral("Eng"), FindFromFirstNode);
    EXPECT_EQ(focused(), QStringLiteral("English"));
}

namespace {

// Records the order in which rows are removed.
class RecordingModel : public QStandardItemModel {
public:
    QStringList removed;
    bool removeRows(int row, int count, const QModelIndex& parent) override
    {
        // Names are taken before delegating, because the rows are gone afterwards.
        for (int r = row; r < row + count; ++r)
            removed.append(index(r, 0, parent).data().toString());
        return QStandardItemModel::removeRows(row, count, parent);
    }
};

} // namespace

TEST(TreeDelete, AsksAndDeletesTheFocusedNodeWithEverythingBelowIt)
{
    RecordingModel model;
    auto* a = new QStandardItem(QStringLiteral("A"));
    auto* a1 = new QStandardItem(QStringLiteral("A1"));
    a1->appendRow(new QStandardItem(QStringLiteral("A1x")));
    a->appendRow(a1);
    a->appendRow(new QStandardItem(QStringLiteral("A2")));
    model.appendRow(a);
    model.appendRow(new QStandardItem(QStringLiteral("B")));
    QTreeView tree;
    tree.setModel(&model);

    FakeDialogs fake;
    // Answers are used in order: No for the first delete, Yes after that.
    fake.messageAnswers = {DialogService::mrNo, DialogService::mrYes, DialogService::mrYes};
    tree.setCurrentIndex(model.index(0, 0));
    // Answering No removes nothing, returns false and asks a single yes/no question.
    EXPECT_FALSE(DeleteFocusedTreeNode(&tree));
    EXPECT_EQ(model.rowCount(), 2);
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages.at(0).text, QStringLiteral("是否确认要删除当前记录?"));
    EXPECT_TRUE(fake.messages.at(0).yesNo);

    EXPECT_TRUE(DeleteFocusedTreeNode(&tree));
    // Removal goes from the last child up and from children to parents: A2, then A1's child A1x,
    // then A1, and then A itself.
    EXPECT_EQ(model.removed, QStringList({QStringLiteral("A2"), QStringLiteral("A1x"), QStringLiteral("A1"),
                                          QStringLiteral("A")}));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("B"));

    // No focused node: nothing to delete, and still true.
    tree.setCurrentIndex(QModelIndex());
    // With no current index nothing is removed and the call still returns true.
    EXPECT_TRUE(DeleteFocusedTreeNode(&tree));
    EXPECT_EQ(model.rowCount(), 1);
}
