#pragma once
// Repair of ore types and grades: every row of 资源储量 and 质量 whose ore
// type or grade is missing receives the default code of its mineral derived
// from the code tables cb02 and cb03 (70010 or 70000; 32, 500, or 30 for
// coal), and lines of one grid row (the same 显示序号) that thereby become
// equal are merged; lines of different grid rows never merge.
#include <QStringList>

#include <functional>

class Connection;

// Kinds of Get_Clear_SQL.
enum { Clear_Kind_Zycl = 1, Clear_Kind_Kszl = 2 };

// The 19 statements of one table's repair, in order: 1 资源储量, 2 质量.
// Any other kind gives an empty list.
QStringList Get_Clear_SQL(int kind);

// Run the statements of one kind on conn, calling step after each.
// Throw Db_Error. They do not open a transaction of their own.
void Clear_Zycl(Connection &conn, const std::function<void()> &step = {});
void Clear_Kszl(Connection &conn, const std::function<void()> &step = {});

// The whole repair (资源储量, then 质量) in one transaction: a failure leaves
// the database as it was and throws Db_Error. Work tables a broken earlier
// run may have left behind are dropped first.
void Clear_Ore_Codes(Connection &conn, const std::function<void()> &step = {});
