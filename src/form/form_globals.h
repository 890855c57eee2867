#pragma once
// Shared flags owned by the registration form window. Reset_Form_Globals()
// puts them back to their start values (start-up and tests), together with
// the sketch options and the sketch's last fitted frame.
#include <QtGlobal>

#include <array>

// 1 while the registration form window is loaded, else 0.
extern quint8 NewTab_Loaded;
// Open flags of the entry windows, slots 1 to 5 (slot 0 unused); only slot 1,
// the registration form window, is ever set: true from its loading to its
// unloading.
extern std::array<bool, 6> Form_Open;
// The registration number, region code or mining-area number was edited
// since the last save; the save rebuilds the navigator and clears it.
extern bool Nav_Refresh;

void Reset_Form_Globals();
