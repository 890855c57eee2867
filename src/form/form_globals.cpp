#include "form/form_globals.h"

quint8 NewTab_Loaded = 0;
std::array<bool, 6> Form_Open = {false, false, false, false, false, false};
bool Nav_Refresh = false;

void Reset_Form_Globals()
{
    NewTab_Loaded = 0;
    Form_Open.fill(false);
    Nav_Refresh = false;
}
