#pragma once
// Deletion of one administrative region's registrations from a registration
// database: for each chosen kind table K (查明, 占用, 停办, 压覆 in this
// order) the rows of the common tables 登记, 报告, 质量, 资源储量, 坐标 whose
// 登记号 has a row of K in the region; then the region's rows of the kind
// tables themselves. The kind rows are what marks a registration as the
// region's, so every common table is cleared before the first kind table.
//
// Each step is one set-based DELETE with the region code bound as a value.
// The whole deletion runs in one transaction: a failure half-way leaves the
// database as it was.
#include <QList>
#include <QString>
#include <QVariantList>

#include "services/region_sql.h"

class Connection;

// One deletion statement of the sequence.
struct Xzq_Delete_Statement {
    QString Table;  // the table rows are deleted from
    QString Kind;   // the kind table that marks the region's registrations
    QString Sql;
    QVariantList Params;
};

// The statements in the order they run. With a condition that has no level
// (blank code, or a code that is not 2, 4 or 6 characters once reduced)
// they carry no region condition: every registration of the chosen kinds.
// `spare`, when given, is a condition on a row's "登记号" (no parameters)
// that keeps its registration out of the deletion.
// `keepShared`: a number that also has a kind row staying in the database
// (of a kind not chosen, or outside the region) keeps its common rows, which
// that registration goes on using.
QList<Xzq_Delete_Statement> Delete_Xzq_Statements(const Xzq_Condition &cond, Xzq_Kinds kinds,
                                                  const QString &spare = QString(), bool keepShared = false);

// Whether a condition can drive the region deletion: a code of province,
// city or county level whose county form is a number.
bool Xzq_Condition_Usable(const Xzq_Condition &cond);

// The text shown when a code has no usable level.
QString Xzq_Code_Refusal_Text(const Xzq_Condition &cond);

// Runs the deletion on `conn` in one transaction (a savepoint when the
// caller has a transaction open) and returns the number of rows deleted.
// `allowAll`: a blank code deletes every registration of the chosen kinds
// (the import by region); otherwise a condition that is not usable is
// refused. A refused code throws Db_Error (number 5) before any statement;
// a database error rolls the deletion back and is rethrown.
long Delete_Xzq_Data(Connection &conn, const Xzq_Condition &cond, Xzq_Kinds kinds, bool allowAll = false,
                     const QString &spare = QString(), bool keepShared = false);

// Run after registrations were deleted behind the form window's back and
// before its navigator is rebuilt: when the registration it shows (Cur_DJH)
// is no longer in 登记, the form is emptied and forgets it, so nothing of a
// deleted registration can be edited, saved back or given reserves rows
// again. The rebuild then opens no registration, or a new one in the
// number list.
void Forget_Deleted_Current_Registration();
