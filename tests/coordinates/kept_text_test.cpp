// A grid loaded from its stored text goes back as that text while its rows
// stand for what they were loaded with (Coord_Grid::Rows_As_Loaded). An
// action that leaves every row as it was is no edit; an action that changes
// a row is one, until the row is as it was again.
#include <QApplication>
#include <QClipboard>

#include <functional>

#include "coordinates/coord_text.h"
#include "coordinates/grid_fixture.h"

namespace {

// 116.302512 and 116.302499 both show as 116.3025.
const QString Stored = "1,3,1,116.302512,39.5810,2,116.3140,39.5810,3,116.302499,39.5705,850,420,主矿体,1,";

// Runs one table of user actions against both coordinate grids. Each action goes through clicks
// and keys, and the verdict comes from the grid's model afterwards.
class KeptTextTest : public GridTest {
protected:
    // Takes the model anew at each call, so the answer reflects the grid as it stands after the
    // action.
    bool As_Loaded(int i) const { return grid(i)->To_Model().Rows_As_Loaded(); }
    void Load(bool filled, int i)
    {
        // A filled grid gets the text twice: converted for display, and raw as what its rows are
        // later compared with. Stored gives four rows: three points and the closing row with 850,
        // 420, the name and 1.
        if (filled)
            grid(i)->Init_Flex(Coord_Str_To_Text(Stored), Stored);
        else
            grid(i)->Init_Flex(QString());
    }
};

TEST_F(KeptTextTest, OnlyAChangedRowIsAnEditOfTheGrid)
{
    struct Case {
        const char *name;
        bool filled;  // loaded from Stored, else empty as after an unreadable text
        std::function<void(int)> act;
        // What Rows_As_Loaded must answer once act has run.
        bool asLoaded;
    };
    const Case cases[] = {
        {"typing into the blank row", false,
         [this](int i) {
             Click(1, 1, i);
             Type("1");
             Key(Qt::Key_Return);
         },
         false},
        {"changing a cell", true,
         [this](int i) {
             Click(2, 2, i);
             Type("117");
             Key(Qt::Key_Return);
         },
         false},
        {"a cell changed and typed back as it shows", true,
         [this](int i) {
             // The cell was loaded from 116.302512 and shows 116.3025. Typing 117 makes the row
             // differ; typing 116.3025 matches what was shown, so the row counts as loaded again
             // although the digits 12 were not typed.
             Click(1, 2, i);
             Type("117");
             Key(Qt::Key_Return);
             Click(1, 2, i);
             Type("116.3025");
             Key(Qt::Key_Return);
         },
         true},
        {"inserting a row", true,
         [this](int i) {
             Click(2, 2, i);
             Key(Qt::Key_N, Qt::ControlModifier);
         },
         false},
        {"deleting a row", true,
         [this](int i) {
             Click(2, 2, i);
             // The answer is queued before the key, because the key press itself brings up the
             // question.
             MsgBox_Test::Queue(vbYes);
             Key(Qt::Key_Y, Qt::ControlModifier);
         },
         false},
        {"pasting rows into the empty grid", false,
         [this](int i) {
             QApplication::clipboard()->setText("STACOL=1;ENDCOL=5;ROWS=1\r\n1,116.3025,39.5810, , \r\n");
             Click(1, 1, i);
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         false},
        {"a field pasted that shows the same but differs from the stored one", true,
         [this](int i) {
             // The header limits the paste to column 2 of one row. Unlike the same text typed, a
             // pasted 116.3025 replaces the stored 116.302512 and so is an edit.
             QApplication::clipboard()->setText("STACOL=2;ENDCOL=2;ROWS=1\r\n116.3025\r\n");
             Click(1, 2, i);
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         false},
        {"moving about and switching the mode", true,
         [this](int i) {
             Click(3, 3, i);
             Key(Qt::Key_Up);
             // One click leaves the mode switched, and the rows still count as loaded: the mode is
             // no part of the comparison.
             check(i)->click();
         },
         true},
        {"the mode switched twice", false,
         [this](int i) {
             check(i)->click();
             check(i)->click();
         },
         true},
        {"typing then Esc", true,
         [this](int i) {
             Click(2, 2, i);
             Type("9");
             Key(Qt::Key_Escape);
         },
         true},
        {"deleting answered No", true,
         [this](int i) {
             Click(2, 2, i);
             MsgBox_Test::Queue(vbNo);
             Key(Qt::Key_Y, Qt::ControlModifier);
         },
         true},
        {"a row typed and deleted again", true,
         [this](int i) {
             // Row 5 is the blank row below the four loaded ones. Deleting it after typing leaves
             // just the loaded rows.
             Click(5, 1, i);
             Type("9");
             Key(Qt::Key_Return);
             Key(Qt::Key_Escape);
             Click(5, 1, i);
             MsgBox_Test::Queue(vbYes);
             Key(Qt::Key_Y, Qt::ControlModifier);
         },
         true},
        {"a paste that inserts nothing", false,
         [this](int i) {
             // Tab-separated text without the STACOL header puts no row into the grid.
             QApplication::clipboard()->setText("1\t116.3025\t39.5810\r\n");
             Click(1, 1, i);
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         true},
        {"rows copied and pasted back onto themselves", true,
         [this](int i) {
             Click(1, 1, i);
             // Selects all four loaded rows. Rows 1 and 3 both show 116.3025 but stand for
             // 116.302512 and 116.302499, so the round trip must not reduce them to what they
             // show.
             Drag_Row_Numbers(1, 4, i);
             Key(Qt::Key_C, Qt::ControlModifier);
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         true},
    };
    for (const Case &c : cases)
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::string(c.name) + ", grid " + std::to_string(i));
            // Both grids are reloaded for every run, so nothing carries over from the case before
            // and the other grid has a known state to keep.
            for (int g = 0; g < 2; ++g)
                Load(c.filled, g);
            // Without this, a grid that never counted as loaded would pass every case expecting
            // false.
            ASSERT_TRUE(As_Loaded(i));
            c.act(i);
            EXPECT_EQ(As_Loaded(i), c.asLoaded);
            // The action on one grid must not mark the other as edited.
            EXPECT_TRUE(As_Loaded(1 - i));
            Boxes();
        }
}

}  // namespace
