#include "platform/keyed_tree.h"

#include <QHeaderView>

namespace {
constexpr int Key_Role = Qt::UserRole + 1;
}

Keyed_Tree::Keyed_Tree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    // A double click picks a node; it does not fold it first.
    setExpandsOnDoubleClick(false);
}

QTreeWidgetItem *Keyed_Tree::Node(const QString &key) const { return keys_.value(key, nullptr); }

QString Keyed_Tree::Key_Of(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Key_Role).toString() : QString();
}

void Keyed_Tree::Clear_Nodes()
{
    clear();
    keys_.clear();
}

QTreeWidgetItem *Keyed_Tree::Add_Node(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    if (keys_.contains(key))
        return nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, Key_Role, key);
    keys_.insert(key, item);
    return item;
}

void Keyed_Tree::Forget_Keys(const QTreeWidgetItem *node)
{
    for (int i = 0; i < node->childCount(); ++i)
        Forget_Keys(node->child(i));
    keys_.remove(Key_Of(node));
}

void Keyed_Tree::Remove_Node(QTreeWidgetItem *node)
{
    if (!node || node->treeWidget() != this)
        return;
    // Deleting a node deletes its children with it: none of their keys may
    // stay behind pointing at a deleted node.
    Forget_Keys(node);
    delete node;
}
