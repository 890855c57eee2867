#pragma once
// The navigator panel of the registration form window: the mode selector
// cobNavigate, the region tree TvDataList, the record tree TvmDataList and
// the query button. The four modes:
//   "登记号"          the registration numbers, then "..."
//   "行政区-->登记号"  regions; below, the registrations of the chosen region
//   "行政区-->矿山"    regions; below, the mining areas, mines and
//                     registrations of the chosen region, with "..." leaves
//   "矿山-->登记号"    the mining areas, mines and registrations of all
//
// Every rebuild applies the query conditions in force (Query_Conditions),
// except the registration list built by a mode change in the mode "登记号".
// Opening a registration node goes through the registration store's node
// click (TvmDataList_NodeClick); the plain list of the mode "登记号"
// (navigate_djh, Get_Data_All) and positionDJH are the store's as well
// (records/registration_list.h).
//
// All of it works on the loaded form window (NewTab_If_Loaded) and does
// nothing while none is loaded.
#include <QString>

#include <functional>

#include "navigation/query_filter.h"

class QTreeWidgetItem;

// The mode names, as the selector shows them.
QString Mode_Djh();         // "登记号"
QString Mode_Region_Djh();  // "行政区-->登记号"
QString Mode_Region_Ks();   // "行政区-->矿山"
QString Mode_Ks_Djh();      // "矿山-->登记号"
// The mode the selector shows.
QString Current_Mode();

// The refresh entry point (also the selector's click): locks the form,
// rebuilds the navigator for the mode shown, and selects and opens Cur_DJH
// when the rebuilt tree holds it; otherwise no registration is shown
// (Open_Cur_DJH: nothing selected, the form emptied and locked, Cur_DJH
// empty).
void cobNavigate_Click();
// Rebuilds the navigator for the mode shown after a query; selects nothing.
void Data_All_Refresh();
// Selects the region node of the registration's region code in TvDataList
// and fills TvmDataList for that region (mode "行政区-->登记号": its
// registrations; "行政区-->矿山": its mining-area tree). Nothing when the
// registration, its code or the node is missing.
void positionXZQ(const QString &djh);

// The panel layouts: the record tree alone below the selector, or the region
// tree (3855 twips high) above the record tree. Both clear both trees.
void reset_list_layout();
void Two_Tree_Layout();

// The builders, each with the conditions to apply.
void load_djh_list(const Query_Filter &filter = Query_Conditions);
void load_xzq_tree(const Query_Filter &filter = Query_Conditions);
void load_xzq_djh_list(const QString &code, const Query_Filter &filter = Query_Conditions);
void load_ks_tree(const QString &code, const Query_Filter &filter = Query_Conditions);
void load_ks_tree_all(const Query_Filter &filter = Query_Conditions);

// Swaps codes and names of the mining areas and mines in TvmDataList; the
// display options dialog runs it once after each change of View_Mode.
// Nothing while TvmDataList is hidden or in the modes "登记号" and
// "行政区-->登记号".
void Swap_Node_Text();

// A region node was clicked: the form is locked, DEL and "编辑" turned off;
// a county fills TvmDataList for its code in the two region modes.
void TvDataList_NodeClick(QTreeWidgetItem *node);
// A double click on TvmDataList: on the selected "..." node it opens the
// occupation pre-fill dialog over the new registration; else nothing.
void TvmDataList_DblClick();

// The occupation pre-fill dialog ("Frm引用占用", over the form window) is
// what the double click opens; a non-empty opener replaces it (tests).
void Set_Occupation_Opener(std::function<void()> open);

// Plugs the navigator into the form window's life and the main window:
// the selector's, the trees' and the double click's events when a form
// window is created, the registration list when it loads (Get_Data_All),
// the main window's rebuild after saving and deleting, and the display
// options dialog's swap of codes and names. Call once at start-up (again
// after Clear_NewTab_Steps in tests).
void Attach_Navigator();
