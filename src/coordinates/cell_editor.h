#pragma once
// The cell editor txtEdit of a corner-point grid: a borderless one-line box
// laid over the grid's current cell while a cell is edited. Its keys go to
// the grid's Edit_Control_Key first (the KeyDown event); Esc and Enter are
// then dropped, every other key edits the text. It takes no comma and no
// line break: the stored coordinate text has no escaping, so either would
// make the areas unreadable at the next load.
#include <QLineEdit>

class Area_Flex;
class QKeyEvent;

// Key codes and shift state as the key handlers of the grids number them.
enum {
    VB_Key_Tab = 9,
    VB_Key_Enter = 13,
    VB_Key_Shift = 16,
    VB_Key_Ctrl = 17,
    VB_Key_Alt = 18,
    VB_Key_Esc = 27,
    VB_Key_Space = 32,
    VB_Key_PageUp = 33,
    VB_Key_PageDown = 34,
    VB_Key_End = 35,
    VB_Key_Home = 36,
    VB_Key_Left = 37,
    VB_Key_Up = 38,
    VB_Key_Right = 39,
    VB_Key_Down = 40,
    VB_Key_Insert = 45,
    VB_Key_Delete = 46
};
enum { VB_Shift_Mask = 1, VB_Ctrl_Mask = 2, VB_Alt_Mask = 4 };

// The key code of a key event: letters and digits by their upper-case
// character, the keys above by their codes, 0 for any other key.
int VB_Key_Code(const QKeyEvent *event);
// The shift state of a key event's modifiers.
int VB_Shift_State(Qt::KeyboardModifiers modifiers);

class Cell_Editor : public QLineEdit {
    Q_OBJECT
public:
    explicit Cell_Editor(Area_Flex *grid, QWidget *parent = nullptr);

    Area_Flex *Grid() const { return grid_; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Area_Flex *grid_ = nullptr;
};
