#pragma once
// The comparison of the reserve lines of one key with the reserve rows of
// the statistics database (table KCL_ZYCL), and the checks that go with it.
#include <QString>
#include <QtGlobal>

#include <vector>

#include "reserves/reserve_rows.h"

class Connection;

// What a comparison with the statistics database found: nothing compared
// (no statistics database, or nothing to look the lines up by), every line
// there, or a line that is not.
enum class Zycl_Comparison { Not_Made, Same, Differs };

// The statistics year of a registration: characters 8 and 9 of the number
// (the two year digits, read as a leading number, 0 when there is none) give
// 2000 + yy when yy is at most the current year's last two digits, else
// 1900 + yy.
int Statistics_Year(const QString &djh, int currentYear);
int Statistics_Year(const QString &djh);

// The registration-class number of a mine: 所属矿山编号 + 2000 (0 when Null).
struct Mine_Numbers {
    QString Area;   // 停办.矿区编号, empty when Null or without a 停办 row
    int Class = 0;  // 所属矿山编号 + 2000, 0 when Null or without a row
};
Mine_Numbers Read_Mine_Numbers(Connection &reg, const QString &djh);

// Whether every filled code box of the lines has its row in KCL_ZYCL of the
// statistics database `tjk` (year, area, class, the key, reserve class 19001,
// the code, the line's metal and ore amounts of that code, the
// combination): Same, or Differs at the first code without its row.
// Not_Made without the mine's area or class number, by which the rows are
// found. Failures of the statements are thrown as Db_Error.
Zycl_Comparison Reserves_Match_Statistics(Connection &reg, Connection &tjk, const QString &djh, const Row_Key &key,
                                          qint16 comboCode, const QString &comboName,
                                          const std::vector<Reserve_Line> &lines, int currentYear);

// The statement Reserves_Match_Statistics reads the mine's rows of KCL_ZYCL
// with (ZYCLLX, JSL, KSL of the year, area, class, key, reserve class 19001
// and combination).
QString Statistics_Match_Sql();

// The base-reserves check: one line per pair (111/111b, 121/121b, 122/122b)
// whose base amounts are below its reserves amounts in absolute value,
// e.g. "111数据比111b数据绝对值大"; empty when every pair passes.
QStringList Base_Reserve_Failures(const std::vector<Reserve_Line> &lines);
