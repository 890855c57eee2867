#pragma once
// The region picker on the cover of the form window: the button Command7
// ("...") at the right end of the region-code box Kn2Data(1) drops the tree
// TreeView2 below the box with the administrative regions of the
// installation's province (code table cb08): the province as its root, its
// cities under it, and each city's counties read only when the city is
// expanded. Picking a county writes its code into the region-code box, whose
// change rule does the rest (the number of a new registration is built and
// the tree closes).
//
// Nodes carry their key in Node_Key_Role (records/registration_list.h):
// "A" + two digits for the province, "B" + four digits for a city, "C" + six
// digits for a county, and "C" + a running number for the placeholder
// "NULL" of a city not yet expanded. The code of a node is its key without
// the letter.
#include <QString>

#include <functional>

class NewTab;
class QTreeWidgetItem;

// Attaches the picker to a form window (Command7's click, the tree's
// expand, click, double click and loss of focus). Once per window.
void Install_Region_Picker(NewTab &form);
// Registers Install_Region_Picker for every form window made from now on
// (its Created step). Call once before the window is created.
void Attach_Region_Picker();

// Click of Command7: asks for the province first when none is set (the
// parameters dialog), then places the tree under the region-code box, shows
// it without giving it the focus and rebuilds it.
void Command7_Click(NewTab &form);
// Rebuilds the tree: the province and its cities, each city with a
// placeholder. A database error is shown in the error box and leaves the
// nodes read so far.
void Load_Xzq_Picker(NewTab &form);
// Ends the picker of the window (its event filter and connections); the
// window calls it first when it is destroyed.
void Detach_Region_Picker(NewTab &form);
// Expanding a node: a city's placeholder is replaced by its counties.
void TreeView2_Expand(NewTab &form, QTreeWidgetItem *node);
// Clicking a node: a node without children (a county, or a city that has
// no county) writes its code into the region-code box.
void TreeView2_NodeClick(NewTab &form, QTreeWidgetItem *node);

// The key of a node (Node_Key_Role); empty for none.
QString Region_Node_Key(const QTreeWidgetItem *node);

// The parameters dialog that the picker opens when no province is set;
// Show_FrmPara unless replaced (tests). An empty function restores it.
void Set_Region_Picker_Para_Dialog(std::function<void()> open);
