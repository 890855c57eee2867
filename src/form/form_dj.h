#pragma once
// The form window as the registration store sees it (records/dj_form.h):
// while the window is loaded, the store reaches its boxes, choice controls,
// commands, navigator list, grids and reserves table through this adapter.
// The coordinate grids and the sketch are made by other parts of the
// program; they plug their pieces in here.
#include <functional>

class NewTab;
struct Coord_Grid;

struct NewTab_Store_Parts {
    // The model of coordinate grid i, and telling the screen it changed.
    std::function<Coord_Grid &(int index)> Area_Grid;
    std::function<void(int index)> Area_Grid_Changed;
    // Sets grid i up afresh and loads Coord_Text into it.
    std::function<void(int index)> Init_Flex;
    // Redraws the sketch of the coordinates page.
    std::function<void()> KnPic_Paint;
    // The navigator's record list alone under its mode selector (without
    // it, the form window places the list itself).
    std::function<void()> Single_List_Layout;
};
NewTab_Store_Parts &Store_Parts();

// Hands the loaded window to the store (loading) and takes it back
// (unloading); the form window calls them.
void Attach_DJ_Form(NewTab &form);
void Detach_DJ_Form(NewTab &form);
