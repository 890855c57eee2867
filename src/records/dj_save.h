#pragma once
// Writing the registration shown on the form: one row each in 登记, 停办,
// 报告 and 坐标, the two corner-point texts, the bounds of the mining-right
// area, and the move of its 质量 and 资源储量 rows to a changed number.
#include <QList>
#include <QString>

class Connection;
class QWidget;

// Writes the registration under the number in the number box, finding its
// stored rows by Cur_DJH. Every box is checked against its column first
// (Check_Kn_Values); then everything is written in one transaction. On any
// failure nothing is kept: the problem is reported, SAVE stays enabled,
// DJ_Check_Failed becomes -1 and the result is false. On success SAVE is
// disabled, the navigator shows the saved number (a new registration gets
// its node before a fresh "..." node; the selected registration node takes
// the number and is opened again; a selected node with children is left as
// it is), Cur_DJH is the number and the result is true.
bool Save_DJ_Data();

// Writes one array of boxes into the row of `table` whose key column holds
// `rowsOf` (the number of the registration whose rows the save changes),
// adding the row when there is none (for 登记 that marks the registration
// new: DJ_Is_New = -1); the key column receives `key`. Throws Db_Error; the
// caller owns the transaction.
void Save_Kn_Table(Connection &conn, const QList<QWidget *> &boxes, const QString &table, const QString &keyColumn,
                   const QString &key, const QString &rowsOf);
