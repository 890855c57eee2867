#pragma once
// A one-column tree without a header whose nodes carry unique text keys, so
// a node can be found by its key as a keyed tree view allows.
#include <QHash>
#include <QString>
#include <QTreeWidget>

class Keyed_Tree : public QTreeWidget {
    Q_OBJECT
public:
    explicit Keyed_Tree(QWidget *parent = nullptr);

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
    // Removes a node of this tree with its children and their keys.
    void Remove_Node(QTreeWidgetItem *node);

private:
    void Forget_Keys(const QTreeWidgetItem *node);

    QHash<QString, QTreeWidgetItem *> keys_;
};
