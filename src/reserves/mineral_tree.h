#pragma once
// The mineral code tree: a drop-down tree from which the user picks a
// mineral of cb06, or a mineral with one of its statistical objects. The
// mineral rows dialog and the query-condition dialog each carry one.
//
// The tree is filled level by level: the categories (root "矿产类别") when it
// is loaded, the minerals of a category when the category is first
// expanded, the statistical objects of a mineral with several of them when
// that mineral is first expanded. An unloaded level is stood in for by a
// placeholder child ("NULL" under a category, "JSDX" under a mineral), so
// that the expand button shows.
//
// Keys: root "A"; category "B" + 矿产类别; category placeholder "C" + a
// running number; mineral "C" + 矿产代码; mineral placeholder "D" +
// 矿产代码; statistical object "D" + 矿产代码 + 统计对象.
//
// A pick is a click on a mineral with one statistical object or on a
// statistical object; the tree emits Picked and hides. A double click or
// the loss of the focus hides it too. A failing code-table read shows the
// error box and leaves the tree as it was, usable.
#include <QString>

#include "platform/keyed_tree.h"

class Connection;

struct Mineral_Pick {
    qint32 Mineral_Code = 0;
    qint16 Stat_Object = 0;  // 0 when a mineral node was picked
    bool Is_Stat_Object = false;
    QString Mineral_Text;  // 矿产名称 (the mineral node's text)
    QString Node_Text;     // the picked node's text
};

class Mineral_Code_Tree : public Keyed_Tree {
    Q_OBJECT
public:
    // The tree reads the code tables on `conn`, or on DB_Conn when null.
    explicit Mineral_Code_Tree(QWidget *parent = nullptr, Connection *conn = nullptr);

    // Empties the tree and loads the root and the categories.
    void Load_Kclb_Tree();
    // The Expand event: loads the level below the node, once.
    void Expand_Node(QTreeWidgetItem *node);
    // The NodeClick event: a pick emits Picked and hides the tree; any other
    // node is only selected. Returns whether it was a pick.
    bool Node_Click(QTreeWidgetItem *node);

    // Placeholder texts.
    static QString Category_Placeholder() { return QStringLiteral("NULL"); }
    static QString Mineral_Placeholder() { return QStringLiteral("JSDX"); }

signals:
    void Picked(const Mineral_Pick &pick);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Connection &Conn() const;
    void Load_Minerals(QTreeWidgetItem *category);
    void Load_Objects(QTreeWidgetItem *mineral);

    Connection *conn_;
};
