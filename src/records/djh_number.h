#pragma once
// The registration number (登记号): 13 digits, "3" for a closed-mine
// registration, the 6-digit region code, the two year digits and "2" (the
// first ten: the prefix), then a 3-digit serial within the prefix.
#include <QDate>
#include <QString>
#include <QStringList>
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
// highest serial plus one, at least three digits ("001"), passing over
// serials that rows of the other tables hold without a 登记 row.
QString New_DJH_For_Region(const QString &regionCode, const QDate &today = QDate::currentDate());

// Whether 登记 holds a row with that number.
bool DJH_Exists(const QString &djh);
bool DJH_Exists(Connection &conn, const QString &djh);

// The tables of a registration (DJ_Record_Tables, in that order) that hold
// rows under the number. Throws Db_Error.
QStringList DJH_Tables_Holding(const QString &djh);
QStringList DJH_Tables_Holding(Connection &conn, const QString &djh);

// Whether the number may be given to the registration on the form: held by
// no table of a registration, or — while a registration node (not the
// new-record node "...") is selected in the navigator — the number of that
// registration (Cur_DJH) while 登记 holds it. Rows under a number that 登记
// lacks (left by another installation or an import) make it unusable too,
// also when it is Cur_DJH (the form shows nothing of them): a save under it
// would collide with them or take them over.
bool DJH_Usable(const QString &djh);

// For a number DJH_Usable refuses: the tables that hold rows under it when
// 登记 does not (they are named in the refusal), else nothing. Throws
// Db_Error.
QStringList DJH_Orphan_Tables(const QString &djh);
// The note naming such tables in a refusal, "（表：停办、质量）"; empty for none.
QString DJH_Tables_Note(const QStringList &tables);

// The first validity rule a number text breaks, in the order they are
// checked, or 0 when it keeps them all:
//   1 not 13 characters, or not a number as a whole;
//   2 first character not "3";
//   3 value not strictly between 1110000041000 and 4659999994999;
//   4 not usable (DJH_Usable).
int DJH_Rule_Broken(const QString &djh);

// The message for a broken rule; `column` is the number box's column name.
// A number refused for rows that 登记 lacks names their tables
// (orphanTables, DJH_Orphan_Tables).
QString DJH_Rule_Message(int rule, const QString &column = QStringLiteral("登记号"),
                         const QStringList &orphanTables = {});
