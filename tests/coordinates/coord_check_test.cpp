/*
 * Tests the check that decides whether a coordinate grid is acceptable, and the reading of
 * degree-minute-second text. A table of grids runs through Check_Coord_Flex with a callback
 * standing in for the message box: it records what was shown and hands back scripted answers, so
 * result, wording and order of the boxes are compared together. Small builders make a valid area
 * in which a case replaces just the cells it is about. Separate tests cover cells the check fills
 * in itself and its default route to the message box layer.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "coordinates/coord_check.h"
#include "platform/msgbox.h"
#include "support/qstring_print.h"

namespace {

// One box as the check showed it: text, buttons and icon, title.
struct Shown_Box {
    QString text;
    int flags;
    QString title;
    // Memberwise equality lets EXPECT_EQ compare whole lists of boxes, so their number and order
    // count as well as their contents.
    bool operator==(const Shown_Box &) const = default;
};

// googletest finds this overload through the argument's namespace and prints a box with it when a
// comparison fails, so it must stay in the same namespace as Shown_Box.
void PrintTo(const Shown_Box &b, std::ostream *os)
{
    *os << "{" << b.text.toStdString() << ", " << b.flags << ", " << b.title.toStdString() << "}";
}

// Buttons and icon are added into one number, the form in which the check passes them. The
// callback in the first test compares with ERR to tell a fault from a question.
const int ERR = vbOKOnly + vbExclamation;
const int ASK = vbYesNo + vbQuestion;

Shown_Box Err(const char *text) { return {QString::fromUtf8(text), ERR, "错误"}; }
Shown_Box Ask(const char *text) { return {QString::fromUtf8(text), ASK, "警告"}; }

// Three degree points of one area.
QList<QStringList> Tri(const QString &a = "1", const QString &lon = "116.3025", const QString &lat = "39.5810")
{
    // The arguments reach only the first point, so a bad value is reported for row 1. With three
    // points the end row that follows is row 4, which is the row number in the messages about kind
    // and elevation.
    return {{a, lon, lat}, {"2", "116.3140", "39.5810"}, {"3", "116.3140", "39.5705"}};
}

// After the star come the two elevations, the label and the kind; a kind of 1, 0 or -1 is
// accepted.
const QList<QStringList> End = {{"*", "850", "420", "", "1"}};

QList<QStringList> Plane(const QString &x, const QString &y)
{
    // Only row 1 varies here too; the other two points stay well inside the plane ranges, so they
    // never cause the expected message.
    return {{"1", x, y}, {"2", "3500000", "39500000"}, {"3", "3600000", "39500000"}, {"*", "0", "0", "", "1"}};
}

TEST(CoordCheck, MessagesQuestionsAndResults)
{
    struct Case {
        const char *name;
        QList<QStringList> rows;
        bool degree;
        // Replies for the questions in the order they are asked; error boxes use none of them.
        QList<int> answers;
        QList<Shown_Box> boxes;
        bool result;
    };
    // Many cases come in pairs around a limit. The name limit counts bytes with two for a Chinese
    // character: four make 8 and pass, five make 10 and fail. Kinds are rounded before the test,
    // so 1.4 passes as 1 while 1.5 becomes 2 and is refused. Longitude 69.5959 means 69 degrees 59
    // minutes 59 seconds, one second below the lower limit of 70. The row number in a message
    // counts data rows from 1.
    const QList<Case> cases = {
        {"no data rows", {}, true, {}, {}, true},
        {"one valid area", Tri() + End, true, {}, {}, true},
        {"two areas, hollow and zero kind",
         Tri() + End + Tri() + QList<QStringList>{{"*", "1", "2", "x", "-1"}} + Tri()
             + QList<QStringList>{{"*", "1", "2", "", "0"}},
         true,
         {},
         {},
         true},
        {"empty point name", Tri("") + End, true, {}, {Err("第1行<拐点号>列中必须填写数值...")}, false},
        {"blanks as point name pass", Tri("  ") + End, true, {}, {}, true},
        {"end row after two points",
         QList<QStringList>{{"1", "116", "39"}, {"2", "117", "39"}} + End,
         true,
         {},
         {Err("第3行以上区域拐点个数小于3...")},
         false},
        {"end row in row 1", End + Tri() + End, true, {}, {Err("第1行以上区域拐点个数小于3...")}, false},
        {"kind 2",
         Tri() + QList<QStringList>{{"*", "1", "2", "", "2"}},
         true,
         {},
         {Err("第4行<性质>数据填写错误...")},
         false},
        {"kind 1.4 rounds to 1", Tri() + QList<QStringList>{{"*", "1", "2", "", "1.4"}}, true, {}, {}, true},
        {"kind 1.5 rounds to 2",
         Tri() + QList<QStringList>{{"*", "1", "2", "", "1.5"}},
         true,
         {},
         {Err("第4行<性质>数据填写错误...")},
         false},
        {"kind -1.5 rounds to -2",
         Tri() + QList<QStringList>{{"*", "1", "2", "", "-1.5"}},
         true,
         {},
         {Err("第4行<性质>数据填写错误...")},
         false},
        {"kind text counts 0", Tri() + QList<QStringList>{{"*", "1", "2", "", "主"}}, true, {}, {}, true},
        {"missing elevation, go on",
         Tri() + QList<QStringList>{{"*", "", "420", "", "1"}},
         true,
         {vbYes},
         {Ask("第4行<标高>数据不全,继续?")},
         true},
        {"missing elevation, stop",
         Tri() + QList<QStringList>{{"*", "850", "abc", "", "1"}},
         true,
         {vbNo},
         {Ask("第4行<标高>数据不全,继续?")},
         false},
        {"points without any end mark", Tri(), true, {}, {Err("最后一个区域没有结束标记...")}, false},
        {"last area without end mark", Tri() + End + Tri(), true, {}, {Err("最后一个区域没有结束标记...")}, false},
        {"8 ASCII bytes", Tri("ABCDEFGH") + End, true, {}, {}, true},
        {"9 ASCII bytes", Tri("ABCDEFGHI") + End, true, {}, {Err("第1行<拐点号>数据填写超长(>8)...")}, false},
        {"4 Chinese characters", Tri("一二三四") + End, true, {}, {}, true},
        {"5 Chinese characters", Tri("一二三四五") + End, true, {}, {Err("第1行<拐点号>数据填写超长(>8)...")}, false},
        {"coordinate not numeric", Tri("1", "116.30x") + End, true, {}, {Err("第1行<坐标>列必须输入数据值...")}, false},
        {"coordinate empty", Tri("1", "116", "") + End, true, {}, {Err("第1行<坐标>列必须输入数据值...")}, false},
        {"blanks around a number", Tri("1", " 116.3025 ", " 39.5810") + End, true, {}, {}, true},
        {"longitude 70", Tri("1", "70") + End, true, {}, {}, true},
        {"longitude 140.0000", Tri("1", "140.0000") + End, true, {}, {}, true},
        {"longitude 140.0001", Tri("1", "140.0001") + End, true, {}, {Err("第1行<经度坐标>列数据超范围...")}, false},
        {"longitude 69.5959", Tri("1", "69.5959") + End, true, {}, {Err("第1行<经度坐标>列数据超范围...")}, false},
        {"latitude 55", Tri("1", "116", "55") + End, true, {}, {}, true},
        {"latitude 0", Tri("1", "116", "0") + End, true, {}, {}, true},
        {"latitude 55.0001",
         Tri("1", "116", "55.0001") + End,
         true,
         {},
         {Err("第1行<纬度坐标>列数据超范围...")},
         false},
        {"latitude negative", Tri("1", "116", "-1") + End, true, {}, {Err("第1行<纬度坐标>列数据超范围...")}, false},
        {"plane values in degree mode",
         Plane("3500000", "39500000"),
         true,
         {},
         {Err("第1行<经度坐标>列数据超范围...")},
         false},
        {"degree values in plane mode", Tri() + End, false, {}, {Err("第1行<X_坐标>列数据超范围...")}, false},
        {"X 1,000,000", Plane("1000000", "39500000"), false, {}, {}, true},
        {"X 10,000,000", Plane("10000000", "39500000"), false, {}, {}, true},
        {"X 999,999.99", Plane("999999.99", "39500000"), false, {}, {Err("第1行<X_坐标>列数据超范围...")}, false},
        // A Y in no projection zone (11,000,000 or less, exactly 48,000,000)
        // is out of range too: the save could not turn it into bounds.
        {"Y 10,000,000", Plane("3500000", "10000000"), false, {}, {Err("第1行<Y_坐标>列数据超范围...")}, false},
        {"Y 10,500,000", Plane("3500000", "10500000"), false, {}, {Err("第1行<Y_坐标>列数据超范围...")}, false},
        {"Y 11,000,000", Plane("3500000", "11000000"), false, {}, {Err("第1行<Y_坐标>列数据超范围...")}, false},
        {"Y 11,000,000.01", Plane("3500000", "11000000.01"), false, {}, {}, true},
        {"Y 48,000,000", Plane("3500000", "48000000"), false, {}, {Err("第1行<Y_坐标>列数据超范围...")}, false},
        {"Y 48,000,000.01", Plane("3500000", "48000000.01"), false, {}, {}, true},
        {"Y 100,000,000", Plane("3500000", "100000000"), false, {}, {}, true},
        {"Y 9,999,999", Plane("3500000", "9999999"), false, {}, {Err("第1行<Y_坐标>列数据超范围...")}, false},
        {"first fault of a row only",
         Tri("ABCDEFGHI", "x") + End,
         true,
         {},
         {Err("第1行<拐点号>数据填写超长(>8)...")},
         false},
    };
    for (const Case &c : cases) {
        Coord_Grid grid = Coord_Grid::With_Rows(c.rows, c.degree);
        // A copy, because the callback removes answers as it uses them and the case itself is
        // const.
        QList<int> answers = c.answers;
        QList<Shown_Box> boxes;
        const bool result = Check_Coord_Flex(grid, [&](const QString &text, int flags, const QString &title) {
            boxes.append({text, flags, title});
            // A fault is only acknowledged, so it must not use up an answer meant for a later
            // question.
            if (flags == ERR)
                return int(vbOK);
            // An unexpected question gets No instead of taking from an empty list, which Qt does
            // not allow; the surplus box then fails the comparison below.
            return answers.isEmpty() ? int(vbNo) : answers.takeFirst();
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
        // An answer left over means that an expected question was never asked.
        EXPECT_TRUE(answers.isEmpty()) << c.name;
    }
}

TEST(CoordCheck, EmptyKindBecomesOne)
{
    // Rows 4 and 8 are end rows whose kind is a blank and an empty cell. The third area, rows 9 to
    // 11, has no end row, so the check fails after it has passed both.
    Coord_Grid grid = Coord_Grid::With_Rows(Tri() + QList<QStringList>{{"*", "850", "420", "", " "}} + Tri()
                                            + QList<QStringList>{{"*", "850", "420", "", ""}} + Tri());
    int boxes = 0;
    const auto ask = [&](const QString &, int, const QString &) {
        ++boxes;
        return int(vbOK);
    };
    EXPECT_FALSE(Check_Coord_Flex(grid, ask));  // the last area has no end mark
    EXPECT_EQ(boxes, 1);
    // Row 0 holds the titles and column 0 the row number, so (4, 5) is the kind cell of the first
    // end row.
    EXPECT_EQ(grid.TextMatrix(4, 5), "1");
    EXPECT_EQ(grid.TextMatrix(8, 5), "1") << "cells already set stay so after a failure";
}

TEST(CoordCheck, AsksThroughTheMessageBoxLayerByDefault)
{
    MsgBox_Test::Scope scope;
    // The reply has to be queued before the check runs, since the call without a callback asks
    // through this layer.
    MsgBox_Test::Queue(vbNo);
    Coord_Grid grid = Coord_Grid::With_Rows(Tri() + QList<QStringList>{{"*", "", "", "", "1"}});
    EXPECT_FALSE(Check_Coord_Flex(grid));
    // ASSERT rather than EXPECT, because the lines below index the first box.
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "警告");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbYesNo + vbQuestion);
}

TEST(CoordCheck, DegreeMinuteSecondReading)
{
    struct Case {
        QString text;
        double degrees;
    };
    // The first two digits after the point are minutes, the next two seconds: 116.3025 gives 116 +
    // 30/60 + 25/3600, about 116.5069. Missing digits count as zeros on the right, so 39.5 is 50
    // minutes, not 5. Digits after the fourth are ignored.
    const QList<Case> cases = {
        {"116.3025", 116 + 30 / 60.0 + 25 / 3600.0},
        {"116.3", 116.5},
        {"39.5", 39 + 50 / 60.0},
        {"116", 116},
        {"116.302512", 116 + 30 / 60.0 + 25 / 3600.0},
        {"", 0},
        {"-1.3000", -1 + 0.5},  // minutes are added also to negative degrees
        {"70.6000", 71},        // minutes are not tested against 60
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(DMS_To_Degree(c.text), c.degrees) << c.text.toStdString();
}

}  // namespace
