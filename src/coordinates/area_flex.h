#pragma once
// The corner-point grid Area_Flex (0 the mining-right area, 1 the residual
// reserves) as a widget: a QTableWidget that looks and behaves like the flex
// grid the rest of the program was designed around.
//
// Addressing is the flex grid's: row 0 is the fixed title row (the table's
// horizontal header), column 0 the fixed row-number column (the vertical
// header, its corner shows "序号"); Rows() counts the title row, so the data
// rows are 1 .. Rows()-2 and the last row is the blank entry row.
//
// The current cell is (Row, Col); the selection runs from it to the opposite
// corner (RowSel, ColSel), which may lie above or left of it. Every change of
// the current cell, by mouse, keys or code, first raises LeaveCell, which
// commits an open cell edit into the cell being left: the flex grid's order.
//
// Editing (the overlay editor txtEdit, the commit, block copy and paste, the
// row commands and the pop-up menu) is declared here and defined in
// cell_editor.cpp, cell_commit.cpp, grid_clipboard.cpp and grid_rows.cpp.
#include <QCheckBox>
#include <QPointer>
#include <QString>
#include <QTableWidget>

#include "coordinates/cell_editor.h"
#include "coordinates/coord_grid.h"

// The cell editor's move-on flag: true only between a Tab or Enter in a
// cell editor and the end of the commit that this key starts. Shared by the
// two grids.
extern bool Key_Commit;

// Largest row count of a grid (title row and blank row included). Pastes
// that would go beyond it are refused.
inline constexpr int Area_Flex_Max_Rows = 32767;

class Area_Flex : public QTableWidget {
    Q_OBJECT
public:
    // Grid `index` (0 or 1), set up empty. Its cell editor is made at once
    // and lives on the grid's parent widget (it follows the grid when the
    // grid is reparented).
    explicit Area_Flex(int index, QWidget *parent = nullptr);
    ~Area_Flex() override;

    int Index() const { return index_; }

    // --- The degree/plane mode box ---------------------------------------
    // Binds the check box "经纬度坐标" of this grid: its state is the grid's
    // mode, and toggling it (by a click or by code) re-titles columns 2 and
    // 3. Without a box the grid keeps the mode itself.
    void Set_Check1(QCheckBox *box);
    QCheckBox *Check1() const { return check1_; }
    bool Degree_Mode() const;
    // Sets the mode (ticks or clears the box) and re-titles.
    void Set_Degree_Mode(bool degree);
    // The box's click rule: titles of columns 2 and 3 by the mode. Nothing
    // else changes.
    void Check1_Click();

    // --- Setting up and loading --------------------------------------------
    // Sets the grid up empty (titles by the mode, the title row and the
    // blank row, Flex_Row_Count 0) and loads coordText when it is not empty
    // (the record store passes its Coord_Text); a loaded text sets the mode
    // from its data. An open cell edit is dropped. Returns false when the
    // text was malformed: the rows read so far stay, and the caller reports
    // the error. `stored` is the Coord_Str that coordText was read from, if
    // any: the cells then keep their stored fields (Coord_Cell_Origin).
    bool Init_Flex(const QString &coordText, const QString &stored = QString());
    // Number of data rows; the blank row is Flex_Row_Count() + 1.
    int Flex_Row_Count() const { return flexRowCount_; }

    // --- The grid as data (record store, sketch, printing) ----------------
    // A copy of every cell and the mode.
    Coord_Grid To_Model() const;
    // Replaces every cell and the mode; the current cell stays where it can.
    void From_Model(const Coord_Grid &grid);
    // The grid as data held by the widget, refreshed from the screen (an
    // open cell edit is committed first): code may change it and then call
    // Model_Changed() to show the changes (the check writes "1" into empty
    // 性质 cells, the conversion too).
    Coord_Grid &Model();
    void Model_Changed();

    // --- Flex grid properties ------------------------------------------------
    int Rows() const { return rowCount() + 1; }
    int Cols() const { return Coord_Grid_Cols; }
    // Sets the row count (at least 2): new rows are empty, surplus rows go.
    void Set_Rows(int rows);
    QString TextMatrix(int r, int c) const;
    void Set_TextMatrix(int r, int c, const QString &text);
    int Row() const;
    int Col() const;
    int RowSel() const { return rowSel_; }
    int ColSel() const { return colSel_; }
    // Moves the current cell (LeaveCell first when it changes) and makes it
    // the whole selection. Rows and columns are clamped to the data area.
    void Set_Current(int r, int c);
    void Set_Row(int r) { Set_Current(r, Col()); }
    void Set_Col(int c) { Set_Current(Row(), c); }
    // Moves the opposite corner of the selection.
    void Set_Selection(int rowSel, int colSel);
    // The blank entry row: Flex_Row_Count() + 1.
    int Blank_Row() const { return flexRowCount_ + 1; }
    // Whether column 1 of row r holds exactly "*".
    bool Is_End_Mark(int r) const { return TextMatrix(r, 1) == QLatin1String("*"); }
    // Whether the cell holds a coordinate the commit pre-filled (walking
    // round a rectangle) that no edit of the cell has confirmed or replaced.
    bool Prefilled(int r, int c) const;

    // --- The cell editor (cell_editor.cpp) ----------------------------------
    Cell_Editor *txtEdit() const { return editor_; }
    // Whether the editor is open over a cell (the commit and the commands
    // look at this, not at the widget's visibility).
    bool Editor_Shown() const { return editorShown_; }
    // Lays the editor over the current cell.
    void SET_EDIT_CONTROL();
    // Opens the editor: with the current cell's text for a code from 0 to
    // 32 (double-click, Enter, append), else with that one character.
    void Show_Edit_Control(int keyCode);
    // Opens the editor with a first text (the empty text: the cell's text,
    // wholly selected when it was pre-filled, else with the caret at its end).
    void Show_Edit_Control_Text(const QString &first);
    // Keys of the editor: VB key code and shift state (1 Shift, 2 Ctrl, 4 Alt).
    void Edit_Control_Key(int keyCode, int shift);
    // Opens the editor on the current cell unless the cell refuses it
    // (columns 4 and 5 of a row that is not an area-end row).
    void DblClick();
    // Raised just before the current cell changes: commits into the cell
    // being left and asks for the sketch to be redrawn.
    void LeaveCell();
    // The grid scrolled: an open edit is committed into its cell (it would
    // no longer lie over it) and the focus returns to the grid.
    void Scroll();
    // Commits an open cell edit into its cell without moving on (the
    // record store may call it before reading the grid for a save).
    void Commit_Pending_Edit();

    // --- Committing (cell_commit.cpp) ----------------------------------------
    // Takes the open editor's text into the current cell; after Tab or
    // Enter moves to the next cell, pre-fills a corner and reopens the
    // editor.
    void EDIT_FLEX_GRID();

    // --- Keys, commands and the pop-up menu (grid_rows.cpp) ------------------
    // The grid's key handling: VB key code and shift state.
    void KeyDown(int keyCode, int shift);
    // A typed text (a character, or what an input method committed); Enter
    // is "\r".
    void KeyPress(const QString &text);
    // 插入, 追加, 删除 (fromDeleteKey: the Delete key, which deletes only a
    // whole-row selection).
    void Insert_Row();
    void Append_Row();
    void Delete_Rows(bool fromDeleteKey = false);
    // The right mouse button: the main window's pop-up edit menu.
    void MouseDown(Qt::MouseButton button, const QPoint &globalPos);
    // The focus event: carries out a pending pop-up command (Edit_Action)
    // or commits an open cell edit.
    void GotFocus();
    // Moves the focus away and back, so that GotFocus runs (the pop-up
    // menu's command reaches the grid this way). The form gives its page
    // tab strip as the place to move the focus to.
    void Focus_For_Command();
    void Set_Focus_Bounce(QWidget *widget) { bounce_ = widget; }

    // --- Block copy and paste (grid_clipboard.cpp) --------------------------
    void Copy_Block();
    // An overwriting paste leaves a cell that already stands for the pasted
    // field as it is, and makes any other stand for the pasted field.
    void Paste_Block();

signals:
    // The mining-area sketch should be redrawn from both grids (KnPic_Paint 2).
    void Paint_Sketch();
    // The grid's data changed by an edit (the toolbar's SAVE is enabled too).
    void Edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Leave_Cell_Selection;
    void Setup_Look();
    void Apply_Titles();
    void Prepare_Row(int tableRow);
    // Current cell without LeaveCell (bookkeeping after rows moved).
    void Set_Current_Silent(int r, int c);
    void Update_Selection();
    void Renumber();
    void Hide_Editor();
    void Take_Focus();
    void Enable_Save();
    void Changed();
    // Removes data rows lo..hi (cells below move up); the current cell is
    // set by the caller first.
    void Remove_Data_Rows(int lo, int hi);
    // Inserts an empty data row at r (the rows from r down move down).
    void Insert_Data_Row(int r);
    void Move_Key(int keyCode, int shift);
    // Empties the pre-filled cells of row r when it is an area-end row: a
    // coordinate pre-filled for a next point is no elevation.
    void Drop_Prefill(int r);
    int Page_Rows() const;
    QPoint Cell_At(const QPoint &viewportPos, bool clamp) const;

    int index_ = 0;
    QPointer<QCheckBox> check1_;
    bool degree_ = true;
    int flexRowCount_ = 0;
    int rowSel_ = 1;
    int colSel_ = 1;
    bool suppressLeave_ = false;
    bool inLeave_ = false;
    bool inCommit_ = false;
    bool dragging_ = false;
    bool headerDrag_ = false;
    bool gotFocusSeen_ = false;
    bool editorShown_ = false;
    QPointer<Cell_Editor> editor_;
    QPointer<QWidget> bounce_;
    Coord_Grid model_;
    // The stored text the grid was loaded from and its fields; each loaded
    // cell's item holds its field index and the text it was loaded with.
    QString stored_;
    QList<Coord_Stored_Field> storedFields_;
    QList<QStringList> loaded_;
    static constexpr int Origin_Field_Role = Qt::UserRole;
    static constexpr int Origin_Shown_Role = Qt::UserRole + 1;
    static constexpr int Prefilled_Role = Qt::UserRole + 2;
};

// The hourglass pointer while a command moves rows, for as long as it lives.
struct Area_Flex_Wait_Cursor {
    Area_Flex_Wait_Cursor();
    ~Area_Flex_Wait_Cursor();
    Area_Flex_Wait_Cursor(const Area_Flex_Wait_Cursor &) = delete;
    Area_Flex_Wait_Cursor &operator=(const Area_Flex_Wait_Cursor &) = delete;
};

// The live grid of an index (the last one made), or null.
Area_Flex *Area_Flex_Grid(int index);

// Makes grid `index` with its editor and binds its mode box. The form
// window, when its controls exist, puts each grid in place of its
// placeholder and plugs it in:
//   Area_Flex *g = Create_Area_Flex(i, form.Check1(i));
//   form.Replace_Control("Area_Flex", i, g);        // the editor follows it
//   form.Replace_Control("txtEdit", i, g->txtEdit()); // optional: by name
//   g->Set_Focus_Bounce(form.Tab1());
//   connect Paint_Sketch to KnPic_Paint(2);
// and for the record store: Init_Flex(i) is g->Init_Flex(Coord_Text),
// the grid as data is g->Model() / g->Model_Changed().
Area_Flex *Create_Area_Flex(int index, QCheckBox *check1 = nullptr, QWidget *parent = nullptr);

// Installs the main window's edit pop-up hooks (Set_Edit_Action and
// Focus_Edit_Grid) for the grids. Every new grid does it; call it again
// after the hooks were reset.
void Install_Area_Flex_Hooks();

// Commits the open cell edit of each live grid into its cell, as leaving
// the cell does: a value typed and not yet committed is part of the
// registration when the program asks whether to save it. Every grid made
// registers it with the form's record (Form_State::Set_Open_Edit_Commit).
void Commit_Open_Cell_Edits();

// Puts Key_Commit back to its start value (tests).
void Reset_Area_Flex_Globals();

// The functions the rest of the program knows by name, on the live grid of
// an index (nothing happens when there is none).
void SET_EDIT_CONTROL(int index);
void Show_Edit_Control(int keyCode, int index);
void Edit_Control_Key(int index, int keyCode, int shift);
void EDIT_FLEX_GRID(int index);
