#pragma once
// Loading one registration into the form window and emptying the form.
#include <QString>

class QTreeWidgetItem;

// Loads the registration Cur_DJH, the number of the form's record (empty:
// a new registration, which leaves the form empty on the cover page).
// Writes the navigator list's count into the status bar, and reads 登记,
// 停办, 报告, the reserves table and 坐标 in that order; a table without a
// row leaves its boxes empty, an error is shown in the shared error box and
// loading goes on with the next table. Nothing without a form window and
// its navigator list.
void Show_Cur_DJH();

// The registration of the node selected in the navigator list becomes the
// one shown (Cur_DJH: the node's text, which is the number; "..." stands for
// a new registration) and is loaded (Show_Cur_DJH). No node selected: only
// the count is written.
void Show_DJ_Data();

// The number a node of the navigator stands for: its text; empty for the
// new-record node "...".
QString DJH_Of_Node(const QTreeWidgetItem *node);

// Empties every box, check box, combo, both grids, the sketch and the
// reserves table of the form (Filling_Form is true meanwhile).
void clear_data();

// Writes the number of registrations the navigator lists ("共有N个项目":
// the "..." nodes, mining areas and mines not counted) into the status bar,
// painted at once when it changes with `paintNow` (a showing follows, which
// may take a while), otherwise with the window's next painting.
void Show_Node_Count(bool paintNow = true);
