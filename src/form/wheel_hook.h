#pragma once
// The mouse wheel of the form window: while the window is hooked, every
// wheel event over it (over any of its controls) is taken; over the page
// viewport Pic1 it moves the vertical bar VScroll1 by 300 twips, within the
// bar's range, and the page follows through the bar's change rule.
#include <QPoint>

class NewTab;

void Hook_Wheel(NewTab *form);
void Unhook_Wheel(NewTab *form);
bool Wheel_Hooked(const NewTab *form);

// The wheel rule for one wheel turn: `pos` is the pointer in the window's
// own coordinates (pixels), `delta` the wheel distance (positive: turned
// away from the user).
void Wheel_Proc(NewTab &form, QPoint pos, int delta);
