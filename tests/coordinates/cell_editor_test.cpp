// The cell editor of the corner-point grids and the commit of an edit: how
// the editor opens, its keys, where the text lands, the new rows at the
// blank row, the pre-filled corner and the order check.
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "coordinates/cell_editor.h"
#include "coordinates/coord_text.h"
#include "coordinates/grid_fixture.h"
#include "shell/form_state.h"
#include "window/main_window.h"

namespace {

using Rows = QList<QStringList>;

const Rows Three_Points = {{"1", "116.3025", "39.5810"}, {"2", "116.3140", "39.5810"}, {"3", "116.3140", "39.5705"}};

class CellEditorTest : public GridTest {
protected:
    Cell_Editor *editor(int i = 0) const { return grid(i)->txtEdit(); }
    bool Editor_Open(int i = 0) const { return grid(i)->Editor_Shown() && editor(i)->isVisible(); }
    QPoint Current(int i = 0) const { return QPoint(grid(i)->Col(), grid(i)->Row()); }
};

TEST_F(CellEditorTest, SetsUpLoadsAndRetitles)
{
    Area_Flex *g = grid();
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->Flex_Row_Count(), 0);
    EXPECT_EQ(g->TextMatrix(0, 0), "序号");
    EXPECT_EQ(g->TextMatrix(0, 2), "经度(起标高)");

    const QString plane =
        "4\r\n1,3800000.5,39500000,\r\n2,3800000,39501000,\r\n3,3801000,39501000,\r\n*,850,420,甲,1\r\n";
    EXPECT_TRUE(g->Init_Flex(plane));
    EXPECT_FALSE(check()->isChecked());
    EXPECT_EQ(g->TextMatrix(0, 2), "X(起标高)");
    EXPECT_EQ(g->TextMatrix(0, 3), "Y(止标高)");
    EXPECT_EQ(g->Flex_Row_Count(), 4);
    EXPECT_EQ(Data(), (Rows{{"1", "3800000.50", "39500000.00", "", ""},
                            {"2", "3800000.00", "39501000.00", "", ""},
                            {"3", "3801000.00", "39501000.00", "", ""},
                            {"*", "850", "420", "甲", "1"}}));
    EXPECT_EQ(Numbers(), (QStringList{"1", "2", "3", "4", ""}));

    // The box re-titles; the values stay as they are.
    check()->click();
    EXPECT_EQ(g->TextMatrix(0, 2), "经度(起标高)");
    EXPECT_EQ(g->TextMatrix(1, 2), "3800000.50");
    EXPECT_FALSE(Save_Enabled());

    // Set up without text keeps the mode; a malformed text says so.
    check()->setChecked(false);
    EXPECT_TRUE(g->Init_Flex(QString()));
    EXPECT_FALSE(check()->isChecked());
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_FALSE(g->Init_Flex("2\r\nno comma\r\n"));
}

TEST_F(CellEditorTest, ModelRoundTripFeedsTheStoredText)
{
    Fill(Three_Points + Rows{{"*", "850", "420", "", ""}});
    Coord_Grid &m = grid()->Model();
    EXPECT_EQ(Flex_To_Coord_Str(m, 0), "1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,,1,");
    grid()->Model_Changed();
    EXPECT_EQ(grid()->TextMatrix(4, 5), "1");  // the empty 性质 became 1 on the screen too
}

TEST_F(CellEditorTest, DoubleClickOpensOnlyEditableCells)
{
    Fill(Three_Points + Rows{{"*", "850", "420", "甲", "1"}});
    struct Case {
        int r, c;
        bool opens;
        QString text;
    };
    const QList<Case> cases = {
        {1, 1, true, "1"},  {1, 2, true, "116.3025"}, {1, 3, true, "39.5810"}, {1, 4, false, ""}, {1, 5, false, ""},
        {4, 4, true, "甲"}, {4, 5, true, "1"},        {5, 1, true, ""},        {5, 4, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("row %1 col %2").arg(c.r).arg(c.c).toStdString());
        Double_Click(c.r, c.c);
        EXPECT_EQ(Editor_Open(), c.opens);
        if (c.opens) {
            EXPECT_EQ(editor()->text(), c.text);
            EXPECT_EQ(editor()->cursorPosition(), c.text.size());
            EXPECT_EQ(Focus(), editor());
            Key(Qt::Key_Escape);
        }
        EXPECT_FALSE(Editor_Open());
    }
    EXPECT_FALSE(Save_Enabled());
}

TEST_F(CellEditorTest, TypingOpensWithTheCharacterAndEscKeepsTheCell)
{
    Fill({{"1", "12", "39"}});
    Click(1, 2);
    Type("5");
    ASSERT_TRUE(Editor_Open());
    EXPECT_EQ(editor()->text(), "5");
    EXPECT_EQ(grid()->TextMatrix(1, 2), "12");
    Type("6");
    EXPECT_EQ(editor()->text(), "56");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor_Open());
    EXPECT_EQ(Focus(), grid());
    EXPECT_EQ(grid()->TextMatrix(1, 2), "12");
    EXPECT_FALSE(Save_Enabled());

    // What does not open the editor: a space, a digit in 矿体标识 of a point
    // row, a comma (a cell cannot hold one).
    Type(" ");
    EXPECT_FALSE(Editor_Open());
    Click(1, 4);
    Type("7");
    EXPECT_FALSE(Editor_Open());
    Click(1, 1);
    Type(",");
    EXPECT_FALSE(Editor_Open());

    // "*" opens it; Enter opens it on the cell's own text.
    Type("*");
    EXPECT_EQ(editor()->text(), "*");
    Key(Qt::Key_Escape);
    Click(1, 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(editor()->text(), "12");
    Key(Qt::Key_Escape);
}

TEST_F(CellEditorTest, InputMethodCharacterOpensTheEditor)
{
    Fill({{"1", "12", "39"}});
    Click(1, 1);
    QInputMethodEvent preedit(QStringLiteral("dong"), {});
    QApplication::sendEvent(grid(), &preedit);
    EXPECT_FALSE(Editor_Open());
    Type("东北");  // the first character opens the editor, the second goes into it
    ASSERT_TRUE(Editor_Open());
    EXPECT_EQ(editor()->text(), "东北");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid()->TextMatrix(1, 1), "东北");
}

TEST_F(CellEditorTest, EditorRefusesCommasAndLineBreaks)
{
    Click(1, 1);
    Type("A");
    Type(",1");
    editor()->insert("\r\n2,");
    EXPECT_EQ(editor()->text(), "A12");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid()->TextMatrix(1, 1), "A12");
}

TEST_F(CellEditorTest, EnterInTheBlankRowWithNothingTypedChangesNothing)
{
    Fill(Three_Points);
    Click(4, 1);
    Key(Qt::Key_Return);
    ASSERT_TRUE(Editor_Open());
    Key(Qt::Key_Return);
    EXPECT_FALSE(Editor_Open());
    EXPECT_EQ(grid()->Rows(), 5);
    EXPECT_EQ(grid()->Flex_Row_Count(), 3);
    EXPECT_EQ(Current(), QPoint(1, 4));
    EXPECT_FALSE(Save_Enabled());
}

TEST_F(CellEditorTest, TypingInTheBlankRowAddsARow)
{
    Fill(Three_Points);
    Click(4, 1);
    Type("1");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid()->TextMatrix(4, 1), "1");
    EXPECT_EQ(grid()->TextMatrix(4, 0), "4");
    EXPECT_EQ(grid()->Rows(), 6);
    EXPECT_EQ(grid()->Flex_Row_Count(), 4);
    EXPECT_EQ(Numbers(), (QStringList{"1", "2", "3", "4", ""}));
    EXPECT_TRUE(Save_Enabled());
    EXPECT_EQ(Current(), QPoint(2, 4));
    EXPECT_TRUE(Editor_Open());
    EXPECT_EQ(editor()->text(), "");
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(CellEditorTest, EntryRunsCellByCellThroughPointAndEndRows)
{
    check()->setChecked(false);
    Click(1, 1);
    Type("1");
    Key(Qt::Key_Return);
    Type("3800000");
    Key(Qt::Key_Tab);
    Type("39500000");
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), QPoint(1, 2));
    Type("2");
    Key(Qt::Key_Return);
    Type("3800000");
    Key(Qt::Key_Return);
    Type("39501000");
    Key(Qt::Key_Return);
    // Rows 1 and 2 share X: row 3 already has the Y of row 2.
    EXPECT_EQ(grid()->TextMatrix(3, 3), "39501000");
    Type("3");
    Key(Qt::Key_Return);
    Type("3801000");
    Key(Qt::Key_Return);
    EXPECT_EQ(editor()->text(), "39501000");
    EXPECT_EQ(editor()->selectedText(), "39501000");  // pre-filled: the first key typed replaces it
    Key(Qt::Key_Return);
    // Rows 2 and 3 share Y: row 4 has the X of row 3; its number is to come.
    EXPECT_EQ(Current(), QPoint(1, 4));
    Type("*");
    Key(Qt::Key_Return);
    // The row became an area end: the pre-filled X is no elevation.
    EXPECT_EQ(Current(), QPoint(2, 4));
    EXPECT_EQ(editor()->text(), "");
    Type("850");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), QPoint(3, 4));
    Type("420");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), QPoint(4, 4));
    Type("A");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), QPoint(5, 4));
    Type("1");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), QPoint(1, 5));
    EXPECT_TRUE(Editor_Open());
    Key(Qt::Key_Escape);
    EXPECT_EQ(Data(), (Rows{{"1", "3800000", "39500000", "", ""},
                            {"2", "3800000", "39501000", "", ""},
                            {"3", "3801000", "39501000", "", ""},
                            {"*", "850", "420", "A", "1"}}));
    EXPECT_EQ(grid()->Flex_Row_Count(), 4);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(CellEditorTest, NextCornerIsPreFilledFromTheTwoBefore)
{
    struct Case {
        const char *name;
        Rows rows;
        QStringList row4;  // columns 1 to 3 of row 4 afterwards
        int count;
    };
    const QList<Case> cases = {
        {"last two share Y: X of the last",
         {{"1", "3800000", "39500000"}, {"2", "3800000", "39501000"}, {"3", "3801000", "39501000"}},
         {"", "3801000", ""},
         4},
        {"last two share X: Y of the last",
         {{"1", "3800000", "39500000"}, {"2", "3801000", "39500000"}, {"3", "3801000", "39502000"}},
         {"", "", "39502000"},
         4},
        {"100 and 100.0 differ", {{"1", "100", "30"}, {"2", "100.0", "31"}, {"3", "100", "32"}}, {"", "", ""}, 3},
        {"nothing shared",
         {{"1", "3800000", "39500000"}, {"2", "3801000", "39501000"}, {"3", "3802000", "39502000"}},
         {"", "", ""},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.rows, 0, false);
        Disable_Save();
        Double_Click(3, 3);
        Key(Qt::Key_Return);
        EXPECT_EQ(Current(), QPoint(1, 4));
        EXPECT_TRUE(Editor_Open());
        EXPECT_EQ(grid()->Flex_Row_Count(), c.count);
        EXPECT_EQ(grid()->Rows(), c.count + 2);
        EXPECT_EQ(grid()->To_Model().rows.value(4).mid(1, 3), c.row4);
        EXPECT_EQ(grid()->TextMatrix(4, 0), c.count == 4 ? "4" : "");
        EXPECT_EQ(Save_Enabled(), c.count == 4);
        Key(Qt::Key_Escape);
        Boxes();
    }
}

TEST_F(CellEditorTest, CornerPointNumbersBecomeWholeNumbers)
{
    struct Case {
        QString typed, stored;
    };
    const QList<Case> cases = {
        {" 08 ", "8"},
        {"*", "*"},
        {"A1", "A1"},
        {"2.5", "2"},
        {"3.5", "4"},
        {"-0.4", "0"},
        {"-7", "-7"},
        // beyond the 16-bit range: still a number, no error
        {"40000", "40000"},
        {"1234567890", "1234567890"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Fill({{"x", "116.3", "39.5"}});
        Double_Click(1, 1);
        editor()->setText(c.typed);
        Key(Qt::Key_Return);
        EXPECT_EQ(grid()->TextMatrix(1, 1), c.stored);
        Key(Qt::Key_Escape);
        // In the blank row the text is kept as typed, trimmed.
        Double_Click(2, 1);
        editor()->setText(c.typed);
        Key(Qt::Key_Return);
        EXPECT_EQ(grid()->TextMatrix(2, 1), c.typed.trimmed());
        Key(Qt::Key_Escape);
        EXPECT_TRUE(Boxes().isEmpty());
    }
}

TEST_F(CellEditorTest, ClearingACellAndRetypingTheSameText)
{
    Fill({{"1", "116.3", "39.5"}});
    Double_Click(1, 2);
    editor()->setText("116.3");
    Click(1, 3);  // commit by leaving the cell
    EXPECT_FALSE(Save_Enabled());
    Double_Click(1, 2);
    editor()->clear();
    Click(1, 3);
    EXPECT_EQ(grid()->TextMatrix(1, 2), "");
    EXPECT_TRUE(Save_Enabled());
    EXPECT_TRUE(Main_Window()->MENU_DJ(2)->isEnabled());  // 保存 follows SAVE
}

TEST_F(CellEditorTest, OrderOfTheFirstPointIsChecked)
{
    struct Case {
        QString x, y;
        bool warns;
    };
    const QList<Case> cases = {
        {"3800000", "39500000", false}, {"39500000", "3800000", true}, {"116.3", "39.5", false},
        {"35.2", "110.5", true},        {"360", "10", false},          {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.x + "|" + c.y).toStdString());
        Fill({{"1", c.x, c.y}, {"2", "1", "1"}});
        Double_Click(2, 1);
        Key(Qt::Key_Return);  // any Tab or Enter commit, whichever row
        const QList<MsgBox_Test::Box> boxes = Raw_Boxes();
        ASSERT_EQ(boxes.size(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_EQ(boxes[0].text, "请检查坐标输入顺序是否正确！");
            EXPECT_EQ(boxes[0].title, "提示");
            EXPECT_EQ(boxes[0].flags, vbInformation);
        }
        Key(Qt::Key_Escape);
        // Leaving the cell by a click commits without the check.
        Click(2, 1);
        Type("5");
        Click(2, 2);
        EXPECT_EQ(grid()->TextMatrix(2, 1), "5");
        EXPECT_TRUE(Boxes().isEmpty());
    }
}

TEST_F(CellEditorTest, LeavingACellCommitsIntoTheCellLeft)
{
    Fill(Three_Points);
    Click(2, 2);
    Type("7");
    const int paints = paints_[0];
    grid()->Set_Current(3, 3);  // code moving the cell: the flex grid's order
    EXPECT_EQ(grid()->TextMatrix(2, 2), "7");
    EXPECT_EQ(grid()->TextMatrix(3, 3), "39.5705");
    EXPECT_FALSE(Editor_Open());
    EXPECT_EQ(Current(), QPoint(3, 3));
    EXPECT_GT(paints_[0], paints);
    EXPECT_TRUE(Save_Enabled());

    // With the editor closed, moving only redraws the sketch.
    Disable_Save();
    const Rows before = Data();
    const int again = paints_[0];
    Click(1, 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), QPoint(2, 2));
    EXPECT_EQ(Data(), before);
    EXPECT_GE(paints_[0], again + 3);
    EXPECT_FALSE(Save_Enabled());
}

TEST_F(CellEditorTest, UpAndDownCommitAndMoveTheRow)
{
    Fill(Three_Points);
    struct Case {
        const char *name;
        int r, c;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPoint after;  // column, row
        bool open;
    };
    const QList<Case> cases = {
        {"Up in row 1 stays", 1, 2, Qt::Key_Up, Qt::NoModifier, {2, 1}, false},
        {"Up moves up", 3, 2, Qt::Key_Up, Qt::NoModifier, {2, 2}, false},
        {"Down moves down", 1, 3, Qt::Key_Down, Qt::NoModifier, {3, 2}, false},
        {"Down in the blank row stays", 4, 1, Qt::Key_Down, Qt::NoModifier, {1, 4}, false},
        {"Ctrl+Up in column 1 reopens there", 2, 1, Qt::Key_Up, Qt::ControlModifier, {1, 2}, true},
        {"Ctrl+Up goes left and reopens", 2, 3, Qt::Key_Up, Qt::ControlModifier, {2, 2}, true},
        {"Ctrl+Down to 矿体标识 of a point row stays closed", 2, 3, Qt::Key_Down, Qt::ControlModifier, {4, 2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.r <= 3) {
            Click(c.r, c.c);
            Type("9");
        } else {
            Double_Click(c.r, c.c);
        }
        ASSERT_TRUE(Editor_Open());
        Key(c.key, c.mods);
        if (c.r <= 3) {
            EXPECT_EQ(grid()->TextMatrix(c.r, c.c), "9");
        }
        EXPECT_EQ(Current(), c.after);
        EXPECT_EQ(Editor_Open(), c.open);
        if (c.open) {
            EXPECT_EQ(editor()->text(), grid()->TextMatrix(c.after.y(), c.after.x()));
            Key(Qt::Key_Escape);
        }
        EXPECT_EQ(grid()->Rows(), 5);
    }
}

TEST_F(CellEditorTest, CtrlDownOnAnEndRowOpensItsLabel)
{
    Fill(Three_Points + Rows{{"*", "850", "420", "甲", "1"}});
    Double_Click(4, 3);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(4, 4));
    ASSERT_TRUE(Editor_Open());
    EXPECT_EQ(editor()->text(), "甲");
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(5, 4));
    Key(Qt::Key_Down, Qt::ControlModifier);  // the last column: stays
    EXPECT_EQ(Current(), QPoint(5, 4));
    EXPECT_TRUE(Editor_Open());
    Key(Qt::Key_Escape);
}

TEST_F(CellEditorTest, ScrollingKeepsTheTypedText)
{
    Rows many;
    for (int i = 1; i <= 30; ++i)
        many << QStringList{QString::number(i), "116.3", "39.5"};
    Fill(many);
    Click(1, 2);
    Type("117");
    ASSERT_TRUE(Editor_Open());
    grid()->verticalScrollBar()->setValue(5);
    EXPECT_FALSE(Editor_Open());
    EXPECT_EQ(grid()->TextMatrix(1, 2), "117");
    EXPECT_EQ(Current(), QPoint(2, 1));
    EXPECT_EQ(Focus(), grid());
    EXPECT_TRUE(Save_Enabled());
}

TEST_F(CellEditorTest, ReadingTheGridForASaveTakesAnOpenEdit)
{
    // SAVE on the toolbar takes no focus: the cell still being typed in
    // must reach the check and the stored text all the same.
    Fill(Three_Points);
    Click(2, 2);
    Type("117");
    ASSERT_TRUE(Editor_Open());
    Disable_Save();
    const Coord_Grid &m = grid()->Model();
    EXPECT_EQ(m.TextMatrix(2, 2), "117");
    EXPECT_FALSE(Editor_Open());
    EXPECT_EQ(grid()->TextMatrix(2, 2), "117");
    EXPECT_EQ(Current(), QPoint(2, 2));
    EXPECT_TRUE(Save_Enabled());

    // Typed into the blank row, the text becomes a data row.
    Click(4, 1);
    Type("4");
    EXPECT_EQ(grid()->Model().Data_Rows(), 4);
    EXPECT_EQ(grid()->Flex_Row_Count(), 4);
    EXPECT_EQ(grid()->TextMatrix(4, 1), "4");
}

// The form's record counts a value typed into an open editor as an unsaved
// edit: asking it commits the editor, and only a changed value turns SAVE
// on (the main window's SAVE follows).
TEST_F(CellEditorTest, AnOpenEditorWithAChangedValueIsAnUnsavedEditOfTheForm)
{
    struct Case {
        const char *typed;
        bool unsaved;
    };
    for (const Case c : {Case{"116.3150", true}, Case{"116.3140", false}}) {
        SCOPED_TRACE(c.typed);
        Fill(Three_Points);
        Disable_Save();
        Double_Click(2, 2);
        editor()->setText(QString::fromLatin1(c.typed));
        ASSERT_TRUE(Editor_Open());
        ASSERT_FALSE(Shown_Form().Can_Save());
        EXPECT_EQ(Shown_Form().Has_Unsaved_Edits(), c.unsaved);
        EXPECT_FALSE(Editor_Open());
        EXPECT_EQ(grid()->TextMatrix(2, 2), QString::fromLatin1(c.typed));
        EXPECT_EQ(Save_Enabled(), c.unsaved);
    }
}

TEST_F(CellEditorTest, EditorLiesOverItsCell)
{
    Fill(Three_Points);
    Double_Click(2, 3);
    const QRect cell = grid()->visualRect(grid()->model()->index(1, 2));
    const QPoint topLeft = grid()->viewport()->mapTo(grid()->parentWidget(), cell.topLeft());
    EXPECT_EQ(editor()->parentWidget(), grid()->parentWidget());
    EXPECT_EQ(editor()->geometry().topLeft(), topLeft);
    EXPECT_NEAR(editor()->width(), cell.width(), 1);
    Key(Qt::Key_Escape);
}

TEST_F(CellEditorTest, PlaneCoordinatesAreNotCutShort)
{
    // A plane Y has eight whole digits and two decimals; its 1100-twip
    // column shows it whole, and a longer text is clipped, never replaced
    // by an ellipsis.
    Area_Flex *g = grid();
    const int textMargin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const int room = g->columnWidth(2) - 1 - 2 * textMargin;  // column 3 less its grid line
    EXPECT_GE(room, g->fontMetrics().horizontalAdvance("39501200.50"));
    EXPECT_EQ(g->textElideMode(), Qt::ElideNone);
}

}  // namespace
