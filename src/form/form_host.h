#pragma once
// What the registration form window needs of the main window that holds it.
// The main window implements it and installs it with Set_Form_Host; without
// a host the form window works on its own (tests, a window without toolbar):
// nothing counts as unsaved and the main-window steps are skipped.
#include <functional>

class NewTab;

struct Form_Host {
    virtual ~Form_Host() = default;

    // The registration shown has unsaved changes: the toolbar button SAVE is
    // enabled, once an open cell edit of the grids has been committed.
    virtual bool Save_Enabled() = 0;
    // Runs the toolbar's SAVE command (check, then save). Returns false when
    // the check before saving failed (the close is then cancelled), true in
    // every other case.
    virtual bool Run_Save() = 0;

    // Sizes in twips that the window's start height is computed from: the
    // main window's height, its status bar's and its toolbar's. 0 for a
    // height means "no main window": the window keeps its own size.
    virtual int Main_Height() { return 0; }
    virtual int Status_Bar_Height() { return 0; }
    virtual int Toolbar_Height() { return 0; }

    // The window has loaded: PRINT is enabled and the batch-print menu item
    // follows it.
    virtual void Form_Loaded() {}
    // The window became the active child: NEW shown pressed, the menu item
    // that opens the window disabled, the record commands refreshed.
    virtual void Form_Activated() {}
    // The window unloads: NEW released, that menu item enabled, status
    // panels 1 ("待命...") and 3 (empty), SAVE, PRINT and DEL disabled, the
    // registration menu brought into line.
    virtual void Form_Unloaded() {}
    // More than two MDI child windows are loaded.
    virtual bool More_Child_Forms() { return false; }
};

// Installs the host (not owned; null removes it).
void Set_Form_Host(Form_Host *host);
Form_Host *Current_Form_Host();

// Steps at which other parts of the program join the form window's life.
// Each registered function runs with the window, in registration order.
enum class NewTab_Step {
    Created,         // the controls exist; attach behaviour, replace placeholders
    Loading,         // loading step 3: flags cleared, the window handed to the record store
    Init_Flex,       // loading step 7, after both coordinate grids were set up from Coord_Text
    Init_Zycl_Flex,  // loading step 9: lay out the empty reserves table
    Load_Combos,     // loading step 10: fill Combo5(0), Combo1(0), Combo5(1) from cb01
    Navigator,       // loading step 11, after cobNavigate is on "登记号": Get_Data_All
    Activated,       // each activation, after the host's steps
    Unloaded,        // the window unloads (after the host's steps)
};
void Add_NewTab_Step(NewTab_Step step, std::function<void(NewTab &)> run);
// Removes every registered step (tests).
void Clear_NewTab_Steps();
// Runs the functions of a step (the form window calls it).
void Run_NewTab_Step(NewTab_Step step, NewTab &form);
