#pragma once
// A drop-down tree of administrative regions whose nodes carry unique keys:
// "A" + two digits for a province, "B" + four for a city, "C" + the code for
// a county. One text column without a header; a double click does not fold
// a node. A double click (by default only with a node current) and the loss
// of the focus hide the tree.
#include "platform/keyed_tree.h"

class Region_Key_Tree : public Keyed_Tree {
    Q_OBJECT
public:
    explicit Region_Key_Tree(QWidget *parent = nullptr);

protected:
    // False: a double click hides the tree even with no node current.
    void Set_Double_Click_Needs_Node(bool needs) { doubleClickNeedsNode_ = needs; }

    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool doubleClickNeedsNode_ = true;
};
