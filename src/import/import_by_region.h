#pragma once
// Import by region: the registrations of one administrative region (停办
// alone, or the four kinds) in the registration database are replaced by
// those of a source database. The region's registrations are deleted first
// (the deletion by region), then the source's kind table rows of the region
// and, through them, their rows of the common tables are appended unchanged
// by the row copy rule. The deletion and the whole import are one
// transaction: a run that fails half-way leaves the database as it was.
//
// A source registration that cannot come in whole (its 登记 row or its kind
// row missing from the file, a value its column cannot take, a number the
// file holds twice in a table of one row per registration) is left out with
// its reason, and the database's registration of that number is then kept,
// not deleted. Without a region, a 登记 row of the file without any kind
// row counts among the refused registrations. A number the
// database holds outside the replaced registrations ends the run, naming
// it: nothing is imported.
#include <QList>
#include <QString>
#include <QStringList>

#include "services/region_sql.h"

class Connection;
class QProgressBar;
struct Import_Outcome;
struct Table_Copy;

// One table copy of the import plan: `Table` selected through kind table
// `Kind` (a kind table is selected through itself).
struct Xzq_Import_Step {
    QString Table;
    QString Kind;
    // The kind tables before Kind in the plan: a common table leaves out
    // the numbers they select, which have brought their common rows
    // already (a number that stands in two kind tables).
    QStringList Earlier;
};

// The plan: with the four kinds the kind tables 查明, 占用, 停办, 压覆, then
// for each of them the common tables 登记, 报告, 质量, 资源储量, 坐标 (24
// copies); with 停办 alone 停办 and its five common tables (6 copies).
QList<Xzq_Import_Step> Import_Xzq_Plan(Xzq_Kinds kinds);

// The table copy of one step over the attached source: a kind table's rows
// in the region, or a common table's rows whose 登记号 has a row of the
// kind table in the region (every such row without a condition). The code
// is bound as a value. A row the registration database refuses stops the
// run.
Table_Copy Import_Xzq_Table_Copy(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar);

// The region's registrations of the chosen kinds deleted from DB_Conn before
// the import: the deletion by region, where a blank code means every
// registration of the kinds. The registrations of the numbers the run has
// refused are spared, and so are the common rows of a number that a kind
// row left in the database still holds. Returns the number of rows deleted.
long Delete_Xzq_Before_Import(const Xzq_Condition &cond, Xzq_Kinds kinds);

// One table of the plan copied from the attached source into DB_Conn, the
// refused numbers left out (inside Import_Xzq). Returns the number of rows
// appended.
long Import_Xzq_Table(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar);

// Every table of the plan, in its order (inside Import_Xzq). Returns the
// number of rows appended.
long Import_Xzq_Data(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar);

// The run's work inside an Import_Run on the source: the asking import's
// state reset; the registrations that cannot come in whole refused; the
// region's registrations of the chosen kinds deleted (every one of them for
// a blank code), the refused numbers' spared; a number still held in the
// database refused with the run (Db_Error naming it); the plan copied. A
// code that is neither blank nor of a usable level is refused (Db_Error
// number 5) before anything runs. Returns the number of rows appended;
// `outcome`, when given, receives how many registrations came in and which
// were left out, and why.
long Import_Xzq(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar = nullptr,
                Import_Outcome *outcome = nullptr);

// The same as a whole run from `source` in one transaction, without the
// safety copy: any Db_Error rolls it back and is rethrown.
long Import_Xzq(const Connection &source, const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar = nullptr,
                Import_Outcome *outcome = nullptr);
