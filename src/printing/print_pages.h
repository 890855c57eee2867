#pragma once
// Putting the registration form's four pages on paper. Every page is
// reproduced from the form's page description (form/control_desc.h), walked
// in definition order, with each control's live text read from the form
// window's widget of the same name and index; one print job per page.
#include <QString>

class NewTab;
class Printer_Surface;

// Page choice: element i true = print page i (0 cover, 1 first page,
// 2 coordinates, 3 review); elements 4 to 9 are unused.
extern bool Print_Page[10];
// Puts Print_Page back to all false.
void Reset_Print_Globals();

// Prints the chosen pages of the registration shown in the form window on
// the current printer, after checking that the printer can be opened and
// that its paper is at least A4 portrait. False, after its message, when the
// printer or its paper was refused or a page could not be printed.
bool Print_DJ_Pages();
// The same onto a given surface and form (tests and the dialogs).
bool Print_DJ_Pages(Printer_Surface &printer, NewTab &form);

// One page of the form as one print job.
void Print_Form_Page(Printer_Surface &printer, const NewTab &form, const QString &containerName, short pageIndex,
                     const QString &secondContainer, bool figure);

// Wraps `text` into a box of w x h twips in the printer's current font,
// lowering the size in steps of 0.5 point until the lines fit; returns the
// number of lines and sets the offsets of the text's start from the box's
// top-left corner (horizontal alignment 0 left, 1 right, 2 centre; vertical
// 0 top, 2 middle). `text` comes back wrapped (CR after each line), `size`
// is the printer's font size after fitting.
int Fit_Cell_Text(Printer_Surface &printer, QString &text, double w, double h, short hAlign, short vAlign, int &xOffset,
                  int &yOffset, double &size);
// The text without its blanks and tabs.
QString Del_Space(const QString &text);

// The coordinates page: the sketch and the first rows of both corner-point
// grids, then the continuation pages "3-1", "3-2", ... when a grid is long.
void Print_Coord_Rows(Printer_Surface &printer, const NewTab &form);
void Print_Coord_Pages(Printer_Surface &printer, const NewTab &form);

// Where page numbers stand on paper.
inline constexpr double Page_Number_X = 5499.9;
inline constexpr double Page_Number_Y = 15592.5;
