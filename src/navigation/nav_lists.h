#pragma once
// The contents of the navigator's lists and trees, read from the
// registration database (DB_Conn) and written into a tree widget. Each
// filler empties its tree and fills it from one query, building the nodes
// off the widget and inserting them in one step, so that a rebuild costs
// one query and grows linearly with the number of registrations.
//
// Nodes: the text is what the user sees; the key (Node_Key_Role, a text,
// empty for none) and the tag (Node_Tag_Role, a value, invalid for none)
// are kept as item data:
//   registration list      key 登记号, text 登记号, tag 登记号
//   new-record node "..."  no key, tag "..." (flat lists); key "C" + mine key
//                          + "新登记", tag "..." (the mining-area tree of a region)
//   region tree            keys "A"/"B"/"C" + six-digit province/city/county
//                          code, text "name( code)", no tag
//   mining-area tree       mining area key "A" + 矿区编号; mine key "B" + mine
//                          key; registration key "C" + 登记号, text and tag
//                          登记号. Mining areas and mines show their names
//                          (tag: the code) or, with View_Mode "0", their
//                          codes (tag: the name).
// The mine key is 矿区编号 followed by 所属矿山编号 with its sign position
// ("K1 3" for mine 3 of mining area "K1").
//
// Database errors propagate as Db_Error; the tree is left empty then.
#include <QString>
#include <QVariant>

#include "navigation/query_filter.h"

class QTreeWidget;
class QTreeWidgetItem;

// Registrations of 停办 that meet the conditions, ascending, then "...".
void Fill_Djh_List(QTreeWidget *tree, const Query_Filter &filter);
// Registrations of 停办 filed under exactly the region code (decimal
// text) that meet the conditions, ascending; no "..." node.
void Fill_Region_Djh_List(QTreeWidget *tree, const QString &code, const Query_Filter &filter);
// The province/city/county tree of the region codes of the registrations
// that meet the conditions. A registration whose code, or whose city or
// province code, is Null or missing from cb08 is left out.
void Fill_Region_Tree(QTreeWidget *tree, const Query_Filter &filter);
// The mining-area tree of the registrations that have a 矿区编号 (not
// empty) and a 所属矿山编号 and meet the conditions: those filed under
// exactly `code` when it is given, with one "..." leaf after the first
// registration of each mine that has several; otherwise all of them, with
// no "..." leaves.
void Fill_Ks_Tree(QTreeWidget *tree, const QString *code, const Query_Filter &filter);

// The statements of the four fillers for a condition: the registration
// list, the list of one region (its code the first parameter), the region
// tree and the mining-area tree (of one region, its code the first
// parameter, or of all). The condition's parameters follow.
QString Djh_List_Sql(const Filter_Sql &where);
QString Region_Djh_List_Sql(const Filter_Sql &where);
QString Region_Tree_Sql(const Filter_Sql &where);
QString Ks_Tree_Sql(bool oneRegion, const Filter_Sql &where);

// Swaps text and tag of every node of the tree (a tag converts to text; no
// tag gives the empty text).
void Swap_Node_Texts(QTreeWidget *tree);

// The text of a tag: numbers in the general number text, none as "".
QString Tag_Text(const QVariant &tag);

// Number of queries the fillers and the navigator have run since the start
// (a rebuild's cost in queries must not grow with the registrations).
long long Navigator_Query_Count();
// Counts one query (every query of the navigator goes through this).
void Count_Navigator_Query();
