#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "records/registration_list.h"

// The navigator's nodes keep key and tag themselves; to the rest of the
// program they must behave as item data does.
TEST(List_Node, KeyAndTagReadAndWriteAsItemData)
{
    List_Node plain(QStringLiteral("31301012002"), QStringLiteral("31301012002"));
    EXPECT_EQ(plain.text(0), "31301012002");
    EXPECT_EQ(plain.data(0, Node_Key_Role).toString(), "31301012002");
    EXPECT_FALSE(plain.data(0, Node_Tag_Role).isValid());  // no tag given
    EXPECT_FALSE(plain.data(1, Node_Key_Role).isValid());  // only the first column has them

    List_Node none(New_Record_Node_Text(), QString());
    EXPECT_TRUE(none.data(0, Node_Key_Role).toString().isEmpty());

    List_Node tagged(QStringLiteral("石门矿"), QStringLiteral("BK1 3"), 3);
    EXPECT_EQ(tagged.data(0, Node_Tag_Role).toInt(), 3);
    tagged.setData(0, Node_Tag_Role, QStringLiteral("石门矿"));
    tagged.setText(0, QStringLiteral("3"));
    EXPECT_EQ(tagged.data(0, Node_Tag_Role).toString(), "石门矿");
    EXPECT_EQ(tagged.data(0, Node_Key_Role).toString(), "BK1 3");
}

TEST(List_Node, AKeyMadeOfAPrefixKeepsItsValueWhenTheTextChanges)
{
    List_Node node(QStringLiteral("3130101200201"), QLatin1Char('C'), QStringLiteral("3130101200201"));
    EXPECT_EQ(node.data(0, Node_Key_Role).toString(), "C3130101200201");
    node.setText(0, QStringLiteral("changed"));
    EXPECT_EQ(node.data(0, Node_Key_Role).toString(), "C3130101200201");
    node.setData(0, Node_Key_Role, QStringLiteral("Cnew"));
    node.setText(0, QStringLiteral("again"));
    EXPECT_EQ(node.data(0, Node_Key_Role).toString(), "Cnew");
}

// Lists that remember what they were made from forget it on any change of
// a node, so a change of key or tag in a tree must reach the model.
TEST(List_Node, AChangedKeyOrTagTellsTheModelAndAnEqualOneDoesNot)
{
    QTreeWidget tree;
    auto *node = new List_Node(QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("t"));
    tree.addTopLevelItem(node);
    QSignalSpy changed(tree.model(), &QAbstractItemModel::dataChanged);
    node->setData(0, Node_Key_Role, QStringLiteral("a"));
    node->setData(0, Node_Tag_Role, QStringLiteral("t"));
    EXPECT_EQ(changed.count(), 0);
    node->setData(0, Node_Key_Role, QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 1);
    node->setData(0, Node_Tag_Role, QVariant());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(tree.model()->index(0, 0).data(Node_Key_Role).toString(), "b");
    node->setText(0, QStringLiteral("z"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(tree.model()->index(0, 0).data().toString(), "z");
    EXPECT_EQ(tree.findItems(QStringLiteral("z"), Qt::MatchExactly).value(0), node);
}
