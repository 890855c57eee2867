/*
 * Tests a tree widget that also finds its nodes by a unique key. The key index and the visible
 * items must change together, so the tests look at both after adding, clearing and removing. A
 * small subclass makes the protected building methods callable.
 */
#include <gtest/gtest.h>

#include "platform/keyed_tree.h"
#include "support/qstring_print.h"

namespace {

// Opens the protected building steps to the tests.
class Test_Tree : public Keyed_Tree {
public:
    using Keyed_Tree::Add_Node;
    using Keyed_Tree::Remove_Node;
};

TEST(KeyedTree, NodesAreFoundByTheirUniqueKeys)
{
    Test_Tree tree;
    QTreeWidgetItem *region = tree.Add_Node(nullptr, "R11", "北京市");
    ASSERT_NE(region, nullptr);
    QTreeWidgetItem *area = tree.Add_Node(region, "A1101", "矿区");
    EXPECT_EQ(tree.Node("R11"), region);
    EXPECT_EQ(tree.Node("A1101"), area);
    EXPECT_EQ(Keyed_Tree::Key_Of(area), "A1101");
    EXPECT_EQ(area->text(0), "矿区");
    // The refused node must leave no trace: the count stays 2, although this call asked for a
    // top-level place and the existing A1101 is a child.
    EXPECT_EQ(tree.Add_Node(nullptr, "A1101", "again"), nullptr);  // keys are unique
    EXPECT_EQ(tree.Node_Count(), 2);
    EXPECT_EQ(tree.Node("missing"), nullptr);
    EXPECT_EQ(Keyed_Tree::Key_Of(nullptr), "");

    // Clearing has to empty the index and the widget alike; a key left behind would point to an
    // item that is gone.
    tree.Clear_Nodes();
    EXPECT_EQ(tree.Node_Count(), 0);
    EXPECT_EQ(tree.Node("R11"), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(KeyedTree, RemovingANodeForgetsItsChildrenToo)
{
    Test_Tree tree;
    QTreeWidgetItem *region = tree.Add_Node(nullptr, "R11", "北京市");
    QTreeWidgetItem *area = tree.Add_Node(region, "A1101", "矿区");
    tree.Add_Node(area, "M110101", "矿山");
    tree.Add_Node(nullptr, "R12", "天津市");

    // Removal goes down the whole branch: region, area and mine lose their keys, which takes the
    // count from 4 to 1.
    tree.Remove_Node(region);
    EXPECT_EQ(tree.Node("R11"), nullptr);
    EXPECT_EQ(tree.Node("A1101"), nullptr);
    EXPECT_EQ(tree.Node("M110101"), nullptr);
    EXPECT_EQ(tree.Node_Count(), 1);
    ASSERT_NE(tree.Node("R12"), nullptr);
    // The keys are free again.
    EXPECT_NE(tree.Add_Node(nullptr, "A1101", "矿区"), nullptr);

    // A node of another tree, or none, is left alone.
    Test_Tree other;
    // The foreign node deliberately has a key that `tree` holds as well. Removing by key without
    // checking the item itself would drop the wrong R12.
    QTreeWidgetItem *foreign = other.Add_Node(nullptr, "R12", "天津市");
    tree.Remove_Node(foreign);
    tree.Remove_Node(nullptr);
    EXPECT_EQ(other.Node("R12"), foreign);
    EXPECT_NE(tree.Node("R12"), nullptr);
}

}  // namespace
