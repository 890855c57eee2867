#pragma once
// The registration number (登记号): 13 digits, "3" for a closed-mine
// registration, the 6-digit region code, the two year digits and "2" (the
// first ten: the prefix), then a 3-digit serial within the prefix.
#include <QDate>
#include <QString>
#include <QtGlobal>

class Connection;

// The prefix of a new number: "3" + region code + the last two digits of
// the year + "2".
QString DJH_Prefix_For(const QString &regionCode, const QDate &today = QDate::currentDate());

// The highest serial in 登记 under a prefix of ten characters, 0 when the
// prefix holds no number. The number with the greatest last three characters
// is taken; when its length is not 13 a "警告" box says that numbering may go
// wrong, and its last three characters still count (0 when they hold no
// number). Database errors are thrown (Db_Error).
qint16 Get_Max_DJH_Serial(const QString &prefix);
qint16 Get_Max_DJH_Serial(Connection &conn, const QString &prefix);

// The number a new registration of the region receives: the prefix and the
// highest serial plus one, at least three digits ("001").
QString New_DJH_For_Region(const QString &regionCode, const QDate &today = QDate::currentDate());

// Whether 登记 holds a row with that number.
bool DJH_Exists(const QString &djh);
bool DJH_Exists(Connection &conn, const QString &djh);

// Whether the number may be given to the registration on the form: free in
// 登记, or — while a registration node (not the new-record node "...") is
// selected in the navigator — the number of that registration (Cur_DJH).
bool DJH_Usable(const QString &djh);

// The first validity rule a number text breaks, in the order they are
// checked, or 0 when it keeps them all:
//   1 not 13 characters, or not a number as a whole;
//   2 first character not "3";
//   3 value not strictly between 1110000041000 and 4659999994999;
//   4 not usable (DJH_Usable).
int DJH_Rule_Broken(const QString &djh);

// The message for a broken rule; `column` is the number box's column name.
QString DJH_Rule_Message(int rule, const QString &column = QStringLiteral("登记号"));
