#pragma once
// The user's hands on a corner-point grid: mouse on its cells and row
// numbers, keys and typing to whatever widget has the focus (the grid or
// its cell editor), as they would arrive.
#include <Qt>

class Area_Flex;
class QString;
class QWidget;

// The widget that has the focus (keys go there).
QWidget *Focused_Widget();
// A key, with modifiers, to the focused widget.
void Key_To_Focus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Characters to the focused widget, one at a time: ASCII as keys, anything
// else through the input method (as Chinese comes).
void Type_To_Focus(const QString &text);

// A click on the cell of flex row r, column c (scrolled into view first).
void Click_Cell(Area_Flex *grid, int r, int c, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier);
void Double_Click_Cell(Area_Flex *grid, int r, int c);
// Press on the row number of row `from`, drag to that of `to`, release: the
// current cell goes to column 1 of `from`, the selection spans whole rows
// down or up to `to`.
void Drag_Row_Numbers(Area_Flex *grid, int from, int to);
