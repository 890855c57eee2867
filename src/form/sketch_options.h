#pragma once
// Display options of the mining-area sketch and the pop-up menu that sets
// them: a right click on the coordinates page shows the main window's menu
// `draw` ("设置") with the items Draw_para 0 "填充", 1 "显示拐点", 2 "显示标识",
// 3 "-", 4 "全部显示", 5 "仅矿权", 6 "仅储量". The options hold for the whole
// run, on screen and on paper alike, and are never saved.
#include <QPoint>
#include <Qt>

class NewTab;

// Areas are filled; corner-point numbers are printed; each area's label is
// printed.
extern bool Draw_Fill;    // start: true
extern bool Draw_Points;  // start: false
extern bool Draw_Labels;  // start: false
// Which grids are drawn: both, only the mining-right area, only the
// residual reserves. At most one is true; with none, no area is drawn.
extern bool Draw_All;      // start: true
extern bool Draw_KQ_Only;  // start: false
extern bool Draw_CL_Only;  // start: false

// Puts the six options back to their start values.
void Reset_Sketch_Options();

// Whether the menu item of an index shows a check mark for the options (the
// separator 3 and unknown indexes: false).
bool Draw_para_Checked(int index);

// The option change of a click on item `index`, without redrawing: 0-2
// toggle their option; 4-6 turn their option off when it is on, else on with
// the other two off; the separator and unknown indexes change nothing.
void Apply_Draw_Option(int index);

// The click of a Draw_para item: changes the option, brings the menu's check
// marks into line and redraws the sketch of the loaded form window.
void Draw_para_Click(int index);

// Sets the check marks of the main window's `draw` items from the options
// (nothing when the main window is not loaded).
void Set_Draw_Marks();

// Mouse button released over page picture `page` at a global position: on
// page 2 the right button sets the check marks and pops up `draw` there.
// Returns whether the menu was popped up.
bool KNPIC_MouseUp(int page, Qt::MouseButton button, const QPoint &globalPos);

// Joins the sketch to the form window: the pop-up menu on its page pictures,
// the redraw asked by the coordinate grids (their Paint_Sketch) and by the
// record store (Store_Parts().KnPic_Paint), and the main window's clicks of
// the `draw` items. Call once at start-up: it registers steps for every form
// window made afterwards.
void Attach_Sketch();

// Hooks up an already made form window (Attach_Sketch does it for every
// window made later). Calling it again changes nothing.
void Connect_Sketch(NewTab &form);
