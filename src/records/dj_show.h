#pragma once
// Loading one registration into the form window and emptying the form.

// Loads the registration of the node selected in the navigator list (its
// text is the number; "..." stands for a new registration, which leaves the
// form empty on the cover page). Writes the list's count into the status
// bar, sets Cur_DJH, and reads 登记, 停办, 报告, the reserves table and 坐标
// in that order; a table without a row leaves its boxes empty, an error is
// shown in the shared error box and loading goes on with the next table.
void Show_DJ_Data();

// Empties every box, check box, combo, both grids, the sketch and the
// reserves table of the form (Filling_Form is true meanwhile).
void clear_data();

// Writes the number of registrations the navigator lists ("共有N个项目":
// the "..." nodes, mining areas and mines not counted) into the status bar.
void Show_Node_Count();
