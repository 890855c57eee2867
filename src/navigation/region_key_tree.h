#pragma once
// A drop-down tree of administrative regions whose nodes carry unique keys:
// "A" + two digits for a province, "B" + four for a city, "C" + the code for
// a county. One text column without a header; a double click does not fold
// a node. A double click (by default only with a node current) and the loss
// of the focus hide the tree.
#include <QHash>
#include <QString>
#include <QTreeWidget>

class Region_Key_Tree : public QTreeWidget {
    Q_OBJECT
public:
    explicit Region_Key_Tree(QWidget *parent = nullptr);

    // Node by key (null when there is none) and key of a node.
    QTreeWidgetItem *Node(const QString &key) const;
    static QString Key_Of(const QTreeWidgetItem *node);
    int Node_Count() const { return int(keys_.size()); }
    // Empties the tree.
    void Clear_Nodes();

protected:
    // Adds a node under `parent` (top level when null); null when a node
    // with that key exists already, since keys are unique.
    QTreeWidgetItem *Add_Node(QTreeWidgetItem *parent, const QString &key, const QString &text);
    // Removes a node without children and its key.
    void Remove_Node(QTreeWidgetItem *node);
    // False: a double click hides the tree even with no node current.
    void Set_Double_Click_Needs_Node(bool needs) { doubleClickNeedsNode_ = needs; }

    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QHash<QString, QTreeWidgetItem *> keys_;
    bool doubleClickNeedsNode_ = true;
};
