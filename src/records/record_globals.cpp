#include "records/record_globals.h"

QString Cur_DJH;
bool Filling_Form = false;
qint16 DJ_Is_New = 0;
qint16 DJ_Check_Failed = 0;
QString Coord_Text;
Shown_Registration DJ_Shown;

void Reset_Records_Globals()
{
    Cur_DJH.clear();
    Filling_Form = false;
    DJ_Is_New = 0;
    DJ_Check_Failed = 0;
    Coord_Text.clear();
    Coord_Kept = {};
    DJ_Shown = {};
}
