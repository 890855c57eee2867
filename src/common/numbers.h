#pragma once
#include <QString>

// Number semantics shared by the whole program: how a text is read as a
// number, how a number is written as text, and the rounding rules. Plain
// functions on QString and double; no widgets, no database.

// The numeric value of a text, read from the left: blanks, tabs and line
// feeds anywhere are skipped; an optional sign, digits with at most one ".",
// an optional exponent (E or D, optional sign, digits), up to the first other
// character. "&H" and "&O" read hexadecimal and octal digits. A text without
// a leading number gives 0. "1 000" -> 1000, "&H1F" -> 31, "1D2" -> 100,
// "12abc" -> 12, "" -> 0. A number beyond the range of a double reads as
// plus or minus infinity.
double Val(const QString &text);

// Whether a text is a number as a whole (the test behind "请填写数值型数据！"
// and every "is it numeric" decision): surrounding blanks allowed, an
// optional sign, digits with at most one "." (at least one digit). A text
// holding any letter is not a number, so "1e3" is refused; "" and "-" are
// not numbers either, nor is a number beyond the range of a double ("1"
// followed by 400 zeros), which no numeric column can hold.
bool Is_Numeric(const QString &text);

// The general number text: at most 15 significant digits, no exponent, no
// grouping, no trailing zeros after the point, "-" for negatives, "."
// as the decimal point, and a "0" before the point of a value below 1:
// 0.5 -> "0.5", 3 -> "3", -2.25 -> "-2.25", 1e20 -> "100000000000000000000".
QString Num_Text(double v);

// A number through a named numeric pattern such as "0.####", "0.0000",
// "000", "0.00", "000000000.00": "0" is a digit always written, "#" a digit
// written only when significant; halves are rounded away from zero, on the
// value's 15-digit decimal text (2.675 with "0.00" gives "2.68"). A pattern
// with a point always writes the point: 3 with "0.####" gives "3.". A result
// that rounds to zero carries no sign. Only "0", "#" and one "." are
// understood; any other character counts as neither.
QString Format_Number(double v, const QString &pattern);

// Whole-number rounding with halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). Values beyond the range of long long give its
// largest or smallest value; NaN gives 0.
long long Round_Even(double v);

// Whether a value, rounded with halves to even, fits a 16-bit integer
// (-32768 .. 32767).
bool Fits_Int16(double v);

// The number text with a sign position: a leading blank before a number that
// is not negative (" 5", "-5", " 0"); digits as in Num_Text.
QString Str_Num(double v);
