/*
 * Tests the stored form of a coordinate grid in both directions. Flex_To_Coord_Str writes the
 * areas as one comma-separated string and, for index 0, also sets the global KQ_Bounds;
 * Coord_Str_To_Text turns that string into the line text that Init_Flex_Model loads. Since the
 * bounds are shared state, the fixture resets them around each test. Further cases cover strings
 * the reader refuses and the characters a cell must not contain.
 */
#include <gtest/gtest.h>

#include "coordinates/coord_globals.h"
#include "coordinates/coord_grid.h"
#include "coordinates/coord_text.h"
#include "support/qstring_print.h"

namespace {

// Two areas in degree mode; 性质 of the first area-end row left empty.
Coord_Grid Two_Area_Grid()
{
    // Each call builds a new grid, which matters because saving writes into it. The second area
    // lies inside the first, so the first alone determines the expected bounds.
    return Coord_Grid::With_Rows({
        {"1", "116.3025", "39.5810"},
        {"2", "116.3140", "39.5810"},
        {"3", "116.3140", "39.5705"},
        {"4", "116.3025", "39.5705"},
        {"*", "850", "420", "主矿体", ""},
        {"5", "116.3050", "39.5750"},
        {"6", "116.3110", "39.5750"},
        {"7", "116.3110", "39.5730"},
        {"*", "800", "600", "", "-1"},
    });
}

// The string starts with the number of areas. Each area then gives its point count, three fields
// per point and four end fields, and every field ends with a comma. The kind after 主矿体 is 1
// although the grid cell is empty.
const QString Two_Area_Str =
    QStringLiteral("2,4,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,4,116.3025,39.5705,"
                   "850,420,主矿体,1,3,5,116.3050,39.5750,6,116.3110,39.5750,7,116.3110,39.5730,800,600,,-1,");

// The 9 counts lines, not points: 4 points and an end line, then 3 points and an end line. Point
// lines end with a comma, end lines do not.
const QString Two_Area_Text = QStringLiteral("9\r\n"
                                             "1,116.3025,39.5810,\r\n"
                                             "2,116.3140,39.5810,\r\n"
                                             "3,116.3140,39.5705,\r\n"
                                             "4,116.3025,39.5705,\r\n"
                                             "*,850,420,主矿体,1\r\n"
                                             "5,116.3050,39.5750,\r\n"
                                             "6,116.3110,39.5750,\r\n"
                                             "7,116.3110,39.5730,\r\n"
                                             "*,800,600,,-1\r\n");

class StoredText : public ::testing::Test {
protected:
    // Reset before and after, so bounds left by another test cannot leak in and none are left
    // behind.
    void SetUp() override { Reset_Coordinates_Globals(); }
    void TearDown() override { Reset_Coordinates_Globals(); }
};

TEST_F(StoredText, WorkedExampleWritesReadsAndLoadsBack)
{
    Coord_Grid grid = Two_Area_Grid();
    EXPECT_EQ(Flex_To_Coord_Str(grid, 0), Two_Area_Str);
    EXPECT_EQ(grid.TextMatrix(5, 5), "1") << "the empty 性质 shows 1 after the save";
    // In degree mode the bounds are the cell values as written: 116.3025 stays 116.3025 and is not
    // turned into about 116.5069.
    EXPECT_EQ(KQ_Bounds, (Coord_Bounds{116.3025, 116.3140, 39.5705, 39.5810}));

    const QString text = Coord_Str_To_Text(Two_Area_Str);
    EXPECT_EQ(text, Two_Area_Text);

    Coord_Grid loaded;
    loaded.degree = false;  // loading must detect degree mode itself
    ASSERT_TRUE(Init_Flex_Model(loaded, text));
    EXPECT_EQ(loaded.Rows(), 11);
    EXPECT_TRUE(loaded.degree);
    EXPECT_EQ(loaded.TextMatrix(0, 2), "经度(起标高)");
    // This matches only because the save above has already put 1 into the empty kind cell of the
    // source grid.
    EXPECT_EQ(loaded.Data(), grid.Data());
    EXPECT_EQ(loaded.TextMatrix(9, 0), "9");
    EXPECT_EQ(QStringList(loaded.rows.last()), QStringList({"", "", "", "", "", ""})) << "blank entry row";
}

TEST_F(StoredText, GridWithoutPointRowsResetsBounds)
{
    // A registration whose mining-right grid is empty must not be saved with
    // the bounds of the registration converted before it.
    Coord_Grid filled = Two_Area_Grid();
    Flex_To_Coord_Str(filled, 0);
    // Makes sure there are bounds to clear; without this the checks below could pass on values
    // that were never set.
    ASSERT_NE(KQ_Bounds, Coord_Bounds{});

    Coord_Grid empty;
    EXPECT_EQ(Flex_To_Coord_Str(empty, 0), "");
    EXPECT_EQ(KQ_Bounds, Coord_Bounds{});

    // Sets the bounds again, since the empty grid has just cleared them. A grid with an end row
    // but no points must clear them as well.
    Flex_To_Coord_Str(filled, 0);
    Coord_Grid onlyEnd = Coord_Grid::With_Rows({{"*", "1", "2", "", "1"}});
    Flex_To_Coord_Str(onlyEnd, 0);
    EXPECT_EQ(KQ_Bounds, Coord_Bounds{});
}

TEST_F(StoredText, ResidualGridLeavesBoundsAlone)
{
    Coord_Grid grid0 = Two_Area_Grid();
    Flex_To_Coord_Str(grid0, 0);
    const Coord_Bounds before = KQ_Bounds;
    // These points lie far outside the bounds of the first grid, so if index 1 touched KQ_Bounds
    // at all, the comparison would show it.
    Coord_Grid grid1 =
        Coord_Grid::With_Rows({{"1", "100", "30"}, {"2", "101", "30"}, {"3", "101", "31"}, {"*", "1", "2", "", "1"}});
    Flex_To_Coord_Str(grid1, 1);
    EXPECT_EQ(KQ_Bounds, before);
    Coord_Grid empty;
    Flex_To_Coord_Str(empty, 1);
    EXPECT_EQ(KQ_Bounds, before);
}

TEST_F(StoredText, PlaneBoundsAreConvertedToDegrees)
{
    // The leading two digits of Y are the zone and the rest is the easting, with 500000 on the
    // central meridian. So 39500000 lies exactly on 117 degrees, while 38420000 is 80 km west of
    // 114, near 113.157. The extremes come from different points, so each has to be converted
    // before minimum and maximum are taken.
    Coord_Grid grid = Coord_Grid::With_Rows(
        {
            {"1", "4000000", "39500000"},
            {"2", "3500000", "38420000"},
            {"3", "3500000", "39500000"},
            {"*", "100", "0", "", "1"},
        },
        false);
    Flex_To_Coord_Str(grid, 0);
    EXPECT_NEAR(KQ_Bounds.lon_min, 113.15687167, 5e-9);
    EXPECT_NEAR(KQ_Bounds.lon_max, 117.0, 5e-9);
    EXPECT_NEAR(KQ_Bounds.lat_min, 31.61921115, 5e-9);
    EXPECT_NEAR(KQ_Bounds.lat_max, 36.12965411, 5e-9);
}

TEST_F(StoredText, WriterEdges)
{
    struct Case {
        const char *name;
        QList<QStringList> rows;
        QString stored;
        QString readBack;
    };
    // Blanks around a cell are trimmed before it is stored or compared with the star. In the
    // second case the end row is missing, so the comma after 40 is followed by four empty fields,
    // which read back as an end line with nothing filled in.
    const QList<Case> cases = {
        {"star with blanks closes the last area",
         {{"1", "116", "39"}, {" 2 ", " 117 ", "39"}, {"3", "117", "40"}, {" * ", "1", "2", " a ", "-1"}},
         "1,3,1,116,39,2,117,39,3,117,40,1,2,a,-1,",
         "4\r\n1,116,39,\r\n2,117,39,\r\n3,117,40,\r\n*,1,2,a,-1\r\n"},
        {"last area without its end row gets four empty end fields",
         {{"1", "116", "39"}, {"2", "117", "39"}, {"3", "117", "40"}},
         "1,3,1,116,39,2,117,39,3,117,40,,,,,",
         "4\r\n1,116,39,\r\n2,117,39,\r\n3,117,40,\r\n*,,,,\r\n"},
    };
    for (const Case &c : cases) {
        Coord_Grid grid = Coord_Grid::With_Rows(c.rows);
        EXPECT_EQ(Flex_To_Coord_Str(grid, 1), c.stored) << c.name;
        // Reads the expected string rather than the writer's output, so a fault in the writer does
        // not hide or cause one in the reader.
        EXPECT_EQ(Coord_Str_To_Text(c.stored), c.readBack) << c.name;
    }
}

TEST_F(StoredText, ReaderRefusalsAndTolerances)
{
    struct Case {
        const char *name;
        QString stored;
        QString text;
    };
    // A refusal gives an empty text, the same as empty input, and drops areas already read, as in
    // the case with zero points in the second area. The point count drives the reading: 1.5
    // becomes 2, so six fields are points and the next four the end row. The area count is not
    // checked against the data. Leading blanks go, but trailing ones stay, as in "a ", except in
    // the last end field.
    const QList<Case> cases = {
        {"empty", "", ""},
        {"no comma", "3", ""},
        {"only the area count", "0,", "0\r\n"},
        {"area of zero points", "1,0,850,420,,1,", ""},
        {"point count not a number", "1,x,1,2,3,850,420,,1,", ""},
        {"zero points in the second area", "2,1,1,2,3,4,5,6,7,0,1,2,3,4,", ""},
        {"point field without comma", "1,3,1,2,3,4,5,6,7,8", ""},
        {"first end field missing", "1,1,1,2,3", ""},
        {"third end field without comma", "1,1,1,2,3,850,420,x", ""},
        {"last field without comma is read", "1,1,1,2,3,850,420,x,-1", "2\r\n1,2,3,\r\n*,850,420,x,-1\r\n"},
        {"line breaks anywhere are ignored", "1,1,\r\n1,2,3,85\r\n0,420,x,-1,\n", "2\r\n1,2,3,\r\n*,850,420,x,-1\r\n"},
        {"wrong area count changes nothing", "5,1,1,2,3,850,420,x,-1,", "2\r\n1,2,3,\r\n*,850,420,x,-1\r\n"},
        {"blanks around fields are dropped", "1, 1 , a , 2 , 3 ,850,420, x , 1 ,",
         "2\r\na ,2 ,3 ,\r\n*,850,420,x ,1\r\n"},
        {"point count rounds halves to even", "1,1.5,1,2,3,4,5,6,7,8,9,10,", "3\r\n1,2,3,\r\n4,5,6,\r\n*,7,8,9,10\r\n"},
        {"trailing text without comma is ignored", "1,1,1,2,3,850,420,x,-1,junk", "2\r\n1,2,3,\r\n*,850,420,x,-1\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Coord_Str_To_Text(c.stored), c.text) << c.name;
}

TEST_F(StoredText, CellsRefuseCharactersThatBreakTheStoredText)
{
    struct Case {
        QString text;
        bool allowed;
        QString clean;
    };
    // Commas separate fields and line breaks separate lines in the stored forms, so either one in
    // a cell would shift what follows it. Cleaning removes them and puts nothing in their place:
    // "A,B" becomes "AB".
    const QList<Case> cases = {
        {"主矿体", true, "主矿体"},
        {"116.3025", true, "116.3025"},
        {"A，B", true, "A，B"},  // full-width comma is harmless
        {"", true, ""},
        {"A,B", false, "AB"},
        {"A\r\nB", false, "AB"},
        {"A\nB", false, "AB"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Coord_Cell_Text_Allowed(c.text), c.allowed) << c.text.toStdString();
        EXPECT_EQ(Coord_Cell_Text_Clean(c.text), c.clean);
    }
    EXPECT_FALSE(Coord_Cell_Char_Allowed(QLatin1Char(',')));
    // 0x4e3b is 主, the first character of the label used above.
    EXPECT_TRUE(Coord_Cell_Char_Allowed(QChar(0x4e3b)));

    // A label that passes the refusal round-trips.
    Coord_Grid grid = Coord_Grid::With_Rows(
        {{"1", "116", "39"}, {"2", "117", "39"}, {"3", "117", "40"}, {"*", "1", "2", "北;南 矿体", "1"}});
    Coord_Grid back;
    ASSERT_TRUE(Init_Flex_Model(back, Coord_Str_To_Text(Flex_To_Coord_Str(grid, 1))));
    // Semicolon and inner blank must survive, as neither is a separator here.
    EXPECT_EQ(back.TextMatrix(4, 4), "北;南 矿体");
}

}  // namespace
