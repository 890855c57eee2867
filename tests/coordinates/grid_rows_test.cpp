// Row commands of the corner-point grids (insert, append, delete) from the
// keyboard and from the main window's pop-up edit menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include "coordinates/coord_globals.h"
#include "coordinates/coord_text.h"
#include "coordinates/grid_fixture.h"
#include "window/main_window.h"

namespace {

using Rows = QList<QStringList>;

// Row i is named P followed by i and has 116 + i in column 2, so Numbered(3) ends with P3, 119,
// 39.5. The names show which rows survived a command and in what order; columns 4 and 5 are not
// given and read back as empty strings.
Rows Numbered(int n)
{
    Rows rows;
    for (int i = 1; i <= n; ++i)
        rows << QStringList{"P" + QString::number(i), QString::number(116 + i), "39.5"};
    return rows;
}

// value(0) yields an empty string for a row without cells instead of asserting, so inserted empty
// rows appear as "".
QStringList Names(const Rows &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.value(0);
    return out;
}

class GridRowsTest : public GridTest {
protected:
    QStringList Names_Of(int i = 0) const { return Names(Data(i)); }
    // Chooses an item of the pop-up after a right click on grid i.
    void Menu(int item, int i = 0)
    {
        // The right click lands on the cell that is already current, so a wider selection made
        // beforehand is still there for the command. Item numbers used by the tests are 0 append,
        // 1 insert, 2 delete, 4 cut, 5 copy and 6 paste.
        Click(grid(i)->Row(), grid(i)->Col(), i, Qt::RightButton);
        QMenu *menu = Main_Window()->EDIT_MENU();
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        // The window the menu popped up over is active again.
        grid(i)->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(grid(i)->window()));
        // Triggered only after the menu is closed and the window is active again, the order a real
        // choice follows. The event loop then runs once so that queued work is finished before the
        // test checks anything.
        Main_Window()->E_MENU(item)->trigger();
        QApplication::processEvents();
    }
};

TEST_F(GridRowsTest, InsertAddsAnEmptyRowAboveTheCurrentRow)
{
    Fill(Numbered(3));
    Click(1, 2);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Names_Of(), (QStringList{"", "P1", "P2", "P3"}));
    EXPECT_EQ(Data().value(0), (QStringList{"", "", "", "", ""}));
    // Row numbers follow position, so the rows below the new one are renumbered, and the blank
    // last row keeps an empty number.
    EXPECT_EQ(Numbers(), (QStringList{"1", "2", "3", "4", ""}));
    EXPECT_EQ(grid()->Flex_Row_Count(), 4);
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), 2);
    EXPECT_FALSE(grid()->Editor_Shown());
    EXPECT_TRUE(Save_Enabled());
    EXPECT_TRUE(Boxes().isEmpty());

    // A selection of several columns within one row is no refusal.
    Click(3, 1);
    // After the first insert row 3 holds P2, so the second empty row lands between P1 and P2.
    grid()->Set_Selection(3, 4);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Names_Of(), (QStringList{"", "P1", "", "P2", "P3"}));
}

TEST_F(GridRowsTest, InsertRefusals)
{
    Fill(Numbered(3));
    Click(4, 1);
    // Row 4 is the blank row and the selection also spans several rows. The blank-row message is
    // the one expected, so that check has to come before the multi-row check.
    grid()->Set_Selection(2, 1);
    Key(Qt::Key_N, Qt::ControlModifier);
    Click(2, 1);
    grid()->Set_Selection(3, 1);
    Key(Qt::Key_N, Qt::ControlModifier);
    Click(2, 1);
    Type("x");
    // Called directly because the open editor has the focus and would receive Ctrl+N in place of
    // the grid.
    grid()->Insert_Row();
    const QList<MsgBox_Test::Box> boxes = Raw_Boxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].text, "该位置不能插入记录...");
    EXPECT_EQ(boxes[1].text, "不能选定多行执行插入操作...");
    EXPECT_EQ(boxes[2].text, "编辑状态不能执行插入操作...");
    for (const MsgBox_Test::Box &b : boxes) {
        EXPECT_EQ(b.title, "错误");
        EXPECT_EQ(b.flags, vbOKOnly + vbCritical);
    }
    // A refusal during editing must leave the editor open and focused, so the text being typed is
    // not lost.
    EXPECT_EQ(Focus(), grid()->txtEdit());
    EXPECT_EQ(grid()->Flex_Row_Count(), 3);
    EXPECT_FALSE(Save_Enabled());
}

TEST_F(GridRowsTest, AppendOpensTheEditorInTheBlankRow)
{
    Fill(Numbered(3));
    Click(2, 3);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid()->Row(), 4);
    EXPECT_EQ(grid()->Col(), 1);
    EXPECT_TRUE(grid()->Editor_Shown());
    EXPECT_EQ(grid()->txtEdit()->text(), "");
    // Opening the editor adds no row: title, three data rows and the blank row still make 5. Only
    // committing P4 turns the blank row into data and adds a new blank one, giving 6.
    EXPECT_EQ(grid()->Rows(), 5);
    Type("P4");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid()->Rows(), 6);
    EXPECT_EQ(Names_Of(), (QStringList{"P1", "P2", "P3", "P4"}));
    // Return moved the editing on, so Escape closes it before the test ends.
    Key(Qt::Key_Escape);
}

TEST_F(GridRowsTest, DeleteAsksAndRemovesTheSelectedRows)
{
    // row is the clicked cell's row and rowSel the other end of the selection, which may lie above
    // it. after lists the names left, and current is the expected current row: the top row of the
    // selection, or the last remaining data row if that is higher up. Deleting rows 3 to 5 of five
    // leaves two rows, so current is 2; deleting every row leaves 1, the blank row. After No the
    // clicked row stays current.
    struct Case {
        const char *name;
        int rows;
        int row, rowSel;
        int answer;
        QString question;
        QStringList after;
        int current;
    };
    const QList<Case> cases = {
        {"one row", 5, 2, 2, vbYes, "确认删除当前记录行的数据！", {"P1", "P3", "P4", "P5"}, 2},
        {"rows 2 and 3 of five", 5, 2, 3, vbYes, "确认删除从当前记录行以下2行数据！", {"P1", "P4", "P5"}, 2},
        {"upwards from row 5", 6, 5, 2, vbYes, "确认删除从当前记录行以上4行数据！", {"P1", "P6"}, 2},
        {"down to the blank row", 5, 3, 6, vbYes, "确认删除从当前记录行以下3行数据！", {"P1", "P2"}, 2},
        {"the last rows", 5, 4, 5, vbYes, "确认删除从当前记录行以下2行数据！", {"P1", "P2", "P3"}, 3},
        {"every row", 3, 1, 3, vbYes, "确认删除从当前记录行以下3行数据！", {}, 1},
        {"answered No", 5, 3, 6, vbNo, "确认删除从当前记录行以下3行数据！", {"P1", "P2", "P3", "P4", "P5"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fill(Numbered(c.rows));
        // An earlier case answered Yes leaves SAVE enabled, which would hide a missing or wrong
        // change in this one.
        Disable_Save();
        Click(c.row, 2);
        grid()->Set_Selection(c.rowSel, 3);
        // The answer has to be queued before the key, because the question is asked and answered
        // while the key is being handled.
        MsgBox_Test::Queue(c.answer);
        Key(Qt::Key_Y, Qt::ControlModifier);
        const QList<MsgBox_Test::Box> boxes = Raw_Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, c.question);
        EXPECT_EQ(boxes[0].title, "警告");
        EXPECT_EQ(boxes[0].flags, vbYesNo + vbQuestion);
        EXPECT_EQ(Names_Of(), c.after);
        EXPECT_EQ(grid()->Flex_Row_Count(), c.after.size());
        // The title row and the blank row are counted by Rows() but not by Flex_Row_Count().
        EXPECT_EQ(grid()->Rows(), c.after.size() + 2);
        QStringList numbers;
        for (int i = 1; i <= c.after.size(); ++i)
            numbers << QString::number(i);
        EXPECT_EQ(Numbers(), numbers + QStringList{""});
        EXPECT_EQ(grid()->Row(), c.current);
        // A deletion moves the current cell to column 1; after No it stays in the clicked column
        // 2.
        EXPECT_EQ(grid()->Col(), c.answer == vbYes ? 1 : 2);
        EXPECT_EQ(Save_Enabled(), c.answer == vbYes);
        EXPECT_EQ(Focus(), grid());
    }
}

TEST_F(GridRowsTest, DeleteKeyDeletesWholeRowsOnly)
{
    Fill(Numbered(4));
    // A single cell: nothing, no question.
    Click(2, 2);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(grid()->Flex_Row_Count(), 4);

    // A whole row picked by its number: asked as Ctrl+Y asks.
    Drag_Row_Numbers(2, 3);
    // Rows 2 and 3 of four are removed, so P1 and P4 remain and the blank row becomes row 3, the
    // one clicked next.
    MsgBox_Test::Queue(vbYes);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Boxes(), QStringList{"确认删除从当前记录行以下2行数据！"});
    EXPECT_EQ(Names_Of(), (QStringList{"P1", "P4"}));

    // A single cell of the blank row: refused before the whole-row test.
    Click(3, 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Boxes(), QStringList{"删除记录中不能是无效记录行..."});

    // While a cell is being edited.
    Click(1, 2);
    Type("9");
    // Called directly, since a Delete key would go to the focused editor and edit its text.
    grid()->Delete_Rows();
    EXPECT_EQ(Boxes(), QStringList{"编辑状态不能执行删除操作..."});
    EXPECT_EQ(Focus(), grid()->txtEdit());
}

TEST_F(GridRowsTest, PopUpMenuCommandsReachTheRightGrid)
{
    // Both grids start with equal rows, so a command that reached the wrong one shows up as a
    // change in the other's names.
    Fill(Numbered(3), 0);
    Fill(Numbered(3), 1);
    Click(2, 1, 1);

    // 插入 on grid 1.
    Menu(1, 1);
    // The right click records which grid the menu belongs to, and Edit_Action is back at 0 once
    // the command has run.
    EXPECT_EQ(Cur_Area_Flex, 1);
    EXPECT_EQ(Edit_Action, 0);
    EXPECT_EQ(Names_Of(1), (QStringList{"P1", "", "P2", "P3"}));
    EXPECT_EQ(Names_Of(0), (QStringList{"P1", "P2", "P3"}));
    EXPECT_TRUE(Save_Enabled());

    // 删除 on grid 0, answered Yes.
    Click(1, 1, 0);
    MsgBox_Test::Queue(vbYes);
    Menu(2, 0);
    EXPECT_EQ(Cur_Area_Flex, 0);
    EXPECT_EQ(Boxes(), QStringList{"确认删除当前记录行的数据！"});
    EXPECT_EQ(Names_Of(0), (QStringList{"P2", "P3"}));

    // 复制 then 粘贴 on grid 0: the row comes back above the current row.
    Menu(5, 0);
    // Only the current cell is selected after the deletion, so the block is one column wide.
    // Selecting columns 1 to 5 before the next copy takes the whole row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "STACOL=1;ENDCOL=1;ROWS=1\r\nP2\r\n");
    grid(0)->Set_Selection(1, 5);
    Menu(5, 0);
    // Column 2 is current here, yet the block starting at column 1 is accepted, because a block of
    // all five columns is inserted as a row and not written over cells.
    Click(1, 2, 0);
    Menu(6, 0);
    EXPECT_EQ(Data(0),
              (Rows{{"P2", "118", "39.5", "", ""}, {"P2", "118", "39.5", "", ""}, {"P3", "119", "39.5", "", ""}}));

    // 剪切 answered No: the block is on the clipboard, the grid unchanged.
    QGuiApplication::clipboard()->clear();
    Click(3, 1, 0);
    MsgBox_Test::Queue(vbNo);
    Menu(4, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "STACOL=1;ENDCOL=1;ROWS=1\r\nP3\r\n");
    EXPECT_EQ(Boxes(), QStringList{"确认删除当前记录行的数据！"});
    EXPECT_EQ(Names_Of(0), (QStringList{"P2", "P2", "P3"}));

    // 剪切 on the blank row alone: the copy's refusal, then the delete's.
    Click(4, 1, 0);
    // The refused copy does not stop the delete step, so two messages appear. No answer is queued
    // because the delete is refused before its question.
    Menu(4, 0);
    EXPECT_EQ(Boxes(), (QStringList{"块操作中不能是无效记录行...", "删除记录中不能是无效记录行..."}));

    // 追加 on grid 1: the editor opens in its blank row.
    Menu(0, 1);
    // Grid 1 has four data rows since the insert above, which puts its blank row at 5.
    EXPECT_EQ(grid(1)->Row(), 5);
    EXPECT_TRUE(grid(1)->Editor_Shown());
    EXPECT_EQ(Focus(), grid(1)->txtEdit());
    Key(Qt::Key_Escape);
    EXPECT_EQ(Edit_Action, 0);
}

TEST_F(GridRowsTest, ClosingThePopUpWithoutAChoiceLeavesNothingPending)
{
    Fill(Numbered(2));
    // Stands for a command left over from earlier; the right click must reset it to 0.
    Edit_Action = 3;
    Click(1, 1, 0, Qt::RightButton);
    EXPECT_EQ(Edit_Action, 0);
    Main_Window()->EDIT_MENU()->hide();
    QApplication::processEvents();
    // Focus leaves the grid and returns, which must not start any command after the menu was
    // closed without a choice.
    grid(1)->setFocus();
    grid(0)->setFocus();
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(grid()->Flex_Row_Count(), 2);

    // Every command is offered, whatever an earlier state was.
    for (int i : {0, 1, 2, 4, 5, 6})
        Main_Window()->E_MENU(i)->setEnabled(false);
    Click(1, 1, 0, Qt::RightButton);
    for (int i : {0, 1, 2, 4, 6})
        EXPECT_TRUE(Main_Window()->E_MENU(i)->isEnabled()) << i;
    Main_Window()->EDIT_MENU()->hide();
}

TEST_F(GridRowsTest, OtherCtrlKeysOnlyRefreshTheMenuAndSketch)
{
    Fill(Numbered(2));
    Click(1, 1);
    // Filling and clicking may already have requested sketches, so only the increase from here on
    // is checked.
    const int paints = paints_[0];
    Key(Qt::Key_Q, Qt::ControlModifier);  // the Ctrl key itself, then Ctrl+Q
    EXPECT_EQ(paints_[0], paints + 2);
    EXPECT_EQ(grid()->Flex_Row_Count(), 2);
    EXPECT_FALSE(grid()->Editor_Shown());
}

TEST_F(GridRowsTest, AnEditedGridReadsBackFromItsStoredText)
{
    Fill({{"1", "116.3025", "39.5810"},
          {"2", "116.3140", "39.5810"},
          {"3", "116.3140", "39.5705"},
          {"*", "850", "420", "甲", "1"}});
    // The inserted row takes 9, 116.3100 and 39.5800, with Return moving one column on each time,
    // and Escape leaves the fourth cell unchanged. The rows are then 1, 9, 2, 3, *, so the later
    // click on row 4 deletes the point named 3.
    Click(2, 1);
    Key(Qt::Key_N, Qt::ControlModifier);
    Type("9");
    Key(Qt::Key_Return);
    Type("116.3100");
    Key(Qt::Key_Return);
    Type("39.5800");
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);
    Click(4, 1);
    MsgBox_Test::Queue(vbYes);
    Key(Qt::Key_Y, Qt::ControlModifier);
    const Rows edited = {{"1", "116.3025", "39.5810", "", ""},
                         {"9", "116.3100", "39.5800", "", ""},
                         {"2", "116.3140", "39.5810", "", ""},
                         {"*", "850", "420", "甲", "1"}};
    ASSERT_EQ(Data(), edited);

    // What a save stores and a later load shows.
    const QString stored = Flex_To_Coord_Str(grid()->Model(), 0);
    // The second field, 3, matches the three point rows left, and the last row is stored without
    // its star. Loading the text into the other grid, which was never filled, shows that the star
    // and the row layout are rebuilt from the text alone.
    EXPECT_EQ(stored, "1,3,1,116.3025,39.5810,9,116.3100,39.5800,2,116.3140,39.5810,850,420,甲,1,");
    EXPECT_TRUE(grid(1)->Init_Flex(Coord_Str_To_Text(stored)));
    EXPECT_EQ(Data(1), edited);
    EXPECT_TRUE(check(1)->isChecked());
}

}  // namespace
