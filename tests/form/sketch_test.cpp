// The mining-area sketch: the degree reader, reading the grids into areas,
// the frame and the fitting; drawing on the page (pixels), on the recording
// printer (positions) and into a PDF; the option menu on the form window.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <gtest/gtest.h>

#include "common/numbers.h"
#include "coordinates/area_flex.h"
#include "coordinates/coord_grid.h"
#include "form/control_desc.h"
#include "form/form_dj.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/sketch_areas.h"
#include "form/sketch_draw.h"
#include "form/sketch_options.h"
#include "platform/msgbox.h"
#include "platform/paint_surfaces.h"
#include "platform/recording_surface.h"
#include "services/globals.h"
#include "support/fixtures.h"
#include "support/qstring_print.h"
#include "window/main_window.h"

namespace {

// Grid rows as cells of columns 1 to 5: 拐点号, X/经度, Y/纬度, 矿体标识, 性质.
QStringList P(const QString &no, const QString &x, const QString &y) { return {no, x, y, QString(), QString()}; }
// An end row puts the two elevations in the columns where a point row holds X and Y. With End("0",
// "100", ...) those columns read 0 and 100, so a reader has to recognise the row as an end row
// before it tries them as a coordinate pair.
QStringList End(const QString &top, const QString &bottom, const QString &label, const QString &kind)
{
    return {QStringLiteral("*"), top, bottom, label, kind};
}
// The flag defaults to degrees, and the reading tests leave it so even for plane rows. Their
// expected results still contain converted plane corners, so the reader goes by the values in the
// rows and not by this flag.
Coord_Grid Grid(const QList<QStringList> &rows, bool degree = true) { return Coord_Grid::With_Rows(rows, degree); }

// The worked example: 116°–116°06′ by 40°–40°03′, closed by an end row.
QList<QStringList> Example_Rows(const QString &label = QString())
{
    // In decimal degrees 116.0600 is 116 + 6/60 = 116.1 and 40.0300 is 40.05. In the
    // ten-thousandths the areas are stored in, the rectangle runs from 1160000 to 1161000 and from
    // 400000 to 400500, numbers that return in the fitting and drawing tests.
    return {P("1", "116.0000", "40.0000"), P("2", "116.0600", "40.0000"), P("3", "116.0600", "40.0300"),
            P("4", "116.0000", "40.0300"), End("0", "100", label, "1")};
}

// The residual-reserves area of the two-area registration: 116°03′–116°09′
// by 40°01′–40°04′, overlapping the right half of the example.
QList<QStringList> Reserve_Rows(const QString &label = QString())
{
    // Stored as ten-thousandths of a degree the corners are 1160500 and 1161500 by 400167 and
    // 400667, since 1′ is 0.016667° and 4′ is 0.066667°. The part shared with the example is
    // 1160500 to 1161000 by 400167 to 400500.
    return {P("a", "116.0300", "40.0100"), P("b", "116.0900", "40.0100"), P("c", "116.0900", "40.0400"),
            P("d", "116.0300", "40.0400"), End("0", "100", label, "1")};
}

// A plane corner in zone 39 and its longitude and latitude.
const QString Plane_X = QStringLiteral("4428000.00");
// The leading 39 is the zone, whose central meridian in the three-degree system is 39 × 3 = 117°.
// The remaining 512345, less the false easting of 500000, puts the corner 12345 m east of that
// meridian.
const QString Plane_Y = QStringLiteral("39512345.00");
// Expected values come from the same conversion the program has, so the tests that use this corner
// check how the reader applies the conversion, not the accuracy of the conversion itself.
Lon_Lat Plane_Corner() { return GK_To_LonLat(Plane_X.toDouble(), Plane_Y.toDouble()); }
// Ten decimals keep offsets as small as 0.000005 degree intact in the text; with four or five
// decimals the two closing-distance cases would no longer differ as their names say.
QString Deg(double v) { return QString::number(v, 'f', 10); }

}  // namespace

// --- Reading ------------------------------------------------------------------

TEST(SketchDegrees, FixedPositionsOfDddMmSs)
{
    // The text is read by position: two digits of minutes after the point, then two of seconds, a
    // missing digit counting as 0. So 116.3020 is 116 + 30/60 + 20/3600, 5.0730 is 5 + 7/60 +
    // 30/3600 = 5.125, and 116.302045 is cut to 116.3020 first.
    const struct {
        const char *text;
        double degrees;
    } cases[] = {
        {"116.3020", 116.505555555556},
        {"39.5", 39.833333333333},  // 39°50′, not 39.5°
        {"5.0730", 5.125},
        {"116.305", 116.513888888889},  // 116°30′50″
        {"116", 116},
        {"116.302045", 116.505555555556},  // beyond the eighth character: ignored
        {"40.03", 40.05},
        {"0.0000", 0},
    };
    // EXPECT_DOUBLE_EQ allows only four units in the last place, about 6e-14 near 116. The
    // expected values stop at twelve decimals, so they match only when the reader rounds its
    // result to twelve decimals too.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Fixed_DMS_To_Degree(QString::fromUtf8(c.text)), c.degrees) << c.text;

    // Passed as a named string so that a change made through the parameter would show. Filling
    // 39.5 up with zeros or cutting a long text has to happen on a copy, as the caller's text is
    // the content of a grid cell.
    QString text = QStringLiteral("39.5");
    Fixed_DMS_To_Degree(text);
    EXPECT_EQ(text, "39.5");
}

// One row that cannot be read empties the result for the whole grid, including areas that were
// already finished before it. Each case must also be silent, because these are states a grid
// passes through while someone is typing.
TEST(SketchReading, GridsThatYieldNothing)
{
    const Lon_Lat corner = Plane_Corner();
    // A complete area placed in front of the faulty rows in some cases. Alone it would give one
    // area, so an empty result there shows that the later fault discards it as well.
    QList<QStringList> rect = Example_Rows();
    // The limits are tested one second beyond the edge: 55.0001 is 55°00′01″ and 140.0001 is
    // 140°00′01″. In the grid whose first row is plane, 69.9999 is taken as decimal degrees
    // instead, just under the lower limit of 70.
    const struct {
        const char *name;
        QList<QStringList> rows;
    } cases[] = {
        {"only the title row and the blank row", {}},
        {"first row mixes plane and degrees",
         {P("1", "3822000.5", "39.5"), P("2", "3822000.5", "39512345.67"), P("3", "3822100.5", "39512345.67")}},
        {"first row holds 360", {P("1", "360", "39.5"), P("2", "116.1", "39.5"), P("3", "116.1", "39.6")}},
        {"first row's latitude still empty", {P("1", "116.3020", "")}},
        {"first row not a number", {P("1", "116.30x", "39.5530"), P("2", "116.1", "39.5"), P("3", "116.1", "39.6")}},
        {"end row after two points",
         rect + QList<QStringList>{P("5", "116.1", "40.1"), P("6", "116.2", "40.1"), End("0", "100", "B", "1")}},
        {"second area's end row without elevations",
         rect
             + QList<QStringList>{P("5", "116.1", "40.1"), P("6", "116.2", "40.1"), P("7", "116.2", "40.2"),
                                  End("", "100", "B", "1")}},
        // Without "*" in column 1, only 性质 "0", "-1" or "1" ends an area.
        {"性质 +1 without \"*\" is a point row",
         {P("1", "116.0000", "40.0000"),
          P("2", "116.0600", "40.0000"),
          P("3", "116.0600", "40.0300"),
          {"4", "0", "100", "", "+1"}}},
        {"性质 1.0 without \"*\" is a point row",
         {P("1", "116.0000", "40.0000"),
          P("2", "116.0600", "40.0000"),
          P("3", "116.0600", "40.0300"),
          {"4", "0", "100", "", "1.0"}}},
        {"an end row being typed: \"*\" and 起标高, 止标高 still empty",
         {P("1", Plane_X, Plane_Y), P("2", "4428000.00", "39513345.00"), P("3", "4429000.00", "39513345.00"),
          End("700", "", "", "")}},
        {"a point that is not a number",
         {P("1", "116.0000", "40.0000"), P("2", "116.06a0", "40.0000"), P("3", "116.0600", "40.0300"),
          End("0", "100", "", "1")}},
        {"latitude 0",
         {P("1", "116.0000", "0.0000"), P("2", "116.0600", "40.0000"), P("3", "116.0600", "40.0300"),
          End("0", "100", "", "1")}},
        {"latitude above 55",
         {P("1", "116.0000", "55.0001"), P("2", "116.0600", "40.0000"), P("3", "116.0600", "40.0300"),
          End("0", "100", "", "1")}},
        {"longitude 69.9999 as decimal degrees in a plane grid",
         {P("1", Plane_X, Plane_Y), P("2", "69.9999", Deg(corner.lat)), P("3", Deg(corner.lon), "40.5"),
          End("0", "100", "", "1")}},
        {"longitude 140.0001",
         {P("1", "140.0001", "40.0000"), P("2", "116.0600", "40.0000"), P("3", "116.0600", "40.0300"),
          End("0", "100", "", "1")}},
        {"two points after the last end row",
         rect + QList<QStringList>{P("5", "116.1", "40.1"), P("6", "116.2", "40.1")}},
        {"an open area of two points only", {P("1", "116.0000", "40.0000"), P("2", "116.0600", "40.0000")}},
    };
    for (const auto &c : cases) {
        QStringList messages;
        // The callback collects what the reader would report, so the test needs no message box.
        // The case name is printed on failure because the loop gives every case the same source
        // line.
        EXPECT_TRUE(Read_Sketch_Grid(Grid(c.rows), 0, [&](const QString &m) { messages << m; }).isEmpty()) << c.name;
        EXPECT_TRUE(messages.isEmpty()) << c.name;
    }
}

// The first row makes this a plane grid, and 5000000.00 has no zone number in front. Unlike the
// unfinished rows above, this is reported, exactly once, and the grid yields no area although its
// other two points can be converted.
TEST(SketchReading, PlanePointInNoZoneIsReportedAndYieldsNothing)
{
    QStringList messages;
    const Coord_Grid grid = Grid({P("1", Plane_X, Plane_Y), P("2", "4428000.00", "5000000.00"),
                                  P("3", "4429000.00", Plane_Y), End("0", "100", "", "1")});
    EXPECT_TRUE(Read_Sketch_Grid(grid, 0, [&](const QString &m) { messages << m; }).isEmpty());
    ASSERT_EQ(messages.size(), 1);
    // Only the start of the text is compared; the rest names the point, X and Y joined by "|", as
    // the typing test at the end spells out.
    EXPECT_TRUE(messages[0].startsWith("错误坐标系统:")) << messages[0].toStdString();
}

TEST(SketchReading, GridsThatYieldAreas)
{
    const Lon_Lat c = Plane_Corner();
    // The reader stores whole ten-thousandths of a degree, halves rounded to even. Rounding the
    // expected corner the same way keeps the comparison exact.
    const qint32 cLon = qint32(Round_Even(c.lon * 10000)), cLat = qint32(Round_Even(c.lat * 10000));
    struct Expect {
        Sketch_Kind kind;
        QString label;
        // Counts the stored points, including a closing copy of the first corner. Four typed
        // corners give 5 and three give 4, while four rows whose last repeats the first stay at 4.
        int points;
    };
    // The order matters: the plane check at the end of this test takes its rows from cases[9], the
    // ring closed by repeating its first corner. A case inserted before that one shifts the index.
    const struct {
        const char *name;
        QList<QStringList> rows;
        QList<Expect> areas;
    } cases[] = {
        {"the worked example", Example_Rows("KQ"), {{Sketch_Kind::Main, "KQ", 5}}},
        {"性质 -1 with blanks around it is a hollow area",
         Example_Rows("主")
             + QList<QStringList>{P("5", "116.0100", "40.0100"), P("6", "116.0200", "40.0100"),
                                  P("7", "116.0200", "40.0200"), End("0", "100", " 空 ", " -1 ")},
         {{Sketch_Kind::Main, "主", 5}, {Sketch_Kind::Hollow, "空", 4}}},
        {"性质 0 is a main area",
         {P("1", "116.0000", "40.0000"), P("2", "116.0600", "40.0000"), P("3", "116.0600", "40.0300"),
          End("0", "100", "", "0")},
         {{Sketch_Kind::Main, "", 4}}},
        // "*" in column 1 ends the area whatever its 性质 holds yet.
        {"\"*\" with an empty 性质 ends a main area",
         {P("1", "116.0000", "40.0000"), P("2", "116.0600", "40.0000"), P("3", "116.0600", "40.0300"),
          End("0", "100", "", "")},
         {{Sketch_Kind::Main, "", 4}}},
        {"\"*\" with 性质 +1 ends a main area",
         {P("1", "116.0000", "40.0000"), P("2", "116.0600", "40.0000"), P("3", "116.0600", "40.0300"),
          End("0", "100", "B", "+1")},
         {{Sketch_Kind::Main, "B", 4}}},
        {"\" * \" with 性质 -1 ends a hollow area",
         {P("1", "116.0000", "40.0000"),
          P("2", "116.0600", "40.0000"),
          P("3", "116.0600", "40.0300"),
          {" * ", "0", "100", "", "-1"}},
         {{Sketch_Kind::Hollow, "", 4}}},
        {"a plane grid's end row whose elevations are no point in any zone",
         {P("1", Plane_X, Plane_Y), P("2", "4428000.00", "39513345.00"), P("3", "4429000.00", "39513345.00"),
          End("700", "450", "", "")},
         {{Sketch_Kind::Main, "", 4}}},
        {"three points after the last end row close a main area without label",
         Example_Rows("KQ")
             + QList<QStringList>{P("5", "116.1", "40.1"), P("6", "116.2", "40.1"), P("7", "116.2", "40.2")},
         {{Sketch_Kind::Main, "KQ", 5}, {Sketch_Kind::Main, "", 4}}},
        {"bounds 70, 140 and 55 are accepted",
         {P("1", "70.0000", "55.0000"), P("2", "140.0000", "55.0000"), P("3", "140.0000", "10.0000"),
          End("0", "100", "", "1")},
         {{Sketch_Kind::Main, "", 4}}},
        {"a plane ring closed by repeating its first corner gets no closing point",
         {P("1", Plane_X, Plane_Y), P("2", "4428000.00", "39513345.00"), P("3", "4429000.00", "39513345.00"),
          P("4", Plane_X, Plane_Y), End("0", "100", "", "1")},
         {{Sketch_Kind::Main, "", 4}}},
        {"a last point 0.000005 degree away counts as closed",
         {P("1", Plane_X, Plane_Y), P("2", "117.3", "40.1"), P("3", "117.3", "40.2"),
          P("4", Deg(c.lon), Deg(c.lat + 0.000005)), End("0", "100", "", "1")},
         {{Sketch_Kind::Main, "", 4}}},
        {"a last point 0.00002 degree away gets a closing point",
         {P("1", Plane_X, Plane_Y), P("2", "117.3", "40.1"), P("3", "117.3", "40.2"),
          P("4", Deg(c.lon), Deg(c.lat + 0.00002)), End("0", "100", "", "1")},
         {{Sketch_Kind::Main, "", 5}}},
    };
    for (const auto &tc : cases) {
        QStringList messages;
        const QVector<Sketch_Area> areas = Read_Sketch_Grid(Grid(tc.rows), 1, [&](const QString &m) { messages << m; });
        EXPECT_TRUE(messages.isEmpty()) << tc.name;
        ASSERT_EQ(areas.size(), tc.areas.size()) << tc.name;
        for (int i = 0; i < areas.size(); ++i) {
            // The grid index is handed in by the caller and must be carried into each area, since
            // drawing picks colour, hatch direction and italics by grid. Reading with 1 here tells
            // a copied index from a default 0.
            EXPECT_EQ(areas[i].grid, 1) << tc.name;
            EXPECT_EQ(areas[i].kind, tc.areas[i].kind) << tc.name << " area " << i;
            EXPECT_EQ(areas[i].label, tc.areas[i].label) << tc.name << " area " << i;
            // The last two cases place the closing tolerance between 0.000005 and 0.00002 degree.
            // Even the larger gap is only a fifth of a stored unit of 0.0001, so comparing the
            // rounded points could take that ring for closed.
            EXPECT_EQ(areas[i].points.size(), tc.areas[i].points) << tc.name << " area " << i;
        }
    }

    // The example's points in ten-thousandths, the appended copy without a number.
    const QVector<Sketch_Area> example = Read_Sketch_Grid(Grid(Example_Rows()), 0);
    ASSERT_EQ(example.size(), 1);
    const QVector<Sketch_Point> expected = {{1160000, 400000, "1"},
                                            {1161000, 400000, "2"},
                                            {1161000, 400500, "3"},
                                            {1160000, 400500, "4"},
                                            {1160000, 400000, ""}};
    // The appended copy has an empty number, which is why the printing test finds each corner
    // number once and not a second "1" on the starting corner.
    EXPECT_EQ(example[0].points, expected);

    // A plane ring: the first corner converted, the repeated corner keeps its number.
    const QVector<Sketch_Area> plane = Read_Sketch_Grid(Grid(cases[9].rows), 0);
    ASSERT_EQ(plane.size(), 1);
    EXPECT_EQ(plane[0].points.first(), (Sketch_Point{cLon, cLat, "1"}));
    // Both ends have the same coordinates, but the repeated corner was typed as row 4 and keeps
    // that number. Only a point the reader adds itself goes without one.
    EXPECT_EQ(plane[0].points.last(), (Sketch_Point{cLon, cLat, "4"}));
}

// --- Frame and fitting ------------------------------------------------------------

TEST(SketchFrame, FromTheTag)
{
    // Distinct values in all four sides show which ones a tag has overwritten. A result of {362,
    // 3822, 3, 4} means the first pair was taken and the second left as it was.
    const Sketch_Frame earlier{1, 2, 3, 4};
    const struct {
        const char *tag;
        // In print mode the same tag is turned into paper positions by scaling and adding a
        // margin: 362 × 1.2 + 800 = 1234.4 gives 1234, and 3822 × 1.5 + 1200 = 6933. This case
        // relies on the print scales having their initial values of 1.2 and 1.5.
        quint8 mode;
        Sketch_Frame frame;
    } cases[] = {
        {"(362,3822)-(7843,8036)", Sketch_Screen, {362, 3822, 7843, 8036}},
        {"(362,3822)-(7843,8036)", Sketch_Print, {1234, 6933, 10212, 13254}},
        {"( 362.5 , 3821.5 )-(7843,8036)", Sketch_Screen, {362, 3822, 7843, 8036}},  // halves to even
        {"362,3822)-(7843,8036)", Sketch_Screen, earlier},                           // no "(" before ","
        {"", Sketch_Screen, earlier},
        {"(362,3822)-7843,8036", Sketch_Screen, {362, 3822, 3, 4}},  // only the first pair
        {"(362,3822)", Sketch_Screen, {362, 3822, 3, 4}},
    };
    for (const auto &c : cases) {
        // A new copy for each case, because the function changes the frame in place and leaves
        // parts of it untouched when the tag cannot be read.
        Sketch_Frame f = earlier;
        Read_Sketch_Frame(QString::fromUtf8(c.tag), c.mode, f);
        EXPECT_EQ(f, c.frame) << c.tag << " mode " << int(c.mode);
    }
}

TEST(SketchFrame, PrintPositionsRoundHalvesToEven)
{
    // The positions are in × scale + 800 across and in × scale + 1200 down. With scale 1.5, input
    // 1 gives 801.5, which goes up to 802, and input 3 gives 804.5, which goes down to 804;
    // rounding halves upward would give 805.
    const struct {
        float scaleX, scaleY;
        double in;
        qint32 x, y;
    } cases[] = {
        {1.2f, 1.5f, 362, 1234, 1743}, {1.2f, 1.5f, 7843, 10212, 12964},  // 12964.5
        {1.5f, 1.5f, 1, 802, 1202},                                       // 801.5 and 1201.5
        {1.5f, 1.5f, 3, 804, 1204},                                       // 804.5 and 1204.5
        {1.0f, 1.0f, 0, 800, 1200},
    };
    for (const auto &c : cases) {
        Print_Scale_X = c.scaleX;
        Print_Scale_Y = c.scaleY;
        EXPECT_EQ(PrintX(c.in), c.x) << c.in;
        EXPECT_EQ(PrintY(c.in), c.y) << c.in;
    }
    // The print scales are shared globals that the print frame depends on, so the last case's 1.0
    // must not remain for the tests that run after this one.
    Reset_Shell_Globals();
}

TEST(SketchFit, WorkedExampleAndOtherShapes)
{
    const Sketch_Frame screen{362, 3822, 7843, 8036};
    // The inset is a sixteenth of the size on each side. The width 7481 gives 467.56, so 362
    // becomes 830 and 7843 becomes 7375; the height 4214 gives 263.4, so 3822 becomes 4085 and
    // 8036 becomes 7773.
    EXPECT_EQ(Inset_Sketch_Frame(screen), (Sketch_Frame{830, 4085, 7375, 7773}));

    const QVector<Sketch_Area> example = Read_Sketch_Grid(Grid(Example_Rows()), 0);
    const Sketch_Fit fit = Fit_Sketch(example, {}, screen);
    ASSERT_TRUE(fit.ok);
    EXPECT_FALSE(fit.spot);
    // The scale is ten-thousandths of a degree per twip, and the larger of the two ratios wins so
    // that both directions fit. Across it is 1000 / 6545 = 0.152788, down 500 / 3688 = 0.135575,
    // so here the width decides.
    EXPECT_NEAR(fit.scale, 0.152788, 1e-6);
    // The width fills the inset frame and the height shrinks to 500 / 0.152788 = 3272.5 twips,
    // centred on 5929. That gives 4292.75 and 7565.25, rounded to 4293 and 7565.
    EXPECT_EQ(fit.frame, (Sketch_Frame{830, 4293, 7375, 7565}));
    const struct {
        qint32 lon, lat, x, y;
    } corners[] = {
        {1160000, 400000, 830, 7566},
        {1161000, 400000, 7375, 7566},
        {1161000, 400500, 7375, 4293},
        {1160000, 400500, 830, 4293},
    };
    // The bottom corners land on 7566 while the frame's bottom is 7565. Y is counted from the
    // already rounded top, 4293 + 3272.5 = 7565.5, and that half goes to the even 7566.
    for (const auto &c : corners) {
        EXPECT_EQ(fit.X(c.lon), c.x) << c.lon;
        EXPECT_EQ(fit.Y(c.lat), c.y) << c.lat;
    }

    // The same area in the other grid fits the same way; both grids share one fit.
    const Sketch_Fit other = Fit_Sketch({}, Read_Sketch_Grid(Grid(Example_Rows()), 1), screen);
    EXPECT_EQ(other.frame, fit.frame);
    const Sketch_Fit both = Fit_Sketch(example, Read_Sketch_Grid(Grid(Reserve_Rows()), 1), screen);
    // The extent is taken over both grids: the west edge comes from the example and the east and
    // north edges from the reserves, 1161500 and 400667. Each grid is therefore placed relative to
    // the other.
    EXPECT_EQ(both.minX, 1160000);
    EXPECT_EQ(both.maxX, 1161500);
    EXPECT_EQ(both.maxY, 400667);

    // A tall area: scale from the height, centred across.
    const QVector<Sketch_Area> tall =
        Read_Sketch_Grid(Grid({P("1", "116.0000", "40.0000"), P("2", "116.0060", "40.0000"),
                               P("3", "116.0060", "40.0300"), End("0", "100", "", "1")}),
                         0);
    const Sketch_Fit t = Fit_Sketch(tall, {}, screen);
    // The text 116.0060 is 60 seconds, one minute, so the area is 167 units wide and 500 high. The
    // height ratio 500 / 3688 is the larger one, and the area fills the inset frame from top to
    // bottom.
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.frame.top, 4085);
    EXPECT_EQ(t.frame.bottom, 7773);
    // Comparing the sum of the sides tests the centring without fixing the width: equal margins
    // left and right keep left + right at 8205.
    EXPECT_EQ(t.frame.left + t.frame.right, 830 + 7375);
    EXPECT_EQ(t.X(1160000), t.frame.left);
    EXPECT_EQ(t.Y(400500), 4085);
    EXPECT_EQ(t.Y(400000), 7773);

    // Nothing to fit.
    EXPECT_FALSE(Fit_Sketch({}, {}, screen).ok);
}

TEST(SketchFit, EveryPointOnOneSpotGoesToTheMiddle)
{
    const QVector<Sketch_Area> spot =
        Read_Sketch_Grid(Grid({P("1", "116.0000", "40.0000"), P("2", "116.0000", "40.0000"),
                               P("3", "116.0000", "40.0000"), End("0", "100", "", "1")}),
                         0);
    // Three equal corners still count as an area. They have no width or height, so there is no
    // ratio to scale by and the fit has to treat them as a special case.
    ASSERT_EQ(spot.size(), 1);
    const Sketch_Fit fit = Fit_Sketch(spot, {}, {362, 3822, 7843, 8036});
    ASSERT_TRUE(fit.ok);
    EXPECT_TRUE(fit.spot);
    // The frame shrinks to the centre of the inset frame: (830 + 7375) / 2 = 4102.5 goes to the
    // even 4102, and (4085 + 7773) / 2 is 5929.
    EXPECT_EQ(fit.frame, (Sketch_Frame{4102, 5929, 4102, 5929}));
    EXPECT_EQ(fit.X(1160000), 4102);
    EXPECT_EQ(fit.Y(400000), 5929);
}

// --- Drawing on the page ----------------------------------------------------------

namespace {

bool Same(const QImage &img, int x, int y, const QColor &c)
{
    // A position outside the image counts as no match. Hatch_In depends on this, as it looks at
    // the neighbours of pixels that may lie on the image's border.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return false;
    const QColor p = img.pixelColor(x, y);
    // Only fully opaque pixels match, so a blended edge pixel or a transparent one with the same
    // colour values does not count as drawn.
    return p.alpha() == 255 && p.rgb() == c.rgb();
}

// Pixels of a colour in a rectangle, and how many of them continue the line
// down to the right ("\") or up to the right ("/").
struct Hatch {
    int pixels = 0, downRight = 0, upRight = 0;
};
Hatch Hatch_In(const QImage &img, const QRect &r, const QColor &c)
{
    Hatch h;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Same(img, x, y, c)) {
                ++h.pixels;
                // Neighbours are looked up in the whole image and not only in the rectangle, so a
                // stroke that runs out over the rectangle's edge still counts as continued. Image
                // rows grow downward, hence y + 1 for "\" and y - 1 for "/".
                h.downRight += Same(img, x + 1, y + 1, c);
                h.upRight += Same(img, x + 1, y - 1, c);
            }
    return h;
}

int Opaque_Pixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y).alpha() != 0;
    return n;
}

class SketchDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The options, the remembered zone message and the Map_ values are globals. Without the
        // resets a zone message from an earlier test could suppress the one expected here, and old
        // Map_ values could pass for the result of this drawing.
        Reset_Sketch_Options();
        Reset_Sketch_Zone_Message();
        Map_Left = Map_Top = Map_Right = Map_Bottom = 0;
    }
    void TearDown() override { Reset_Sketch_Options(); }

    // Draws the two grids on a page picture of the coordinates page.
    QImage Draw(const Coord_Grid &g0, const Coord_Grid &g1)
    {
        Page_Sketch_Target target(page_);
        Draw_Area_Map(target, g0, g1, NewTab_Tag, Sketch_Screen);
        // Checked after each drawing, whatever was drawn: the size, colour and slant used for
        // numbers and labels must be put back, or they would carry over into whatever is drawn on
        // the page next.
        EXPECT_EQ(target.Font_Size(), Font_Spec().size);
        EXPECT_EQ(target.Fore_Color(), QColor(Qt::black));
        EXPECT_FALSE(target.Italic());
        return page_.Image().toImage();
    }
    // The fit the drawing used, for finding the areas on the image.
    Sketch_Fit Fit(const Coord_Grid &g0, const Coord_Grid &g1)
    {
        // The numbers are the frame that NewTab_Tag holds for the screen. The fit takes in both
        // grids whatever the options say, just as the drawing does, so the tests can work out
        // positions for a grid that is switched off.
        return Fit_Sketch(Read_Sketch_Grid(g0, 0), Read_Sketch_Grid(g1, 1), {362, 3822, 7843, 8036});
    }
    // Pixels of a rectangle of ten-thousandths of a degree, shrunk by `in` pixels.
    static QRect Px_Rect(const Sketch_Fit &f, qint32 lon1, qint32 lat1, qint32 lon2, qint32 lat2, int in = 2)
    {
        // One pixel is 15 twips. For the worked example 830 / 15 = 55.3 gives 55 and 7566 / 15 =
        // 504.4 gives 504, the corner pixels checked below.
        const int l = int(Round_Even(f.X(lon1) / 15.0)), r = int(Round_Even(f.X(lon2) / 15.0));
        // Latitude grows upward and pixels grow downward, so the northern latitude, lat2, gives
        // the top.
        const int t = int(Round_Even(f.Y(lat2) / 15.0)), b = int(Round_Even(f.Y(lat1) / 15.0));
        // The default inset of two pixels keeps outlines out of the hatch counts. With an inset of
        // 0 and the same longitude twice, the rectangle becomes the one-pixel column of an edge.
        return QRect(QPoint(l + in, t + in), QPoint(r - in, b - in));
    }

    // One page serves all drawings of a test, so a second Draw starts on top of the first picture
    // and also shows whether the page gets cleared. Index 2 is the coordinates page.
    Page_Picture page_{2};
};

}  // namespace

TEST_F(SketchDrawing, WorkedExampleCornersOnThePage)
{
    Draw_Fill = false;
    const QImage img = Draw(Grid(Example_Rows()), Coord_Grid());
    for (const QPoint corner : {QPoint(55, 504), QPoint(492, 504), QPoint(492, 286), QPoint(55, 286)})
        EXPECT_TRUE(Same(img, corner.x(), corner.y(), Sketch_Grid0_Color)) << corner.x() << "," << corner.y();
    EXPECT_EQ(Map_Left, 830);
    EXPECT_EQ(Map_Top, 4293);
    EXPECT_EQ(Map_Right, 7375);
    // The globals receive the fitted frame, not the outermost drawn position. That is why this is
    // 7565 while the bottom line is drawn at 7566.
    EXPECT_EQ(Map_Bottom, 7565);
    // Only the outline: inside stays clear.
    EXPECT_EQ(Opaque_Pixels(img, QRect(QPoint(58, 289), QPoint(489, 501))), 0);
}

TEST_F(SketchDrawing, TwoAreasHatchedInTheirColoursAndOutlined)
{
    const Coord_Grid g0 = Grid(Example_Rows()), g1 = Grid(Reserve_Rows());
    const QImage img = Draw(g0, g1);
    const Sketch_Fit f = Fit(g0, g1);

    // Grid 0 alone: forward diagonal ("\") in its colour, nothing of grid 1.
    const QRect only0 = Px_Rect(f, 1160000, 400000, 1160500, 400500);
    const Hatch h0 = Hatch_In(img, only0, Sketch_Grid0_Color);
    // The two bounds, a sixteenth and a quarter of the rectangle, rule out stray pixels on one
    // side and a solid fill on the other without fixing the exact hatch spacing.
    EXPECT_GT(h0.pixels, only0.width() * only0.height() / 16);
    EXPECT_LT(h0.pixels, only0.width() * only0.height() / 4);
    // With strokes in one direction nearly every pixel has its next one diagonally below, while
    // the pixel diagonally above to the right is empty. Crossed or reversed hatching would fail
    // one of the two checks.
    EXPECT_GT(h0.downRight, h0.pixels * 3 / 4);
    EXPECT_EQ(h0.upRight, 0);
    EXPECT_EQ(Hatch_In(img, only0, Sketch_Grid1_Color).pixels, 0);

    // Grid 1 alone: backward diagonal ("/").
    const QRect only1 = Px_Rect(f, 1161000, 400167, 1161500, 400667);
    const Hatch h1 = Hatch_In(img, only1, Sketch_Grid1_Color);
    EXPECT_GT(h1.pixels, only1.width() * only1.height() / 16);
    EXPECT_GT(h1.upRight, h1.pixels * 3 / 4);
    EXPECT_EQ(h1.downRight, 0);
    EXPECT_EQ(Hatch_In(img, only1, Sketch_Grid0_Color).pixels, 0);

    // Where they overlap the hatches cross.
    const QRect overlap = Px_Rect(f, 1160500, 400167, 1161000, 400500);
    EXPECT_GT(Hatch_In(img, overlap, Sketch_Grid0_Color).pixels, 0);
    EXPECT_GT(Hatch_In(img, overlap, Sketch_Grid1_Color).pixels, 0);

    // Outlines: grid 0's left edge and grid 1's right edge, every pixel.
    const QRect edge0 = Px_Rect(f, 1160000, 400000, 1160000, 400500, 0);
    // ASSERT stops at the first gap, so a missing edge is reported once and not for each of its
    // pixels.
    for (int y = edge0.top(); y <= edge0.bottom(); ++y)
        ASSERT_TRUE(Same(img, edge0.left(), y, Sketch_Grid0_Color)) << "grid 0 edge at y " << y;
    const QRect edge1 = Px_Rect(f, 1161500, 400167, 1161500, 400667, 0);
    for (int y = edge1.top(); y <= edge1.bottom(); ++y)
        ASSERT_TRUE(Same(img, edge1.left(), y, Sketch_Grid1_Color)) << "grid 1 edge at y " << y;
    // Outside every area: nothing.
    EXPECT_EQ(Opaque_Pixels(img, QRect(0, 0, img.width(), edge1.top() - 2)), 0);
}

TEST_F(SketchDrawing, OptionsChangeWhatIsDrawn)
{
    const Coord_Grid g0 = Grid(Example_Rows()), g1 = Grid(Reserve_Rows());
    const Sketch_Fit f = Fit(g0, g1);
    const QRect only0 = Px_Rect(f, 1160000, 400000, 1160500, 400500);
    const QRect only1 = Px_Rect(f, 1161000, 400167, 1161500, 400667);
    const QRect edge0 = Px_Rect(f, 1160000, 400000, 1160000, 400500, 0);
    const QRect edge1 = Px_Rect(f, 1161500, 400167, 1161500, 400667, 0);

    const struct {
        // The clicks build on each other: each step starts from the options the previous one left,
        // beginning with everything shown and filled. Reordering the rows changes what they
        // expect.
        int item;  // Draw_para item clicked
        bool grid0, grid1, fill;
    } steps[] = {
        {6, false, true, true},   // 仅储量: grid 1 alone, at the scale that fits both
        {5, true, false, true},   // 仅矿权
        {5, false, false, true},  // clicked again: off; all three off, nothing drawn
        {4, true, true, true},    // 全部显示
        {0, true, true, false},   // 填充 off: outlines only
        {3, true, true, false},   // the separator changes nothing
        {0, true, true, true},
    };
    for (const auto &s : steps) {
        Apply_Draw_Option(s.item);
        const QImage img = Draw(g0, g1);
        const std::string at = "after item " + std::to_string(s.item);
        // The probes are in the middle of grid 0's west edge and grid 1's east edge. Neither place
        // is touched by the other grid, so each probe answers for one grid only.
        EXPECT_EQ(Same(img, edge0.left(), (edge0.top() + edge0.bottom()) / 2, Sketch_Grid0_Color), s.grid0) << at;
        EXPECT_EQ(Same(img, edge1.left(), (edge1.top() + edge1.bottom()) / 2, Sketch_Grid1_Color), s.grid1) << at;
        EXPECT_EQ(Hatch_In(img, only0, Sketch_Grid0_Color).pixels > 0, s.grid0 && s.fill) << at;
        EXPECT_EQ(Hatch_In(img, only1, Sketch_Grid1_Color).pixels > 0, s.grid1 && s.fill) << at;
        if (!s.grid0 && !s.grid1) {
            EXPECT_EQ(Opaque_Pixels(img, img.rect()), 0) << at;
        }
    }
    EXPECT_TRUE(Draw_Fill && Draw_All && !Draw_KQ_Only && !Draw_CL_Only && !Draw_Points && !Draw_Labels);
}

TEST_F(SketchDrawing, ScopeItemsKeepAtMostOneOn)
{
    // Starts with 全部显示 on, so the first click on 4 turns it off and leaves no scope chosen.
    // Choosing one scope clears the other two. Item 7 is past the menu's last item, 6, and must
    // change nothing.
    const struct {
        int item;
        bool all, kq, cl;
    } steps[] = {
        {4, false, false, false}, {5, false, true, false},  {6, false, false, true},
        {4, true, false, false},  {4, false, false, false}, {7, false, false, false},
    };
    for (const auto &s : steps) {
        Apply_Draw_Option(s.item);
        EXPECT_EQ(Draw_All, s.all) << s.item;
        EXPECT_EQ(Draw_KQ_Only, s.kq) << s.item;
        EXPECT_EQ(Draw_CL_Only, s.cl) << s.item;
    }
    // These three are independent switches, so one click has to flip the item's mark whatever
    // scope is chosen.
    for (int item : {0, 1, 2}) {
        const bool before = Draw_para_Checked(item);
        Apply_Draw_Option(item);
        EXPECT_NE(Draw_para_Checked(item), before) << item;
    }
}

TEST_F(SketchDrawing, HollowAreaShowsWhiteWithAYellowOutline)
{
    const QList<QStringList> rows =
        Example_Rows("主")
        + QList<QStringList>{P("5", "116.0200", "40.0100"), P("6", "116.0400", "40.0100"),
                             P("7", "116.0400", "40.0200"), P("8", "116.0200", "40.0200"), End("0", "100", "孔", "-1")};
    const Coord_Grid g0 = Grid(rows);
    const Sketch_Fit f = Fit(g0, Coord_Grid());
    // 116°02′–116°04′ by 40°01′–40°02′.
    const QRect hole = Px_Rect(f, 1160333, 400167, 1160667, 400333);
    const QRect holeEdge = Px_Rect(f, 1160333, 400167, 1160333, 400333, 0);

    QImage img = Draw(g0, Coord_Grid());
    // The hole comes after its main area in the grid and is painted over it, solid, so every inner
    // pixel has the fill colour and none of the main hatch shows through.
    EXPECT_EQ(Hatch_In(img, hole, Sketch_Hollow_Fill).pixels, hole.width() * hole.height());
    EXPECT_TRUE(Same(img, holeEdge.left(), (holeEdge.top() + holeEdge.bottom()) / 2, Sketch_Hollow_Outline));

    Draw_Fill = false;
    img = Draw(g0, Coord_Grid());
    // Without filling, the hole's inside stays transparent instead of white; only its outline is
    // drawn.
    EXPECT_EQ(Opaque_Pixels(img, hole), 0);
    EXPECT_TRUE(Same(img, holeEdge.left(), (holeEdge.top() + holeEdge.bottom()) / 2, Sketch_Hollow_Outline));

    // A hole listed before its main area is covered by the main area's hatch,
    // as densely as the rest of the area.
    Draw_Fill = true;
    // Swaps the two groups of five rows, four corners and an end row each, so that the hole is
    // read and painted first.
    const QList<QStringList> first = rows.mid(5) + rows.mid(0, 5);
    img = Draw(Grid(first), Coord_Grid());
    const QRect beside = hole.translated(hole.width() + 10, 0);
    const int inHole = Hatch_In(img, hole, Sketch_Grid0_Color).pixels;
    EXPECT_GT(inHole, 0);
    // The comparison rectangle has the same size, but the hatch may meet it at another offset. Two
    // pixels per row are allowed for that.
    EXPECT_NEAR(inHole, Hatch_In(img, beside, Sketch_Grid0_Color).pixels, hole.height() * 2);
}

TEST_F(SketchDrawing, GridBeingTypedIsLeftOutAndTheOtherFittedAlone)
{
    const Coord_Grid typing = Grid({P("1", "116.3020", "")});
    const Coord_Grid g1 = Grid(Example_Rows());
    Draw_Fill = false;
    MsgBox_Test::Scope boxes;
    const QImage img = Draw(typing, g1);
    // Grid 1 alone takes the worked example's place.
    EXPECT_TRUE(Same(img, 55, 504, Sketch_Grid1_Color));
    // Opposite corners at the same pixels as in the worked example show that the unreadable grid
    // has no part in the fit and that the remaining one fills the frame.
    EXPECT_TRUE(Same(img, 492, 286, Sketch_Grid1_Color));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    // Neither grid: the page is only cleared.
    const QImage none = Draw(typing, Coord_Grid());
    // The page still carries the outline from the drawing before, so a count of zero proves that
    // it is cleared even when neither grid gives an area.
    EXPECT_EQ(Opaque_Pixels(none, none.rect()), 0);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(SketchDrawing, EveryPointOnOneSpotDrawsThePointWithoutAnErrorBox)
{
    MsgBox_Test::Scope boxes;
    const Coord_Grid spot = Grid({P("1", "116.0000", "40.0000"), P("2", "116.0000", "40.0000"),
                                  P("3", "116.0000", "40.0000"), End("0", "100", "", "1")});
    Draw_Labels = true;
    const QImage img = Draw(spot, Coord_Grid());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    // The spot: the middle of the inset frame, (4102, 5929) twips.
    EXPECT_TRUE(Same(img, 273, 395, Sketch_Grid0_Color));
    // The centre 4102 / 15 by 5929 / 15 is pixel (273, 395). Labels are on, but this area's label
    // is empty, so the single point is the only thing on the page.
    EXPECT_EQ(Opaque_Pixels(img, img.rect()), 1);
}

TEST_F(SketchDrawing, PlaneZoneMessageOnceForTheSameGrid)
{
    MsgBox_Test::Scope boxes;
    const Coord_Grid bad = Grid({P("1", Plane_X, Plane_Y), P("2", "4428000.00", "5000000.00"),
                                 P("3", "4429000.00", Plane_Y), End("0", "100", "", "1")},
                                false);
    // The second drawing reads the same faulty grid again. The message is suppressed because it
    // was already shown for this grid, a memory that outlives the drawing target and is cleared in
    // SetUp.
    Draw(bad, Coord_Grid());
    Draw(bad, Coord_Grid());
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
}

// --- Drawing on the printer -------------------------------------------------------

namespace {

class SketchPrinting : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Sketch_Options();
        // Gives the print scales their starting values, on which the paper frame in the next test
        // depends.
        Reset_Shell_Globals();
    }
    void TearDown() override
    {
        Reset_Sketch_Options();
        ProgramFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(SketchPrinting, LandsInsideItsFrameOnA4)
{
    // The screen frame after PrintX and PrintY, for example 7843 × 1.2 + 800 = 10211.6, rounded to
    // 10212, and 8036 × 1.5 + 1200 = 13254.
    const Sketch_Frame paper{1234, 6933, 10212, 13254};
    const Coord_Grid g0 = Grid(Example_Rows("矿权")), g1 = Grid(Reserve_Rows("储量"));
    Draw_Points = true;
    Draw_Labels = true;

    Recording_Surface printer;
    printer.Set_FontName(QStringLiteral("宋体"));
    printer.Set_FontSize(12);
    printer.Print(QString());  // the page's print job is open
    {
        // The target ends with this block, before the printer's state is examined, so anything it
        // puts back on destruction has been put back by then.
        Printer_Sketch_Target target(printer);
        Draw_Area_Map(target, g0, g1, NewTab_Tag, Sketch_Print);
    }
    const Sketch_Fit fit = Fit_Sketch(Read_Sketch_Grid(g0, 0), Read_Sketch_Grid(g1, 1), paper);
    EXPECT_EQ((Sketch_Frame{Map_Left, Map_Top, Map_Right, Map_Bottom}), fit.frame);

    // Four numbers and a label per area, at size 10, inside the frame; grid 1's in italics.
    const QList<Printer_Call> texts = printer.Calls("Print");
    // The leading 1 is the empty Print that opened the job, which is also why the loop starts with
    // mid(1). Each area adds four numbers and a label; the closing copy of the first corner has no
    // number and prints nothing.
    ASSERT_EQ(texts.size(), 1 + 2 * (4 + 1));
    QStringList printed;
    for (const Printer_Call &c : texts.mid(1)) {
        printed << c.args.value(0).toString();
        EXPECT_EQ(c.font.size, 10) << c.Describe().toStdString();
        EXPECT_GE(c.x, paper.left) << c.Describe().toStdString();
        EXPECT_LE(c.x, paper.right) << c.Describe().toStdString();
        EXPECT_GE(c.y, paper.top) << c.Describe().toStdString();
        EXPECT_LE(c.y, paper.bottom) << c.Describe().toStdString();
        const bool grid1 = QStringList{"a", "b", "c", "d", "储量"}.contains(printed.last());
        EXPECT_EQ(c.font.italic, grid1) << c.Describe().toStdString();
        EXPECT_EQ(c.color, grid1 ? Sketch_Grid1_Color : Sketch_Grid0_Color) << c.Describe().toStdString();
    }
    // The order is part of the check: grid 0 before grid 1, and within an area the corner numbers
    // before the label.
    EXPECT_EQ(printed, (QStringList{"1", "2", "3", "4", "矿权", "a", "b", "c", "d", "储量"}));
    // Each number just right of and below its corner.
    EXPECT_EQ(texts[1].x, fit.X(1160000) + 30);
    EXPECT_EQ(texts[1].y, fit.Y(400000) + 10);
    EXPECT_EQ(texts[2].x, fit.X(1161000) + 30);
    // The label centred across its area, its top on the middle line.
    const double labelWidth = 2 * 10 * 20;  // two Chinese characters at size 10
    // A full-width character is as wide as the font size, 10 points or 200 twips, so two take 400.
    // Half of what remains of the area's width goes in front of the label.
    EXPECT_DOUBLE_EQ(texts[5].x, fit.X(1160000) + ((fit.X(1161000) - fit.X(1160000)) - labelWidth) / 2);
    EXPECT_DOUBLE_EQ(texts[5].y, fit.Y(400500) + (fit.Y(400000) - fit.Y(400500)) / 2.0);

    // Afterwards: the font size back, black, upright.
    EXPECT_EQ(printer.FontSize(), 12);
    EXPECT_EQ(printer.ForeColor(), QColor(Qt::black));
    EXPECT_EQ(printer.FillColor(), QColor(Qt::black));
    EXPECT_FALSE(printer.FontItalic());

    // What was painted lies inside the frame (one pen width of slack).
    ASSERT_EQ(printer.Pictures().size(), 0);  // the page is still open
    // The picture is handed over only when the document ends, so the painted shapes can be
    // examined from here on.
    printer.EndDoc();
    ASSERT_EQ(printer.Pictures().size(), 1);
    QImage page(1191, 1684, QImage::Format_ARGB32);  // A4 at a tenth of a twip
    page.fill(Qt::transparent);
    {
        // The painter lives in its own block because it has to finish before the image's pixels
        // are read.
        QPainter p(&page);
        p.scale(0.1, 0.1);
        p.drawPicture(0, 0, printer.Pictures()[0]);
    }
    QRect inked;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).alpha() != 0)
                inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isNull());
    // One pixel of slack is 10 twips. Number b starts 30 twips right of the right edge, so these
    // bounds fit only the painted shapes; the texts were checked through the recorded calls above.
    EXPECT_GE(inked.left(), fit.frame.left / 10 - 1);
    EXPECT_LE(inked.right(), fit.frame.right / 10 + 1);
    EXPECT_GE(inked.top(), fit.frame.top / 10 - 1);
    EXPECT_LE(inked.bottom(), fit.frame.bottom / 10 + 1);
    // Both hatches reached the paper.
    EXPECT_GT(Hatch_In(page, inked, Sketch_Grid0_Color).pixels + Hatch_In(page, inked, Sketch_Grid1_Color).pixels, 0);
}

TEST_F(SketchPrinting, PdfFileOfTheSketch)
{
    const QString path = Path("sketch.pdf");
    Pdf_Surface printer(path);
    printer.Set_FontSize(12);
    printer.Box(PrintX(362), PrintY(3822), PrintX(7843), PrintY(8036));  // the frame, to see it
    Draw_Points = true;
    Draw_Labels = true;
    // The temporary target lives until the end of this statement, so it is gone before EndDoc
    // closes the document.
    Draw_Area_Map(*std::make_unique<Printer_Sketch_Target>(printer),
                  Grid(Example_Rows("矿权")
                       + QList<QStringList>{P("5", "116.0100", "40.0100"), P("6", "116.0200", "40.0100"),
                                            P("7", "116.0200", "40.0200"), End("0", "100", "孔", "-1")}),
                  Grid(Reserve_Rows("储量")), NewTab_Tag, Sketch_Print);
    printer.EndDoc();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_GT(QFile(path).size(), 1000);
    const QString keep = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        // QFile::copy does not overwrite an existing file, so a copy from an earlier run has to be
        // removed first.
        QFile::remove(keep + "/sketch.pdf");
        QFile::copy(path, keep + "/sketch.pdf");
    }
}

// --- On the form window -----------------------------------------------------------

namespace {

class SketchForm : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Main_Window_Hooks();
        Reset_Form_Globals();
        Reset_Sketch_Options();
        Reset_Sketch_Zone_Message();
        Clear_NewTab_Steps();
        MsgBox_Test::Begin();
        // Comes after the clearing calls, which would otherwise remove what it installs. It and
        // the step below must be in place before Open creates the form, because a Created step
        // acts when the form is made.
        Attach_Sketch();
        // The coordinate grids in place of their placeholders, shown.
        Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) {
            for (int i = 0; i < 2; ++i) {
                // Replaces the control only while it is still a placeholder, so a grid that is
                // already there is kept. Each grid gets the check box with its own index, which
                // switches it between degrees and plane coordinates.
                if (!qobject_cast<Area_Flex *>(form.Area_Flex(i)))
                    form.Replace_Control("Area_Flex", i, Create_Area_Flex(i, form.Check1(i)));
                form.Area_Flex(i)->show();
            }
        });
    }
    void TearDown() override
    {
        if (NewTab *f = NewTab_If_Loaded())
            f->close();
        // Objects released with deleteLater wait for an event loop that these tests do not run,
        // and processEvents alone may leave them. Sending the deferred deletions here ends the
        // form before the main window and the globals go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Destroy_Main_Window();
        // The hook was set by Attach_Sketch and serves the form; left in place it would reach
        // later tests that have no such form.
        Store_Parts().KnPic_Paint = nullptr;
        Clear_NewTab_Steps();
        Reset_Main_Window_Hooks();
        Reset_Form_Globals();
        Reset_Sketch_Options();
        MsgBox_Test::End();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    NewTab *Open()
    {
        NewTab *f = NewTab_Instance();
        f->resize(1200, 900);
        f->show();
        f->Select_Page(2);
        QApplication::processEvents();
        return f;
    }
    // Gives null while the control is still a placeholder, so the tests check the result before
    // they use it.
    static Area_Flex *Grid_Of(NewTab *f, int i) { return qobject_cast<Area_Flex *>(f->Area_Flex(i)); }
};

}  // namespace

TEST_F(SketchForm, GridEditRedrawsAndTheMenuChangesTheSketch)
{
    TabMain *main = Main_Window();
    NewTab *f = Open();
    Area_Flex *g0 = Grid_Of(f, 0);
    Area_Flex *g1 = Grid_Of(f, 1);
    ASSERT_TRUE(g0 && g1);
    g0->From_Model(Grid(Example_Rows("矿权")));
    g1->From_Model(Grid(Reserve_Rows("储量")));
    Page_Picture *page = f->KNPIC(2);
    // Loading the grids does not draw by itself, so the page is still blank here and the hatch
    // found later must come from leaving a cell.
    EXPECT_EQ(Opaque_Pixels(page->Image().toImage(), page->Image().rect()), 0);

    // Leaving a cell asks for the sketch.
    g0->Set_Current(1, 2);
    g0->Set_Current(2, 2);
    QApplication::processEvents();
    const Sketch_Fit fit =
        Fit_Sketch(Read_Sketch_Grid(g0->To_Model(), 0), Read_Sketch_Grid(g1->To_Model(), 1), {362, 3822, 7843, 8036});
    // Reads the page's image anew on each call, so it counts what is there at that moment. The
    // rectangle lies east of the example, where only grid 1 can draw.
    const auto grid1Hatch = [&] {
        const QRect only1(QPoint(Round_Even(fit.X(1161000) / 15.0) + 2, Round_Even(fit.Y(400667) / 15.0) + 2),
                          QPoint(Round_Even(fit.X(1161500) / 15.0) - 2, Round_Even(fit.Y(400167) / 15.0) - 2));
        return Hatch_In(page->Image().toImage(), only1, Sketch_Grid1_Color).pixels;
    };
    EXPECT_GT(grid1Hatch(), 0);

    // A left click, or a right click on another page: no menu.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 500));
    EXPECT_FALSE(main->draw()->isVisible());
    QTest::mouseClick(f->KNPIC(0), Qt::RightButton, {}, QPoint(100, 500));
    EXPECT_FALSE(main->draw()->isVisible());

    // A right click on the coordinates page: the menu with the options' marks.
    QTest::mouseClick(page, Qt::RightButton, {}, QPoint(100, 500));
    EXPECT_TRUE(main->draw()->isVisible());
    // Items 0 to 6 in order: filling and 全部显示 are on after a reset, the rest are off, and the
    // separator at 3 carries no mark.
    const bool marks[] = {true, false, false, false, true, false, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(main->Draw_para(i)->isChecked(), marks[i]) << i;
    main->draw()->hide();

    // 仅矿权: grid 1 goes, the marks follow.
    main->Draw_para(5)->trigger();
    EXPECT_TRUE(Draw_KQ_Only);
    EXPECT_FALSE(Draw_All);
    EXPECT_TRUE(main->Draw_para(5)->isChecked());
    EXPECT_FALSE(main->Draw_para(4)->isChecked());
    // Counted straight after the click without processing events, so the menu item has to redraw
    // the page before trigger returns.
    EXPECT_EQ(grid1Hatch(), 0);
    main->Draw_para(4)->trigger();
    EXPECT_GT(grid1Hatch(), 0);

    // The record store's redraw request reaches the page too.
    page->Clear_Image();
    ASSERT_TRUE(Store_Parts().KnPic_Paint);
    Store_Parts().KnPic_Paint();
    // The image was cleared just before, so any hatch found now was drawn through the store's
    // hook.
    EXPECT_GT(grid1Hatch(), 0);
    KnPic_Paint(*f, 1);  // other pages: nothing
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        main->Draw_para(1)->trigger();
        main->Draw_para(2)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(page->grab().save(dir + "/sketch-page2.png"));
    }
}

TEST_F(SketchForm, TypingAnAreaEndRowInPlaneCoordinatesRaisesNoBox)
{
    Main_Window();
    NewTab *f = Open();
    Area_Flex *g = Grid_Of(f, 0);
    ASSERT_NE(g, nullptr);
    f->Check1(0)->setChecked(false);  // plane coordinates
    f->activateWindow();
    // The typing below goes to QApplication::focusWidget, which is null while no window is active,
    // so the test cannot go on without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    MsgBox_Test::Clear();

    // Each value replaces what the editor offers, then the key moves on.
    const auto enter = [](const QString &text, Qt::Key key) {
        // When a cell editor is open its text is selected, so the first typed character replaces
        // it instead of being added to it.
        if (auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            line->selectAll();
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
        // Asks for the focus widget again, because typing the first character can open an editor
        // that takes the focus from the grid.
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    const QModelIndex first = g->model()->index(0, 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(first).center());
    const QStringList rows[] = {
        {"1", "3800000", "39500000"}, {"2", "3800000", "39501000"}, {"3", "3801000", "39501000"}};
    for (const QStringList &row : rows) {
        enter(row[0], Qt::Key_Return);
        // Return leads from the point number to X, Tab from X to Y, and Return after Y to the
        // first cell of the next row. The keys must keep this order, or the values end up in other
        // cells than the expected rows show.
        enter(row[1], Qt::Key_Tab);
        enter(row[2], Qt::Key_Return);
    }
    // The area-end row: its elevations 700 and 450 are no point in any zone.
    enter("*", Qt::Key_Return);
    enter("700", Qt::Key_Tab);
    enter("450", Qt::Key_Tab);
    // Checked before the label and 性质 are typed. At this moment the row holds 700 and 450 where a
    // point has X and Y, and only the "*" in the first column marks it as an end row.
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    enter("A", Qt::Key_Tab);
    enter("1", Qt::Key_Tab);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    const QList<QStringList> area = {{"1", "3800000", "39500000", "", ""},
                                     {"2", "3800000", "39501000", "", ""},
                                     {"3", "3801000", "39501000", "", ""},
                                     {"*", "700", "450", "A", "1"}};
    // Only the first four rows are compared, as the grid can hold further rows below the typed
    // ones.
    EXPECT_EQ(g->To_Model().Data().mid(0, 4), area);
    // The area is drawn.
    Page_Picture *page = f->KNPIC(2);
    EXPECT_GT(Opaque_Pixels(page->Image().toImage(), page->Image().rect()), 0);

    // A point in no zone is reported once, not again at each cell after it.
    enter("5", Qt::Key_Return);
    enter("3800000", Qt::Key_Tab);
    enter("5000000", Qt::Key_Return);
    enter("6", Qt::Key_Return);
    enter("3800100", Qt::Key_Tab);
    enter("39500000", Qt::Key_Return);
    QStringList shown;
    for (const MsgBox_Test::Box &box : MsgBox_Test::Shown())
        shown << box.text;
    // Several cells are left after the faulty point, and each can ask for the sketch again, yet
    // the list holds a single box. Its text joins X and Y with "|" exactly as typed.
    EXPECT_EQ(shown, QStringList({"错误坐标系统:3800000|5000000"}));
    // Reporting a point does not change the grid: the faulty row stays as typed, and the row after
    // it is accepted.
    EXPECT_EQ(g->To_Model().Data().mid(4, 2),
              (QList<QStringList>{{"5", "3800000", "5000000", "", ""}, {"6", "3800100", "39500000", "", ""}}));
}
