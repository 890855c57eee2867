// A stored text kept because it could not be read (the grid showed empty)
// is saved back only while its grid is untouched: every edit of a grid
// forgets the kept text of that grid, and only of that grid.
#include <QApplication>
#include <QClipboard>

#include <functional>

#include "coordinates/grid_fixture.h"
#include "records/record_globals.h"

namespace {

class KeptTextTest : public GridTest {
protected:
    void TearDown() override
    {
        Coord_Kept = {};
        GridTest::TearDown();
    }
};

TEST_F(KeptTextTest, AnEditForgetsTheKeptTextOfItsOwnGridOnly)
{
    const QList<QStringList> three = {{"1", "116.3025", "39.5810"}, {"2", "116.3140", "39.5810"},
                                      {"3", "116.3140", "39.5705"}};
    struct Case {
        const char *name;
        bool filled;  // the grid holds three points, else it is empty as after an unreadable text
        std::function<void(int)> act;
        bool forgets;
    };
    const Case cases[] = {
        {"typing into the blank row of the empty grid", false,
         [this](int i) {
             Click(1, 1, i);
             Type("1");
             Key(Qt::Key_Return);
         },
         true},
        {"changing a cell", true,
         [this](int i) {
             Click(2, 2, i);
             Type("117");
             Key(Qt::Key_Return);
         },
         true},
        {"inserting a row", true,
         [this](int i) {
             Click(2, 2, i);
             Key(Qt::Key_N, Qt::ControlModifier);
         },
         true},
        {"deleting a row", true,
         [this](int i) {
             Click(2, 2, i);
             MsgBox_Test::Queue(vbYes);
             Key(Qt::Key_Y, Qt::ControlModifier);
         },
         true},
        {"pasting rows into the empty grid", false,
         [this](int i) {
             QApplication::clipboard()->setText("STACOL=1;ENDCOL=5;ROWS=1\r\n1,116.3025,39.5810, , \r\n");
             Click(1, 1, i);
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         true},
        {"moving about and switching the mode", true,
         [this](int i) {
             Click(3, 3, i);
             Key(Qt::Key_Up);
             check(i)->click();
         },
         false},
        {"typing then Esc", true,
         [this](int i) {
             Click(2, 2, i);
             Type("9");
             Key(Qt::Key_Escape);
         },
         false},
        {"deleting answered No", true,
         [this](int i) {
             Click(2, 2, i);
             MsgBox_Test::Queue(vbNo);
             Key(Qt::Key_Y, Qt::ControlModifier);
         },
         false},
    };
    for (const Case &c : cases)
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::string(c.name) + ", grid " + std::to_string(i));
            for (int g = 0; g < 2; ++g)
                Fill(c.filled ? three : QList<QStringList>{}, g);
            Coord_Kept.text[0] = "1,3,1,116.3025,39.5810,甲,乙,";
            Coord_Kept.text[1] = "1,3,A,116.3025,39.5810,丙,丁,";
            const QString other = Coord_Kept.text[1 - i];
            c.act(i);
            EXPECT_EQ(Coord_Kept.text[i].isEmpty(), c.forgets);
            EXPECT_EQ(Coord_Kept.text[1 - i], other);
            Boxes();
        }
}

} // namespace
