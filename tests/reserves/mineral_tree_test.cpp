// The mineral code tree on the template's code tables: categories named from
// cb01, minerals and statistical objects loaded at their first expansion,
// and what a pick hands over.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "reserves/mineral_tree.h"
#include "reserves/reserves_fixture.h"

namespace {

class MineralTreeTest : public ReservesTest {
protected:
    // Lists the direct children as "key=text" in display order. Nothing is expanded here, so a
    // node that was not opened yet shows its placeholder, and a test can tell loaded from unloaded
    // nodes.
    QStringList Children(QTreeWidgetItem *node)
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << Mineral_Code_Tree::Key_Of(node->child(i)) + "=" + node->child(i)->text(0);
        return texts;
    }
};

TEST_F(MineralTreeTest, CategoriesThenMineralsThenObjects)
{
    Mineral_Code_Tree tree;
    tree.Load_Kclb_Tree();
    QTreeWidgetItem *root = tree.Node("A");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "矿产类别");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(Children(root),
              (QStringList{"B11000=能源矿产", "B21000=黑色金属矿产", "B22000=有色金属矿产", "B23000=贵金属矿产",
                           "B24000=稀有稀土分散元素矿产", "B31000=冶金辅助原料非金属矿产", "B32000=化工原料非金属矿产",
                           "B33000=建材及其他非金属矿产"}));
    // Before the first expansion a category holds one placeholder child. Qt by default offers the
    // expander just for items that have children, so without it the user could not open the node.
    EXPECT_EQ(Children(tree.Node("B23000")), (QStringList{"C3=NULL"}));

    tree.Node("B23000")->setExpanded(true);
    EXPECT_EQ(Children(tree.Node("B23000")), (QStringList{"C23001=金矿", "C23002=银矿", "C23003=铂族金属"}));
    // Several objects: a placeholder; one object: none.
    EXPECT_EQ(Children(tree.Node("C23001")), (QStringList{"D23001=JSDX"}));
    // Silver has a single object, so there is nothing to open below it and the mineral itself is
    // the pick.
    EXPECT_EQ(tree.Node("C23002")->childCount(), 0);

    tree.Node("C23001")->setExpanded(true);
    EXPECT_EQ(Children(tree.Node("C23001")),
              (QStringList{"D230011=岩金  千克/千吨", "D230012=砂金  千克/千立方米", "D230013=伴生金  千克/千吨"}));

    // A second expansion loads nothing again.
    const int nodes = tree.Node_Count();
    // Each node is collapsed first because setExpanded(true) on an open node changes nothing and
    // would not test a second load.
    tree.Node("B23000")->setExpanded(false);
    tree.Node("B23000")->setExpanded(true);
    tree.Node("C23001")->setExpanded(false);
    tree.Node("C23001")->setExpanded(true);
    EXPECT_EQ(tree.Node_Count(), nodes);
}

TEST_F(MineralTreeTest, PicksAreMineralsWithOneObjectAndObjects)
{
    Mineral_Code_Tree tree;
    tree.Load_Kclb_Tree();
    // Node() can find C11001, C23001 and D230012 only once their parents are loaded, so the
    // categories are opened before the mineral.
    tree.Node("B23000")->setExpanded(true);
    tree.Node("B11000")->setExpanded(true);
    tree.Node("C23001")->setExpanded(true);
    QList<Mineral_Pick> picks;
    QObject::connect(&tree, &Mineral_Code_Tree::Picked, [&](const Mineral_Pick &p) { picks << p; });
    tree.show();

    // The root, a category and a mineral with several objects are refused: Node_Click returns
    // false, the tree stays visible and no signal goes out.
    for (const QString key : {"A", "B23000", "C23001"}) {
        EXPECT_FALSE(tree.Node_Click(tree.Node(key))) << key.toStdString();
        EXPECT_TRUE(tree.isVisible());
    }
    EXPECT_TRUE(picks.isEmpty());

    EXPECT_TRUE(tree.Node_Click(tree.Node("C11001")));
    EXPECT_FALSE(tree.isVisible());
    // The accepted pick has hidden the tree, so it is shown again before the next one.
    tree.show();
    EXPECT_TRUE(tree.Node_Click(tree.Node("D230012")));
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[0].Mineral_Code, 11001);
    EXPECT_EQ(picks[0].Stat_Object, 0);
    EXPECT_FALSE(picks[0].Is_Stat_Object);
    EXPECT_EQ(picks[0].Node_Text, "煤");
    // The object node D230012 splits into mineral 23001 and object 2. Its pick also carries the
    // parent's text, whereas a mineral picked directly reports object 0.
    EXPECT_EQ(picks[1].Mineral_Code, 23001);
    EXPECT_EQ(picks[1].Stat_Object, 2);
    EXPECT_TRUE(picks[1].Is_Stat_Object);
    EXPECT_EQ(picks[1].Mineral_Text, "金矿");
    EXPECT_EQ(picks[1].Node_Text, "砂金  千克/千立方米");
}

TEST_F(MineralTreeTest, ClicksAndDoubleClicksOnTheWidget)
{
    Mineral_Code_Tree tree;
    tree.resize(300, 400);
    tree.Load_Kclb_Tree();
    // Copper's item does not exist until its category is open, and visualItemRect gives no usable
    // rectangle for an item under a collapsed parent.
    tree.Node("B22000")->setExpanded(true);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QList<Mineral_Pick> picks;
    QObject::connect(&tree, &Mineral_Code_Tree::Picked, [&](const Mineral_Pick &p) { picks << p; });
    const QRect copper = tree.visualItemRect(tree.Node("C22001"));
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click goes there and not to the tree itself.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, copper.center());
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].Mineral_Code, 22001);
    EXPECT_FALSE(tree.isVisible());

    // A double click anywhere hides it, also on a node that is no pick.
    tree.show();
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.Node("A")).center());
    EXPECT_FALSE(tree.isVisible());
    EXPECT_EQ(picks.size(), 1);
}

TEST_F(MineralTreeTest, CodeTablesOfEdgeCases)
{
    // The one mineral left sits in category 99000, which cb01 does not name. The category must
    // still appear, with an empty text, or the mineral could not be reached.
    Db().Execute_Script(QStringLiteral(
        "DELETE FROM cb06;"
        "INSERT INTO cb06 (矿产类别,矿产代码,矿产名称,统计对象,计算对象名称,金属量单位,矿石量单位) VALUES"
        " (99000, 99001, '甲', 0, '', NULL, NULL);"));
    Mineral_Code_Tree tree;
    tree.Load_Kclb_Tree();
    EXPECT_EQ(Children(tree.Node("A")), (QStringList{"B99000="}));  // no cb01 name
    tree.Node("B99000")->setExpanded(true);
    EXPECT_EQ(Children(tree.Node("B99000")), (QStringList{"C99001=甲"}));

    // Loading again replaces the old nodes: with cb06 empty just the root is left, not a second
    // root beside the first.
    Db().Execute("DELETE FROM cb06");
    tree.Load_Kclb_Tree();
    EXPECT_EQ(tree.Node_Count(), 1);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

TEST_F(MineralTreeTest, AFailedReadShowsTheErrorAndTheTreeStaysUsable)
{
    Mineral_Code_Tree tree;
    tree.Load_Kclb_Tree();
    // The table goes away after the categories are loaded, so it is the read at the expansion that
    // fails and not the first load.
    Db().Execute("ALTER TABLE cb06 RENAME TO cb06_away");
    MsgBox_Test::Scope boxes;
    tree.Node("B22000")->setExpanded(true);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    // The placeholder stays, so a later expansion tries again.
    EXPECT_EQ(Children(tree.Node("B22000")), (QStringList{"C2=NULL"}));
    Db().Execute("ALTER TABLE cb06_away RENAME TO cb06");
    // Collapsing first makes the next setExpanded(true) a real change, which is what starts the
    // new attempt.
    tree.Node("B22000")->setExpanded(false);
    tree.Node("B22000")->setExpanded(true);
    EXPECT_NE(tree.Node("C22001"), nullptr);
}

}  // namespace
