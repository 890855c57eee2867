/*
 * Holds the registration state the program shares and resets it in one call.
 */
#include "records/record_globals.h"

#include "shell/form_state.h"

// Bound during static initialization, so initializers in other files must not rely on it.
QString &Cur_DJH = Shown_Form().djh;
bool Filling_Form = false;
qint16 DJ_Is_New = 0;
qint16 DJ_Check_Failed = 0;
QString Coord_Text;
Shown_Registration DJ_Shown;

void Reset_Records_Globals()
{
    Cur_DJH.clear();
    Shown_Form().Clear_Commands();
    Filling_Form = false;
    DJ_Is_New = 0;
    DJ_Check_Failed = 0;
    Coord_Text.clear();
    Coord_Kept = {};
    DJ_Shown = {};
}
