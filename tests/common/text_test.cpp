/*
 * Checks the text helpers that count, trim and decode. The two length functions measure different
 * things, bytes in GBK and Unicode characters, so they give different results for the same text.
 * The last tests cover Decode_Gbk and Is_Valid_Utf8, which tells whether bytes can be UTF-8 at
 * all.
 */
#include <gtest/gtest.h>

#include "common/text.h"
#include "support/qstring_print.h"

namespace {

// Chinese characters take two bytes and ASCII one, so 拐点1 is 2 + 2 + 1 = 5.
TEST(Ansi_Len, GbkByteCount)
{
    const struct {
        const char *text;
        int bytes;
    } cases[] = {
        {"", 0},   {"J1", 2}, {"拐点1", 5}, {"矿区编号", 8}, {"１２", 4},  // full-width digits are double-byte
        {"（", 2}, {"○", 2},  {"°′″", 6},   {"a b\t", 4},    {"😀", 1},     // not in GBK: one "?"
        {"J😀", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ansi_Len(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

// A surrogate pair counts once: the text of three rare characters and an "a" has seven UTF-16
// units but gives 4.
TEST(Char_Len, CharactersAsTheDatabaseCountsThem)
{
    const struct {
        QString text;
        int chars;
    } cases[] = {
        {"", 0},
        {"J1", 2},
        {"矿区编号", 4},
        {QString::fromUtf8("😀"), 1},  // outside the BMP: one, not two units
        {QString::fromUtf8("𠀀𠀁𠀂a"), 4},
        {QString(QChar(0xD840)), 1},  // a lone surrogate
        {QString(QChar(0xD840)) + "x", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Char_Len(c.text), c.chars) << c.text.toStdString();
}

TEST(Remove_CrLf, DropsLineBreaksOnly)
{
    EXPECT_EQ(Remove_CrLf("\r\n\r\n\n\r"), "");
    EXPECT_EQ(Remove_CrLf("a,\r\nb,\nc\r"), "a,b,c");
    EXPECT_EQ(Remove_CrLf(" a\tb "), " a\tb ");
}

// QString::trimmed() would also take the tab, the line feed and the wide blank U+3000, which must
// stay here.
TEST(VB_Trim, BlanksOnly)
{
    EXPECT_EQ(VB_Trim("  a b  "), "a b");
    EXPECT_EQ(VB_Trim("   "), "");
    EXPECT_EQ(VB_Trim("\ta\n"), "\ta\n");
    EXPECT_EQ(VB_Trim(QString::fromUtf8("\u3000甲 ")), QString::fromUtf8("\u3000甲"));
}

TEST(Gbk_Files, DecodeAndDetect)
{
    // Three characters of two bytes each and the line break make the length of 8.
    const QByteArray gbk("\xb5\xc7\xbc\xc7\xbf\xe2\r\n", 8);  // 登记库
    EXPECT_FALSE(Is_Valid_Utf8(gbk));
    EXPECT_EQ(Decode_Gbk(gbk), QString::fromUtf8("登记库\r\n"));
    // A character GBK lacks, in the four bytes of GB18030.
    EXPECT_EQ(Decode_Gbk(QByteArray("\xb5\xc7\x82\x35\x87\x38")), QString::fromUtf8("登䶵"));

    const QByteArray utf8 = QString::fromUtf8("登记库\r\n/home/q").toUtf8();
    EXPECT_TRUE(Is_Valid_Utf8(utf8));
    EXPECT_TRUE(Is_Valid_Utf8(""));
    EXPECT_TRUE(Is_Valid_Utf8("plain ascii"));
    EXPECT_FALSE(Is_Valid_Utf8("\xe7\x99"));  // cut-off sequence
    EXPECT_FALSE(Is_Valid_Utf8("\xc0\xaf"));  // overlong "/"
}

}  // namespace

namespace {

TEST(Gbk_Files, Utf8EdgeSequences)
{
    // The literal with the byte-order mark is split because the hex escape would otherwise take in
    // "abc" as further digits. QByteArray stops at the first zero byte, so a row cannot contain
    // one.
    const struct {
        const char *bytes;
        bool valid;
    } cases[] = {
        {"\xef\xbb\xbf"
         "abc",
         true},                       // byte-order mark
        {"\xf0\x9f\x98\x80", true},   // four-byte sequence
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xe0\x80\xaf", false},      // overlong
        {"\x80", false},              // lone continuation byte
        {"a\xc3", false},             // cut off at the end
        {"\xc3\xa9", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Is_Valid_Utf8(QByteArray(c.bytes)), c.valid) << c.bytes;
}

}  // namespace
