#pragma once
#include <QDate>
#include <QString>

#include <optional>

// Dates as the registration keeps them. A stored date is a text: the year
// followed by "年", the month by "月" and the day by "日", missing parts left
// out ("2008年11月13日", "2008年5月", "2008年"). On the form it is entered in
// three boxes (year, month, day) that these functions join, split and check.

// The calendar date a text reads as, or nothing. Accepted: year, month and
// day separated by "/", "-" or "." ("2008/5/3", "2008-05-03", "2008.5.3",
// as other installations and spreadsheets write dates), optionally followed
// by a time of day ("2008-05-03 00:00:00", "2008-05-03T10:30"), and the
// stored form "2008年5月3日". Blanks around the parts are allowed; a year of
// one or two digits is taken as 1930..2029. The time of day is not returned.
std::optional<QDate> Read_Date(const QString &text);

// Whether a text reads as a date from 1900-01-01 through 4000-01-01, both
// ends included.
bool Is_Valid_Date(const QString &text);

// The stored date text of three entered parts: empty when the year is empty;
// otherwise year + "年", then month + "月" when the month is not empty, then
// day + "日" when the day is not empty. Parts are taken as they stand (no
// trimming, no zeros added or removed); "2008", "", "5" gives "2008年5日".
QString Join_Date_Text(const QString &year, const QString &month, const QString &day);

// One part of a stored date text: part is "年", "月" or "日". The year is the
// text before "年"; the month the text between "年" (or the start) and "月";
// the day the text between "月" (or the start) and "日". Empty when the text
// is empty, when the asked mark does not occur, when part is anything else,
// or when the marks stand out of order.
QString Get_Date_Part(const QString &text, const QString &part);

// The year, month and day boxes of a stored date text. A text holding any of
// the marks "年", "月", "日" gives its parts (Get_Date_Part, blanks around
// them removed). A text without them that reads as a calendar date in another
// shape ("2005-3-1", "2005.3.1", "2005/03/01 00:00:00", as imports leave
// dates; Read_Date) gives that date's year, month and day as plain numbers,
// so that the date shows rather than three empty boxes. Anything else gives
// three empty texts.
QStringList Date_Box_Parts(const QString &stored);

// Checks three entered parts before saving: 0 when they may be saved, 1 when
// the year is not exactly 4 characters, 2 when a given month reads as a
// number below 1 or above 12, 3 when year/month/day is no calendar date.
// All three blank gives 0; an empty day gives 0 once year and month pass.
int Check_Date_Parts(const QString &year, const QString &month, const QString &day);

// A date through a pattern of YYYY (four-digit year), YY, MM/M (month with or
// without a leading zero) and DD/D (day); every other character is copied.
// "YYYY/M/D" gives "2008/5/3", "YYYY年M月D日" gives "2008年5月3日".
QString Format_Date(const QDate &date, const QString &pattern);

// The date as "2026年1月5日": four-digit year, month and day without leading
// zeros (status bar, default names of export files).
QString Chinese_Date_Text(const QDate &date);
