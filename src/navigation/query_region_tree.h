#pragma once
// The region picker of the query dialog: a drop-down tree of the
// installation's province (Province_Code) from cb08, with its cities and,
// once a city is expanded, that city's counties.
//
// Keys: province "A" + its first two digits; city "B" + its first four
// digits; county "C" + its six digits; the placeholder that stands in for
// the counties of a city not yet expanded "C" + a running number of this
// load, with the text "NULL". The region code a node stands for is its key
// from the second character on (2, 4 or 6 digits).
//
// A click on a node hands its code over (Picked); the tree stays open so the
// user can click on through the levels. A double click with a node selected
// and the loss of the focus hide it. A failing cb08 read shows the error box
// and leaves the tree usable.
#include <QString>

#include "navigation/region_key_tree.h"

class Query_Region_Tree : public Region_Key_Tree {
    Q_OBJECT
public:
    explicit Query_Region_Tree(QWidget *parent = nullptr);

    // Empties the tree and loads the province and its cities.
    void Load_Xzq_Picker();
    // The Expand event: loads the counties of a city seen for the first time.
    void Expand_Node(QTreeWidgetItem *node);
    // The NodeClick event: emits Picked with the node's region code.
    void Node_Click(QTreeWidgetItem *node);

    static QString Placeholder_Text() { return QStringLiteral("NULL"); }

signals:
    void Picked(const QString &code);
};
