/*
 * Tests how text is loaded into a coordinate grid: the first line announces the number of rows,
 * and each later line is a point or, with a star, the end of an area. Init_Flex_Model picks degree
 * or plane mode from the data, sets the titles to match, formats the numbers and leaves one blank
 * row at the bottom. Malformed text must come back as false. The last test sends a plane grid
 * through the stored string and back.
 */
#include <gtest/gtest.h>

#include "coordinates/coord_grid.h"
#include "coordinates/coord_text.h"
#include "support/qstring_print.h"

namespace {

TEST(CoordGridLoad, EmptyTextKeepsTheMode)
{
    for (const bool degree : {true, false}) {
        // The grid starts with a row in it, so the test also shows that loading empty text clears
        // old data.
        Coord_Grid grid = Coord_Grid::With_Rows({{"1", "2", "3"}});
        Set_Degree_Mode(grid, degree);
        ASSERT_TRUE(Init_Flex_Model(grid, ""));
        // The title row and the blank entry row remain; neither counts as a data row.
        EXPECT_EQ(grid.Rows(), 2);
        EXPECT_EQ(grid.Data_Rows(), 0);
        EXPECT_EQ(grid.degree, degree);
        EXPECT_EQ(grid.rows[0], QStringList({"序号", "拐点号", degree ? "经度(起标高)" : "X(起标高)",
                                             degree ? "纬度(止标高)" : "Y(止标高)", "矿体标识", "性质"}));
    }
}

TEST(CoordGridLoad, ModeAndNumberFormats)
{
    struct Case {
        const char *name;
        QString text;
        bool degree;
        QList<QStringList> data;
    };
    // The first point decides the mode: a Y of 1000 is enough for plane. That same value still
    // prints with four decimals, while 1000.5 in the next row gets two. Fewer lines than announced
    // are accepted and leave empty rows. Empty elevations and an empty kind in an end row load as
    // 0, whereas a point row keeps its last two cells empty.
    const QList<Case> cases = {
        {"count only: degree mode, no rows", "0\r\n", true, {}},
        {"plane point rows get two decimals",
         "2\r\n1,3500000,39500000.125,\r\n*,850,420,,1\r\n",
         false,
         {{"1", "3500000.00", "39500000.13", "", ""}, {"*", "850", "420", "", "1"}}},
        {"only Y of the first point at 1000 is plane",
         "2\r\n1,12,1000,\r\n2,12,1000.5,\r\n",
         false,
         {{"1", "12.0000", "1000.0000", "", ""}, {"2", "12.00", "1000.50", "", ""}}},
        {"degree points keep four decimals",
         "2\r\n1,116.3,39.58,\r\n*,850.5,,x,\r\n",
         true,
         {{"1", "116.3000", "39.5800", "", ""}, {"*", "850.5", "0", "x", "0"}}},
        {"end line with empty fields loads zeros",
         "4\r\n1,1,2,\r\n2,1,2,\r\n3,1,2,\r\n*,,,,\r\n",
         true,
         {{"1", "1.0000", "2.0000", "", ""},
          {"2", "1.0000", "2.0000", "", ""},
          {"3", "1.0000", "2.0000", "", ""},
          {"*", "0", "0", "", "0"}}},
        {"announced rows no line fills stay empty",
         "3\r\n1,116,39,\r\n",
         true,
         {{"1", "116.0000", "39.0000", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}}},
        {"a point line with one comma ends the loading after its number",
         "2\r\n7,116\r\n8,116,39,\r\n",
         true,
         {{"7", "", "", "", ""}, {"", "", "", "", ""}}},
        {"a blank line ends the loading",
         "2\r\n1,116,39,\r\n  \r\n2,116,39,\r\n",
         true,
         {{"1", "116.0000", "39.0000", "", ""}, {"", "", "", "", ""}}},
    };
    for (const Case &c : cases) {
        Coord_Grid grid;
        // Starting in the opposite mode proves that the load sets it. Even the text with only a
        // count switches to degree mode, unlike empty text, which keeps the mode.
        Set_Degree_Mode(grid, !c.degree);
        EXPECT_TRUE(Init_Flex_Model(grid, c.text)) << c.name;
        EXPECT_EQ(grid.degree, c.degree) << c.name;
        EXPECT_EQ(grid.TextMatrix(0, 2), c.degree ? "经度(起标高)" : "X(起标高)") << c.name;
        EXPECT_EQ(grid.Data(), c.data) << c.name;
        EXPECT_EQ(grid.rows.last(), QStringList({"", "", "", "", "", ""})) << c.name;
    }
}

TEST(CoordGridLoad, MalformedTextIsReportedNotThrown)
{
    // Too many lines are refused, although too few are accepted. A line with text but no comma is
    // an error, whereas a blank line merely ends the loading.
    const QStringList bad = {
        "1\r\n1,116,39,\r\n*,1,2,,1\r\n",  // more lines than announced
        "1\r\nno comma\r\n",               // a line without a comma
        "1\r\n*,850,420\r\n",              // an end line with two commas after the star
        "-1\r\n",                          // a negative count
    };
    for (const QString &text : bad) {
        Coord_Grid grid;
        EXPECT_FALSE(Init_Flex_Model(grid, text)) << text.toStdString();
        // Even after a refusal the grid must keep its title row and at least one row below it.
        EXPECT_GE(grid.Rows(), 2);
    }
}

TEST(CoordGridLoad, ModeSwitchOnlyRetitles)
{
    Coord_Grid grid;
    ASSERT_TRUE(Init_Flex_Model(grid, "1\r\n1,3500000,39500000,\r\n"));
    ASSERT_FALSE(grid.degree);
    // A copy taken before the switch; the plane values must stay as they are, since changing the
    // mode converts nothing.
    const auto data = grid.Data();
    Set_Degree_Mode(grid, true);
    EXPECT_EQ(grid.TextMatrix(0, 2), "经度(起标高)");
    EXPECT_EQ(grid.TextMatrix(0, 3), "纬度(止标高)");
    EXPECT_EQ(grid.Data(), data);
}

TEST(CoordGridLoad, PlaneGridRoundTrip)
{
    Coord_Grid grid = Coord_Grid::With_Rows(
        {
            {"J1", "3500000.5", "39500000.25"},
            {"J2", "3500100", "39500000"},
            {"J3", "3500100", "39500200"},
            {"*", "120", "-30", "1号矿体", "1"},
        },
        false);
    // Index 1 leaves the shared bounds untouched, so this test needs no reset of the globals.
    const QString stored = Flex_To_Coord_Str(grid, 1);
    Coord_Grid back;
    ASSERT_TRUE(Init_Flex_Model(back, Coord_Str_To_Text(stored)));
    EXPECT_FALSE(back.degree);
    // Coordinates come back padded to two decimals, 3500000.5 as 3500000.50, while elevations keep
    // their written form.
    EXPECT_EQ(back.Data(), (QList<QStringList>{
                               {"J1", "3500000.50", "39500000.25", "", ""},
                               {"J2", "3500100.00", "39500000.00", "", ""},
                               {"J3", "3500100.00", "39500200.00", "", ""},
                               {"*", "120", "-30", "1号矿体", "1"},
                           }));
    // Saving the loaded grid again stores the same values.
    EXPECT_EQ(Coord_Str_To_Text(Flex_To_Coord_Str(back, 1)),
              "4\r\nJ1,3500000.50,39500000.25,\r\nJ2,3500100.00,39500000.00,\r\nJ3,3500100.00,39500200.00,\r\n"
              "*,120,-30,1号矿体,1\r\n");
}

}  // namespace
