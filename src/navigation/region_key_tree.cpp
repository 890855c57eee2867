/*
 * Handles the two events that close the drop-down, a double click and a loss of focus, on top of
 * QTreeWidget's own handling.
 */
#include "navigation/region_key_tree.h"

#include <QFocusEvent>
#include <QMouseEvent>

Region_Key_Tree::Region_Key_Tree(QWidget *parent) : Keyed_Tree(parent)
{
    setObjectName(QStringLiteral("TreeView2"));
    setUniformRowHeights(true);
}

void Region_Key_Tree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QTreeWidget goes first, so that currentItem() is read after any change it makes.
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
