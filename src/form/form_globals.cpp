#include "form/form_globals.h"

#include "form/sketch_areas.h"
#include "form/sketch_options.h"

quint8 NewTab_Loaded = 0;
std::array<bool, 6> Form_Open = {false, false, false, false, false, false};
bool Nav_Refresh = false;

void Reset_Form_Globals()
{
    NewTab_Loaded = 0;
    Form_Open.fill(false);
    Nav_Refresh = false;
    // The sketch's options and its last fitted frame belong to the form too.
    Reset_Sketch_Options();
    Map_Left = Map_Top = Map_Right = Map_Bottom = 0;
}
