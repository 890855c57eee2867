#pragma once
// The tables of a registration database that hold registrations' rows, and
// the sorts and orders of them the commands work in. Every list of them the
// program uses is made here, from these names only.
//
// A kind table (查明, 占用, 停办, 压覆) holds one row for each registration
// of its kind, with the registration's 行政区代码; the common tables (登记,
// 报告, 质量, 资源储量, 坐标) hold the rows of registrations of every kind.
#include <QString>
#include <QStringList>

// The tables whose rows a registration database holds, in the template's
// order: 登记, 停办, 报告, 坐标, 质量, 资源储量, 查明, 占用, 压覆.
const QStringList &Registration_Record_Tables();

// The four kind tables in the order the region commands take them: 查明,
// 占用, 停办, 压覆.
const QStringList &All_Kind_Tables();
// The five common tables, 登记 first: 登记, 报告, 质量, 资源储量, 坐标.
const QStringList &Common_Tables();
bool Is_Kind_Table(const QString &table);

// The kind tables with 停办, the kind of the registrations the form shows,
// first and the others after it in their order: 停办, 查明, 占用, 压覆. The
// import by number takes the kinds in this order, and the region export
// copies the common rows of each kind in it.
const QStringList &Kind_Tables_Stopped_First();

// The tables of registrations of the given kinds, in the order they are
// imported, exported and deleted by number: 登记, the kind tables as given,
// then the other common tables (报告, 质量, 资源储量, 坐标).
QStringList Registration_Tables_Of(const QStringList &kinds);
// Those of a registration of the kind 停办, the one the form shows: 登记,
// 停办, 报告, 质量, 资源储量, 坐标.
const QStringList &DJ_Record_Tables();
