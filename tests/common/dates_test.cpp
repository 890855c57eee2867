/*
 * Pins the date helpers with tables of inputs and expected results: joining year, month and day
 * into one text with the 年, 月 and 日 marks, cutting such a text apart again, checking typed parts,
 * and reading and writing calendar dates. Parts travel as strings, so zeros and blanks can be
 * checked as well. Each table loop uses EXPECT, so a failing row prints its input and the rows
 * behind it still run. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include "common/dates.h"
#include "support/qstring_print.h"

namespace {

// Decodes UTF-8 bytes, so that a mark such as 年 becomes one QString character instead of three
// separate bytes.
QString U(const char *s) { return QString::fromUtf8(s); }

// An empty month or day drops out together with its mark, so 2008, "", 5 gives 2008年5日. An empty
// year empties the whole result, even with month and day given.
TEST(Join_Date_Text, JoinsThePartsAsEntered)
{
    const struct {
        const char *y, *m, *d, *text;
    } cases[] = {
        {"2008", "11", "13", "2008年11月13日"},
        {"2008", "5", "", "2008年5月"},
        {"2008", "", "", "2008年"},
        {"2008", "", "5", "2008年5日"},
        {"", "5", "13", ""},
        {"2008", "05", "03", "2008年05月03日"},  // zeros kept
        {" 208", " 5", "", " 208年 5月"},        // blanks kept
    };
    for (const auto &c : cases)
        EXPECT_EQ(Join_Date_Text(U(c.y), U(c.m), U(c.d)), U(c.text)) << c.text;
}

// A part runs from behind the mark before it up to its own mark. In 5月2008年 the month would start
// behind 年, at index 7, but its mark stands at index 1, so the result is empty.
TEST(Get_Date_Part, SplitsByTheMarks)
{
    const struct {
        const char *text, *part, *result;
    } cases[] = {
        {"2008年11月13日", "年", "2008"},
        {"2008年11月13日", "月", "11"},
        {"2008年11月13日", "日", "13"},
        {"2008年5月", "年", "2008"},
        {"2008年5月", "月", "5"},
        {"2008年5月", "日", ""},
        {"2008年", "年", "2008"},
        {"2008年", "月", ""},
        {"2008年5日", "日", "2008年5"},  // no month mark: the day runs from the start
        {"5月3日", "月", "5"},           // no year mark: the month runs from the start
        {"", "年", ""},
        {"2008年5月3日", "时", ""},
        {"2008年5月3日", "", ""},
        {"5月2008年", "月", ""},  // marks out of order
    };
    for (const auto &c : cases)
        EXPECT_EQ(Get_Date_Part(U(c.text), U(c.part)), U(c.result)) << c.text << " " << c.part;
}

// What the three boxes of a stored date show: the marked parts without the
// blanks around them, a date in another shape as its calendar parts, and
// nothing for texts that are neither.
TEST(Date_Box_Parts, ShowsTheStoredDateInItsThreeBoxes)
{
    // A marked text is cut, not calculated: 03 stays 03 and month 13 passes. A text of another
    // shape is read as a date first, which drops the zeros (2005-03-01 gives 3 and 1) and gives
    // three empty parts when the date does not exist. The list has three entries in either case.
    const struct {
        const char *stored, *year, *month, *day;
    } cases[] = {
        {"2005年3月1日", "2005", "3", "1"},
        {" 2005年 3月1日 ", "2005", "3", "1"},
        {"2008年03月05日", "2008", "03", "05"},
        {"2005年", "2005", "", ""},
        {"2005年13月1日", "2005", "13", "1"},  // shown as stored; the check before saving refuses it
        {"2005年2月30日", "2005", "2", "30"},
        {"2005-3-1", "2005", "3", "1"},
        {" 2005/03/01 ", "2005", "3", "1"},
        {"2005-03-01 00:00:00", "2005", "3", "1"},
        {"2024.3.15", "2024", "3", "15"},
        {"2024.03.15 00:00:00", "2024", "3", "15"},
        {"2005-2-30", "", "", ""},  // no date: nothing is guessed
        {"2024.2.30", "", "", ""},
        {"2024.3.15.", "", "", ""},
        {"20050301", "", "", ""},
        {"1998.07", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Date_Box_Parts(U(c.stored)), (QStringList{U(c.year), U(c.month), U(c.day)})) << c.stored;
}

// Code 1 is a year that is not four characters long, 2 a month outside 1 to 12, 3 parts that form
// no calendar date, 0 no objection. The order matters: 200/5/3 stops at 1. A blank year ends the
// check with 0, but a blank month is not an empty one and gives 2.
TEST(Check_Date_Parts, FirstRuleBroken)
{
    const struct {
        const char *y, *m, *d;
        int code;
    } cases[] = {
        {"", "", "", 0},        {"  ", " ", "", 0},     {"200", "", "", 1},
        {"200", "5", "3", 1},   {"20080", "", "", 1},   {"2008", "13", "", 2},
        {"2008", "0", "", 2},   {"2008", " ", "", 2},   {"2008", "2", "30", 3},
        {"2008", "2", "29", 0}, {"2007", "2", "29", 3}, {"2008", "5", "", 0},
        {"2008", "", "5", 3},   {"2008", "4", "31", 3}, {"2008", "12", "31", 0},
        {"abcd", "", "", 0},                            // without a day the year is not read
        {"abcd", "5", "3", 3},  {"1850", "5", "3", 0},  // the saving range is not checked here
        {"2008", "5a", "3", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Check_Date_Parts(U(c.y), U(c.m), U(c.d)), c.code) << c.y << "/" << c.m << "/" << c.d;
}

// Both limits belong to the range, and the upper one is a moment, not a day: midnight of 4000/1/1
// passes, one second later does not. An impossible time such as 25:00 refuses the whole text.
TEST(Is_Valid_Date, CalendarDatesFrom1900To4000)
{
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"1900/1/1", true},
        {"4000/1/1", true},
        {"1899/12/31", false},
        {"4000/1/2", false},
        {"", false},
        {"2008/13/1", false},
        {"2008/2/29", true},
        {"2007/2/29", false},
        {"2008-05-03", true},
        {"2008-05-03 00:00:00", true},
        {"2008-05-03T10:30", true},
        {"4000-01-01 00:00:00", true},
        {"4000-01-01 00:00:01", false},
        {"2008年5月3日", true},
        {"2008年5月", false},
        {"2008/5", false},
        {"2008/5/3/1", false},
        {"abc", false},
        {"2008/5/3x", false},
        {"2008-05-03 25:00", false},
        {"08/5/3", true},  // two-digit years fall in 1930..2029
        {"2008.5.3", true},
        {"2008.5", false},
        {"1.5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Is_Valid_Date(U(c.text)), c.valid) << c.text;
}

// The result tests as false when no date can be read. The range of Is_Valid_Date does not apply
// here: 1899/12/31 is read, though that check refuses it.
TEST(Read_Date, GivesTheDate)
{
    EXPECT_EQ(Read_Date("2008/5/3"), QDate(2008, 5, 3));
    EXPECT_EQ(Read_Date(" 2008 / 05 / 03 "), QDate(2008, 5, 3));
    EXPECT_EQ(Read_Date("2008-05-03 12:00:00"), QDate(2008, 5, 3));
    // These two lines fix where the century changes: 29 is the last year taken as 20xx, 30 the
    // first taken as 19xx.
    EXPECT_EQ(Read_Date("29/1/1"), QDate(2029, 1, 1));
    EXPECT_EQ(Read_Date("30/1/1"), QDate(1930, 1, 1));
    EXPECT_EQ(Read_Date("1899/12/31"), QDate(1899, 12, 31));
    EXPECT_FALSE(Read_Date("2008//3"));
}

// A single M or D writes no leading zero, a double one pads to two digits, and other characters
// such as 年 are copied.
TEST(Format_Date, Patterns)
{
    const QDate d(2008, 5, 3);
    EXPECT_EQ(Format_Date(d, "YYYY/M/D"), "2008/5/3");
    EXPECT_EQ(Format_Date(QDate(2008, 11, 13), "YYYY/M/D"), "2008/11/13");
    EXPECT_EQ(Format_Date(d, "YYYY-MM-DD"), "2008-05-03");
    EXPECT_EQ(Format_Date(d, U("YYYY年M月D日")), U("2008年5月3日"));
    EXPECT_EQ(Chinese_Date_Text(QDate(2026, 1, 5)), U("2026年1月5日"));
    EXPECT_EQ(Chinese_Date_Text(QDate(2008, 11, 3)), U("2008年11月3日"));
    EXPECT_EQ(Format_Date(QDate(1900, 1, 1), "YYYY/M/D"), "1900/1/1");
}

}  // namespace
