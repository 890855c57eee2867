/*
 * Pins the conversions between text and numbers and the rounding behind them. Val reads leniently
 * and takes what it can from the front, while Is_Numeric judges the whole text strictly, so the
 * two disagree on many inputs on purpose of their separate rules. Num_Text, Str_Num and
 * Format_Number write numbers, each with its own treatment of sign, digits and zeros. Halves are
 * rounded in two ways: away from zero in Format_Number, to the even neighbour in Round_Even and
 * Fits_Int16.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "support/qstring_print.h"

namespace {

struct Read_Case {
    const char *text;
    double value;
};

// Blanks, tabs and line feeds are skipped even between digits, and reading stops at the first
// character that does not fit. "1 2.5e1x" therefore reads as 12.5e1, which is 125, and the x ends
// it. When no number has been read by then, the value is 0. D works as an exponent letter like E,
// and &H and &O switch the base: &H1F is 16 + 15 = 31, &O17 is 8 + 7 = 15.
TEST(Val, ReadsTheLeadingNumber)
{
    const Read_Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"1 000", 1000},
        {" 1\t0\n0 ", 100},
        {"1 2.5e1x", 125},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&O17", 15},
        {"&O19", 1},  // 9 is no octal digit
        {"&Hx", 0},
        {"1D2", 100},
        {"1d-2", 0.01},
        {"1E+3", 1000},
        {"1e", 1},  // an exponent without digits is not read
        {"1e+", 1},
        {"-5", -5},
        {"+5", 5},
        {"- 5", -5},
        {"--5", 0},
        {"-", 0},
        {".5", 0.5},
        {"-.5", -0.5},
        {".", 0},
        {"12.", 12},
        {"1.2.3", 1.2},
        {"3.5km", 3.5},
        {"1,000", 1},  // no grouping
        {"\r5", 0},    // carriage return is not skipped
        {"０", 0},     // full-width digits are not digits
        {"110101   北京", 110101},
        {"0.1", 0.1},
        {"2008年", 2008},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Zero and negative zero compare as equal, so the table above cannot tell them apart; the sign bit
// has to be looked at directly.
TEST(Val, GivesNoNegativeZero)
{
    EXPECT_FALSE(std::signbit(Val("-0")));
    EXPECT_FALSE(std::signbit(Val("-")));
}

// The whole text must be an optional sign and digits with at most one point, and at least one
// digit must be there. Blanks are dropped at the ends only, and a tab is not a blank. "1 000",
// "1D2" and "&H1F" are refused here although Val reads a number from each.
TEST(Is_Numeric, AcceptsPlainSignedDecimalsOnly)
{
    const struct {
        const char *text;
        bool numeric;
    } cases[] = {
        {"12", true},     {"12.", true},  {".5", true},     {"-3.25", true},  {"+7", true},
        {"  42  ", true}, {"0", true},    {"000123", true}, {"", false},      {" ", false},
        {"-", false},     {".", false},   {"-.", false},    {"abc", false},   {"12a", false},
        {"1e3", false},   {"1D2", false}, {"&H1F", false},  {"1.2.3", false}, {"1 000", false},
        {"1,000", false}, {"5-", false},  {"--5", false},   {"\t5", false},   {"１２", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Is_Numeric(QString::fromUtf8(c.text)), c.numeric) << c.text;
}

// The value decides, not the length: 400 zeros before a 1 pass, a 1 before 400 zeros is 1e400 and
// fails. The largest double is about 1.797e308, so 1e308 fits and 2e308 does not.
TEST(Is_Numeric, RefusesOnlyNumbersBeyondTheRangeOfADouble)
{
    const QString zeros400(400, u'0');
    const struct {
        QString text;
        bool numeric;
    } cases[] = {
        {"1" + zeros400, false},
        {" -1" + zeros400 + " ", false},
        {"2" + QString(308, u'0'), false},                  // 2e308
        {"1" + QString(308, u'0'), true},                   // 1e308
        {"179769313486231570" + QString(291, u'0'), true},  // the largest double
        {zeros400 + "1", true},                             // leading zeros
        {"0." + zeros400 + "1", true},                      // too small reads as 0
        {"1" + zeros400 + "x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Is_Numeric(c.text), c.numeric) << c.text.left(40).toStdString();
}

// The value is rounded to 15 significant digits, zeros behind the decimals are dropped, and places
// beyond the fifteenth are filled with zeros: 123456789012345678 keeps 123456789012346 and gets
// 000 behind it. Negative zero loses its sign.
TEST(Num_Text, WritesTheGeneralNumberText)
{
    const struct {
        double v;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {3, "3"},
        {12.5, "12.5"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {-2.25, "-2.25"},
        {1234.56789, "1234.56789"},
        {2.00004, "2.00004"},
        {0.00004, "0.00004"},
        {1000000, "1000000"},
        {0.1 + 0.2, "0.3"},  // 15 significant digits
        {1.0 / 3, "0.333333333333333"},
        {123456789012345678.0, "123456789012346000"},
        {1e20, "100000000000000000000"},  // never an exponent
        {1.5e-7, "0.00000015"},
        {110101, "110101"},
        {77530000, "77530000"},
        {116.505555555556, "116.505555555556"},
        {-7, "-7"},
        {999999999999999, "999999999999999"},  // the largest whole number written directly
        {-999999999999999, "-999999999999999"},
        {1e15, "1000000000000000"},
        {1234567890123456.0, "1234567890123460"},  // sixteen digits round to fifteen
    };
    for (const auto &c : cases)
        EXPECT_EQ(Num_Text(c.v), QString::fromUtf8(c.text)) << c.text;
}

// A number that is not negative gets a blank where the minus would stand, so text joined to the
// result contains that blank too.
TEST(Str_Num, KeepsASignPosition)
{
    EXPECT_EQ(Str_Num(5), " 5");
    EXPECT_EQ(Str_Num(-5), "-5");
    EXPECT_EQ(Str_Num(0), " 0");
    EXPECT_EQ(Str_Num(-2147467259), "-2147467259");
    EXPECT_EQ(Str_Num(3021), " 3021");
}

// A # shows a decimal only when it is needed, a 0 always shows one. Whole digits are never cut to
// the pattern: 1000 with "000" stays 1000. Rounding follows the decimal writing of the value, as
// 2.675 is stored slightly below that number and still gives 2.68. A carry runs through to the
// whole part, so 9.99995 becomes "10.".
TEST(Format_Number, NamedPatterns)
{
    const struct {
        double v;
        const char *pattern;
        const char *text;
    } cases[] = {
        // at most four decimals, a bare point behind whole numbers
        {3, "0.####", "3."},
        {12.5, "0.####", "12.5"},
        {0.5, "0.####", "0.5"},
        {1234.56789, "0.####", "1234.5679"},
        {2.00004, "0.####", "2."},
        {0.00004, "0.####", "0."},
        {0.00005, "0.####", "0.0001"},  // halves away from zero
        {-0.00005, "0.####", "-0.0001"},
        {-0.00004, "0.####", "0."},  // nothing left of the sign
        {1000000, "0.####", "1000000."},
        {-2.25, "0.####", "-2.25"},
        {9.99995, "0.####", "10."},
        // fixed decimals
        {116.3025, "0.0000", "116.3025"},
        {116.3, "0.0000", "116.3000"},
        {0, "0.0000", "0.0000"},
        {850, "0.0000", "850.0000"},
        {4012345.678, "0.00", "4012345.68"},
        {2.675, "0.00", "2.68"},  // rounds as written, not as stored
        {1.005, "0.00", "1.01"},
        {-1.005, "0.00", "-1.01"},
        {0.125, "0.00", "0.13"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        // whole numbers with leading zeros
        {1, "000", "001"},
        {42, "000", "042"},
        {999, "000", "999"},
        {1000, "000", "1000"},
        {77530000, "000000000.00", "077530000.00"},
        {775, "000000000.00", "000000775.00"},
        // twelve decimals, at least three whole digits
        {116 + 30.0 / 60 + 20.0 / 3600, "###000.000000000000", "116.505555555556"},
        {5.5, "###000.000000000000", "005.500000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format_Number(c.v, c.pattern), QString::fromUtf8(c.text)) << c.v << " " << c.pattern;
}

// Only exact halves are special: 2.5 goes down to 2 and 3.5 up to 4, while 2.6 goes to the
// nearest, 3. Format_Number gives 3 for the same 2.5 with pattern "0".
TEST(Round_Even, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double v;
        long long r;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {0, 0},
        {1e10 + 0.5, 10000000000},
        {1440 * 10 / 25.4, 567},  // 10 mm in twips: 566.93
    };
    for (const auto &c : cases)
        EXPECT_EQ(Round_Even(c.v), c.r) << c.v;
}

// C++ leaves the conversion of a double outside the integer's range undefined, so the results for
// such input are fixed here: the nearer limit, and 0 for NaN.
TEST(Round_Even, ValuesBeyondTheRangeSaturate)
{
    constexpr long long most = std::numeric_limits<long long>::max();
    constexpr long long least = std::numeric_limits<long long>::min();
    EXPECT_EQ(Round_Even(1e300), most);
    EXPECT_EQ(Round_Even(1e19), most);
    EXPECT_EQ(Round_Even(std::numeric_limits<double>::infinity()), most);
    EXPECT_EQ(Round_Even(-1e300), least);
    EXPECT_EQ(Round_Even(-std::numeric_limits<double>::infinity()), least);
    EXPECT_EQ(Round_Even(std::numeric_limits<double>::quiet_NaN()), 0);
    // This is -2 to the power 53, large but within the range, so it must come back unchanged and
    // not as a limit.
    EXPECT_EQ(Round_Even(-9007199254740992.0), -9007199254740992LL);
}

// Rounding comes before the comparison: 32767.4 becomes 32767 and fits, 32767.5 goes to the even
// 32768 and does not.
TEST(Fits_Int16, RangeAfterRounding)
{
    EXPECT_TRUE(Fits_Int16(32767));
    EXPECT_TRUE(Fits_Int16(32767.4));
    EXPECT_TRUE(Fits_Int16(32767.5) == false);
    EXPECT_TRUE(Fits_Int16(-32768));
    EXPECT_TRUE(Fits_Int16(-32768.5));  // halves to even: -32768
    EXPECT_FALSE(Fits_Int16(-32769));
    EXPECT_FALSE(Fits_Int16(1e300));
}

}  // namespace
