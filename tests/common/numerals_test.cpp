/*
 * Checks two ways of writing a number in Chinese: with 十 for the tens, and digit by digit.
 */
#include <gtest/gtest.h>

#include "common/numerals.h"
#include "support/qstring_print.h"

namespace {

// The tens style gives an empty text for 0 and from 100 on, and 10 is 十 without a leading 一.
TEST(Chinese_Numerals, BothStyles)
{
    const struct {
        int number;
        const char *tens, *digits;
    } cases[] = {
        {0, "", "○"},           {5, "五", "五"},     {10, "十", "一○"},      {11, "十一", "一一"},
        {12, "十二", "一二"},   {20, "二十", "二○"}, {23, "二十三", "二三"}, {31, "三十一", "三一"},
        {99, "九十九", "九九"}, {100, "", "一○○"},   {2008, "", "二○○八"},   {1976, "", "一九七六"},
        {-5, "五", "五"},  // the sign is ignored
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Num_To_Chinese(c.number), QString::fromUtf8(c.tens)) << c.number;
        EXPECT_EQ(Digits_To_Chinese(c.number), QString::fromUtf8(c.digits)) << c.number;
    }
}

// Fixes the code point, since 〇 (U+3007) looks much the same.
TEST(Chinese_Numerals, ZeroIsTheWhiteCircle) { EXPECT_EQ(Digits_To_Chinese(0), QString(QChar(0x25CB))); }

}  // namespace
