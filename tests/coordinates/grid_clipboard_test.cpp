// Block copy and paste of the corner-point grids: the clipboard text, how a
// text is read, and what a paste does to the grid in both modes.
#include <QClipboard>
#include <QGuiApplication>

#include "coordinates/coord_text.h"
#include "coordinates/grid_clipboard.h"
#include "coordinates/grid_fixture.h"

namespace {

using Rows = QList<QStringList>;
using Kind = Grid_Block_Paste::Kind;

const Rows Five = {{"1", "116.3025", "39.5810"},
                   {"2", "116.3140", "39.5810"},
                   {"3", "116.3140", "39.5705"},
                   {"*", "850", "420", "甲", "1"},
                   {"A", "116.1000", ""}};

TEST(GridBlockText, HeaderAndCommaLines)
{
    const Coord_Grid grid = Coord_Grid::With_Rows(Five);
    EXPECT_EQ(Grid_Block_Text(grid, 4, 5, 1, 3), "STACOL=1;ENDCOL=3;ROWS=2\r\n*,850,420\r\nA,116.1000, \r\n");
    EXPECT_EQ(Grid_Block_Text(grid, 1, 1, 1, 5), "STACOL=1;ENDCOL=5;ROWS=1\r\n1,116.3025,39.5810, , \r\n");
}

// A cell showing what it was loaded with carries its stored field, not the
// four or two decimals it shows; a cell given another text carries that.
TEST(GridBlockText, LoadedCellsCarryTheirStoredFields)
{
    const QString stored = "1,3,1,116.302512,39.581044,2,116.3140,39.5810,3,116.3140,39.5705,850,,主,1,";
    Coord_Grid grid;
    ASSERT_TRUE(Init_Flex_Model(grid, Coord_Str_To_Text(stored), stored));
    ASSERT_EQ(grid.TextMatrix(1, 2), "116.3025");
    ASSERT_EQ(grid.TextMatrix(4, 3), "0");
    grid.Set_TextMatrix(2, 2, "116.3141");
    EXPECT_EQ(Grid_Block_Text(grid, 1, 4, 1, 3),
              "STACOL=1;ENDCOL=3;ROWS=4\r\n1,116.302512,39.581044\r\n2,116.3141,39.5810\r\n3,116.3140,39.5705\r\n"
              "*,850, \r\n");
}

TEST(GridBlockText, ReadingClipboardTexts)
{
    struct Case {
        const char *name;
        QString text;
        Kind kind;
        int start, end;
        Rows lines;
    };
    const QList<Case> cases = {
        {"blanks only", "   ", Kind::Empty, 1, 5, {}},
        {"no line end, ends with CR", "1,2,3\r", Kind::Nothing, 1, 5, {}},
        {"one line without line end", "1,2,3", Kind::Insert, 1, 5, {{"1", "2", "3"}}},
        {"spreadsheet lines", "a, 1 ,2\r\nb,3,4\r\n", Kind::Insert, 1, 5, {{"a", "1", "2"}, {"b", "3", "4"}}},
        {"LF only", "a,1\nb,2", Kind::Insert, 1, 5, {{"a", "1"}, {"b", "2"}}},
        {"insertion stops at a line without comma", "a,1\r\nnone\r\nb,2\r\n", Kind::Insert, 1, 5, {{"a", "1"}}},
        {"no comma at all", "abc\r\ndef\r\n", Kind::Insert, 1, 5, {}},
        {"single space fields come back empty",
         "STACOL=1;ENDCOL=5;ROWS=1\r\n1, ,3, , \r\n",
         Kind::Insert,
         1,
         5,
         {{"1", "", "3", "", ""}}},
        {"last field ends at its CR", "x,1,2\rjunk\n", Kind::Insert, 1, 5, {{"x", "1", "2"}}},
        {"block of columns 2 to 3",
         "STACOL=2;ENDCOL=3;ROWS=2\r\n5,6\r\n7\r\n\r\n",
         Kind::Overwrite,
         2,
         3,
         {{"5", "6"}, {"7"}, {""}}},  // an empty line empties the start column
        {"header anywhere in the first line", "x STACOL=1;ENDCOL=5;\r\n1,2\r\n", Kind::Insert, 1, 5, {{"1", "2"}}},
        {"start column 0", "STACOL=0;ENDCOL=5;ROWS=1\r\n1,2\r\n", Kind::Overwrite, 0, 5, {{"1", "2"}}},
        {"header without ; after the end column", "STACOL=1;ENDCOL=5\r\n1,2\r\n", Kind::Unreadable, 1, 5, {}},
        {"header without any ;", "STACOL=1\r\n1,2\r\n", Kind::Unreadable, 1, 5, {}},
        {"; before =", "STACOL=1;ENDCOL;=5;\r\n1,2\r\n", Kind::Unreadable, 1, 5, {}},
        {"header number beyond 16 bits", "STACOL=99999;ENDCOL=5;\r\n1,2\r\n", Kind::Unreadable, 1, 5, {}},
        {"line break inside a field", "a\rb,1\r\n", Kind::Unreadable, 1, 5, {}},
        {"line too long", QString("a,") + QString(Grid_Paste_Max_Line, 'x') + "\r\n", Kind::Unreadable, 1, 5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Grid_Block_Paste p = Parse_Grid_Block(c.text);
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind == Kind::Insert || c.kind == Kind::Overwrite) {
            EXPECT_EQ(p.startCol, c.start);
            EXPECT_EQ(p.endCol, c.end);
            EXPECT_EQ(p.lines, c.lines);
        }
    }

    QString many;
    for (int i = 0; i <= Grid_Paste_Max_Lines; ++i)
        many += "1,2\n";
    EXPECT_EQ(Parse_Grid_Block(many).kind, Kind::Unreadable);
}

class GridClipboardTest : public GridTest {
protected:
    void Put(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    QString Clip() const { return QGuiApplication::clipboard()->text(); }
};

TEST_F(GridClipboardTest, CopyThenPasteRoundTrips)
{
    Fill(Five);
    Drag_Row_Numbers(1, 4);
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->RowSel(), 4);
    EXPECT_EQ(grid()->ColSel(), 5);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clip(), "STACOL=1;ENDCOL=5;ROWS=4\r\n1,116.3025,39.5810, , \r\n2,116.3140,39.5810, , \r\n"
                      "3,116.3140,39.5705, , \r\n*,850,420,甲,1\r\n");
    EXPECT_FALSE(Save_Enabled());

    // Into the other grid, at its blank row: the rows are appended.
    Fill({{"9", "117", "40"}}, 1);
    Click(2, 1, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data(1), (Rows{{"9", "117", "40", "", ""}} + Data().mid(0, 4)));
    EXPECT_EQ(Numbers(1), (QStringList{"1", "2", "3", "4", "5", ""}));
    EXPECT_EQ(grid(1)->Flex_Row_Count(), 5);
    EXPECT_EQ(grid(1)->Row(), 2);
    EXPECT_TRUE(Save_Enabled());
    EXPECT_TRUE(grid(1)->updatesEnabled());
    EXPECT_TRUE(Boxes().isEmpty());

    // Shift+Insert pastes the same, above the current row.
    Click(1, 2, 1);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid(1)->Flex_Row_Count(), 9);
    EXPECT_EQ(Data(1).mid(0, 5), (Data().mid(0, 4) + Rows{{"9", "117", "40", "", ""}}));
}

TEST_F(GridClipboardTest, SelectionDownToTheBlankRowCopiesDataRowsOnly)
{
    Fill(Five);
    Click(4, 1);
    grid()->Set_Selection(6, 3);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Clip(), "STACOL=1;ENDCOL=3;ROWS=2\r\n*,850,420\r\nA,116.1000, \r\n");
}

TEST_F(GridClipboardTest, OverwriteFromTheCurrentRowDown)
{
    Fill(Five);
    Click(1, 2);
    grid()->Set_Selection(2, 3);
    Key(Qt::Key_C, Qt::ControlModifier);

    // At column 1 the block does not fit.
    Click(3, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Boxes(), QStringList{"光标所在位置与定义的块起始列不符..."});
    EXPECT_TRUE(grid()->updatesEnabled());
    EXPECT_EQ(Data(), Coord_Grid::With_Rows(Five).Data());

    // At column 2 of row 4: rows 4 and 5 take the block; nothing is added.
    Click(4, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Data().mid(3), (Rows{{"*", "116.3025", "39.5810", "甲", "1"}, {"A", "116.3140", "39.5810", "", ""}}));
    EXPECT_EQ(grid()->Flex_Row_Count(), 5);
    EXPECT_TRUE(Save_Enabled());

    // More lines than rows left: the paste stops at the last data row.
    Put("STACOL=2;ENDCOL=3;ROWS=3\r\n1,2\r\n3,4\r\n5,6\r\n");
    Click(5, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data().value(4), (QStringList{"A", "1", "2", "", ""}));
    EXPECT_EQ(grid()->Rows(), 7);
    EXPECT_EQ(grid()->TextMatrix(6, 2), "");

    // In the blank row an overwrite is refused.
    Click(6, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Boxes(), QStringList{"剪切板中数据不符合要求..."});
}

TEST_F(GridClipboardTest, SpreadsheetTextLandsInTheRightCells)
{
    Fill(Five);
    // Lines of another program, no header: inserted above the current row.
    Put("B1,3800000,39500000\r\nB2,3800100,39500100,x,1,extra\r\n");
    Click(2, 3);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data().mid(0, 4), (Rows{{"1", "116.3025", "39.5810", "", ""},
                                      {"B1", "3800000", "39500000", "", ""},
                                      {"B2", "3800100", "39500100", "x", "1"},
                                      {"2", "116.3140", "39.5810", "", ""}}));
    EXPECT_EQ(grid()->Flex_Row_Count(), 7);
    EXPECT_EQ(grid()->Row(), 2);
    EXPECT_EQ(grid()->Col(), 3);

    // The same values as a block of columns 2 and 3 are written over cells.
    Put("STACOL=2;ENDCOL=3;ROWS=2\r\n1,2\r\n3\r\n");
    Click(1, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data().mid(0, 2), (Rows{{"1", "1", "2", "", ""}, {"B1", "3", "39500000", "", ""}}));
}

TEST_F(GridClipboardTest, PastedRowsReplaceASelection)
{
    Fill(Five);
    Drag_Row_Numbers(2, 4);
    Put("x,1,2\r\ny,3,4\r\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Data(), (Rows{{"1", "116.3025", "39.5810", "", ""},
                            {"x", "1", "2", "", ""},
                            {"y", "3", "4", "", ""},
                            {"A", "116.1000", "", "", ""}}));
    EXPECT_EQ(Numbers(), (QStringList{"1", "2", "3", "4", ""}));
    EXPECT_EQ(grid()->Row(), 2);
    EXPECT_EQ(grid()->Col(), 1);

    // A text without commas inserts nothing, and removes nothing either.
    Disable_Save();
    Drag_Row_Numbers(1, 3);
    Put("just words\r\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid()->Flex_Row_Count(), 4);
    EXPECT_EQ(Data().value(0).value(0), "1");
    EXPECT_TRUE(Save_Enabled());  // the paste's ending still runs
}

TEST_F(GridClipboardTest, Refusals)
{
    Fill(Five);
    struct Case {
        const char *name;
        QString clip;
        QString message;
        int flags;
    };
    const QList<Case> cases = {
        {"empty clipboard", "  ", "没有定义可拷贝的块数据...", vbCritical},
        {"unreadable header", "STACOL=1;ENDCOL=5\r\n1,2\r\n", "剪切板中数据不符合要求...", vbExclamation},
        {"start column 0", "STACOL=0;ENDCOL=5;\r\n1,2\r\n", "光标所在位置与定义的块起始列不符...", vbCritical},
        {"header beyond 16 bits", "STACOL=1;ENDCOL=70000;\r\n1,2\r\n", "剪切板中数据不符合要求...", vbExclamation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.clip);
        Click(1, 1);
        Key(Qt::Key_V, Qt::ControlModifier);
        const QList<MsgBox_Test::Box> boxes = Raw_Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].title, "错误");
        EXPECT_EQ(boxes[0].flags, vbOKOnly + c.flags);
        EXPECT_EQ(Data(), Coord_Grid::With_Rows(Five).Data());
        EXPECT_TRUE(grid()->updatesEnabled());
        EXPECT_FALSE(Save_Enabled());
    }

    // A text ending in CR without any LF: no paste, no message.
    Put("1,2,3\r");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(Save_Enabled());

    // Copy of the blank row alone.
    Click(6, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Boxes(), QStringList{"块操作中不能是无效记录行..."});

    // While a cell is being edited.
    Click(1, 2);
    Type("1");
    grid()->Copy_Block();
    grid()->Paste_Block();
    EXPECT_EQ(Boxes(), (QStringList{"编辑状态不能执行拷贝操作...", "编辑状态不能执行粘贴操作..."}));
    EXPECT_EQ(Focus(), grid()->txtEdit());
}

TEST_F(GridClipboardTest, ACommaInACellSplitsOnTheWayBack)
{
    // Cells never take a comma from the editor or a paste; one set by code
    // is copied as it stands.
    Fill({{"1", "a,b", "2"}});
    Click(1, 1);
    grid()->Set_Selection(1, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clip(), "STACOL=1;ENDCOL=3;ROWS=1\r\n1,a,b,2\r\n");
}

}  // namespace
