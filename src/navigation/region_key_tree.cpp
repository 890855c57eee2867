#include "navigation/region_key_tree.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace {
constexpr int Key_Role = Qt::UserRole + 1;
}

Region_Key_Tree::Region_Key_Tree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView2"));
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // A double click hides the picker; it does not fold the node first.
    setExpandsOnDoubleClick(false);
}

QTreeWidgetItem *Region_Key_Tree::Node(const QString &key) const { return keys_.value(key, nullptr); }

QString Region_Key_Tree::Key_Of(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Key_Role).toString() : QString();
}

void Region_Key_Tree::Clear_Nodes()
{
    clear();
    keys_.clear();
}

QTreeWidgetItem *Region_Key_Tree::Add_Node(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    if (keys_.contains(key))
        return nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, Key_Role, key);
    keys_.insert(key, item);
    return item;
}

void Region_Key_Tree::Remove_Node(QTreeWidgetItem *node)
{
    if (!node)
        return;
    keys_.remove(Key_Of(node));
    delete node;
}

void Region_Key_Tree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (currentItem() || !doubleClickNeedsNode_)
        hide();
}

void Region_Key_Tree::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    // A pop-up of the tree's own keeps it open.
    if (event->reason() != Qt::PopupFocusReason)
        hide();
}
