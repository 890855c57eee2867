#pragma once
#include <QString>

// Chinese numerals as the printed form writes dates: digits 一 to 九, ten 十,
// zero written digit by digit as ○ (U+25CB). The sign of a number is ignored.

// A number of one or two digits as a month or day is written: 5 -> 五,
// 10 -> 十, 11 -> 十一, 20 -> 二十, 23 -> 二十三; 0 and numbers of three or
// more digits give the empty text.
QString Num_To_Chinese(int number);

// A number digit by digit as a year is written: 2008 -> 二○○八, 0 -> ○,
// 10 -> 一○.
QString Digits_To_Chinese(int number);
