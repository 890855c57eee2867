#include "import/import_by_region.h"

#include "db/database.h"
#include "import/delete_by_region.h"
#include "import/import_conflict.h"
#include "import/import_source.h"
#include "shell/globals.h"
#include "shell/main_window.h"

namespace {

} // namespace

QList<Xzq_Import_Step> Import_Xzq_Plan(Xzq_Kinds kinds)
{
    QList<Xzq_Import_Step> plan;
    const QStringList kindTables = Xzq_Kind_Tables(kinds);
    for (const QString &kind : kindTables) plan.append({kind, kind, {}});
    QStringList earlier;
    for (const QString &kind : kindTables) {
        for (const QString &table : Common_Tables()) plan.append({table, kind, earlier});
        earlier << kind;
    }
    return plan;
}

Table_Copy Import_Xzq_Table_Copy(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar)
{
    // An unusable code must never widen into "every row" here: the run
    // refuses it before it gets this far, and a blank code means no limit.
    Xzq_Condition used = cond;
    if (!Xzq_Condition_Usable(cond)) used.Level = Xzq_Level::None;

    Table_Copy copy;
    copy.Table = step.Table;
    copy.From = Import_Source_Alias() + QLatin1Char('.') + Sql_Name(step.Table) + QStringLiteral(" AS s");
    if (step.Table == step.Kind) {
        const Sql_Part c = Xzq_Code_Condition(used, QStringLiteral("s.\"行政区代码\""));
        copy.Where = c.Text;
        copy.Params = c.Params;
    } else {
        const Sql_Part ids = Xzq_Djh_Subquery(used, step.Kind, Import_Source_Alias());
        copy.Where = QStringLiteral("s.\"登记号\" IN (") + ids.Text + QLatin1Char(')');
        copy.Params = ids.Params;
        for (const QString &earlier : step.Earlier) {
            const Sql_Part e = Xzq_Djh_Subquery(used, earlier, Import_Source_Alias());
            copy.Where += QStringLiteral(" AND s.\"登记号\" NOT IN (") + e.Text + QLatin1Char(')');
            copy.Params += e.Params;
        }
    }
    // A row the registration database refuses ends the run; the run's
    // transaction then takes back everything it did.
    copy.On_Failure = Row_Failure::Stop;
    copy.PBar = pbar;
    return copy;
}

namespace {

// The condition on a row's 登记号 that it was not refused by the run.
QString Not_Refused_Row(const QString &alias = QString())
{
    return Registration_Refusals::Not_Refused((alias.isEmpty() ? QString() : alias + QLatin1Char('.'))
                                              + QStringLiteral("\"登记号\""));
}

// A number of the run that the database still holds after the deletion
// (outside the replaced registrations, or as rows without a kind row):
// its rows would clash with the source's or join them. The run ends here.
void Refuse_Run_On_Held_Number(const Sql_Part &numbers)
{
    for (const QStringList *tables : {&All_Kind_Tables(), &Common_Tables()}) {
        for (const QString &t : *tables) {
            const QVariant djh = DB_Conn->Scalar(
                QStringLiteral("SELECT n.d FROM (%1) AS n WHERE n.d IS NOT NULL AND %2 AND EXISTS "
                               "(SELECT 1 FROM main.%3 AS m WHERE m.\"登记号\" = n.d) LIMIT 1")
                    .arg(numbers.Text, Registration_Refusals::Not_Refused(QStringLiteral("n.d")), Sql_Name(t)),
                numbers.Params);
            if (djh.isNull()) continue;
            Db_Error e(Db_Err_Constraint,
                       QStringLiteral("登记号【") + djh.toString() + QStringLiteral("】在当前数据库的[") + t
                           + QStringLiteral("]表中已有数据，它不在本次替换的行政区和登记类型之内，导入文件中的这个登记无法导入。"));
            e.Source = QStringLiteral("DataImportXzq");
            throw e;
        }
    }
}

} // namespace

Sql_Part Xzq_Source_Numbers(const Xzq_Condition &cond, Xzq_Kinds kinds)
{
    Xzq_Condition used = cond;
    if (!Xzq_Condition_Usable(cond)) used.Level = Xzq_Level::None;
    Sql_Part out;
    QStringList selects;
    for (const QString &kind : Xzq_Kind_Tables(kinds)) {
        const Sql_Part where = Xzq_Kind_Rows_Where(used, kind);
        selects << QStringLiteral("SELECT \"登记号\" AS d FROM ") + Import_Source_Table(kind) + where.Text;
        out.Params += where.Params;
    }
    out.Text = selects.join(QStringLiteral(" UNION "));
    return out;
}

long Import_Xzq(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar, Import_Outcome *outcome)
{
    if (!cond.Is_Empty() && !Xzq_Condition_Usable(cond)) {
        Db_Error e(5, Xzq_Code_Refusal_Text(cond));
        e.Source = QStringLiteral("DataImportXzq");
        throw e;
    }
    Start_Ask_Run();
    Import_Outcome own;
    Import_Outcome &result = outcome ? *outcome : own;
    Registration_Refusals *slot = nullptr;
    Refusals_Of_Run refusals(slot, result);

    // The run's numbers, gathered once for the checks below. Without a region
    // every registration of the chosen kinds is replaced, and a 登记 row of
    // the source without any kind row is taken in to be refused by name.
    const Sql_Part brought = Xzq_Source_Numbers(cond, kinds);
    QString select = brought.Text;
    if (cond.Is_Empty())
        select += QStringLiteral(" UNION ") + Source_Lone_Dj_Numbers(kinds == Xzq_Kinds::Stopped_Only);
    const Run_Numbers gathered(select, brought.Params);
    const Sql_Part numbers{Run_Numbers::Select(), {}};

    // Registrations that cannot come in whole are known before anything is
    // deleted, so that the database keeps its own of these numbers.
    refusals.Refuse_Incomplete(Xzq_Kind_Tables(kinds), numbers.Text, numbers.Params);
    refusals.Refuse_Doubled(Xzq_Kind_Tables(kinds) + Common_Tables(), numbers.Text, numbers.Params);
    // Each table read once: a kind table's rows in the region, a common
    // table's rows of the run's numbers.
    for (const QString &kind : Xzq_Kind_Tables(kinds))
        refusals.Refuse_Unconvertible(Import_Xzq_Table_Copy({kind, kind, {}}, cond, nullptr));
    for (const QString &table : Common_Tables()) {
        Table_Copy rows;
        rows.Table = table;
        rows.From = Import_Source_Table(table) + QStringLiteral(" AS s");
        rows.Where = QStringLiteral("s.\"登记号\" IN (%1)").arg(numbers.Text);
        rows.Params = numbers.Params;
        refusals.Refuse_Unconvertible(rows);
    }

    Delete_Xzq_Before_Import(cond, kinds);
    Refuse_Run_On_Held_Number(numbers);
    const long stored = Import_Xzq_Data(cond, kinds, pbar);

    result.Imported = Run_Numbers::Not_Refused_Count();
    result.Refused = refusals.List();
    return stored;
}

long Import_Xzq(const Connection &source, const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar,
                Import_Outcome *outcome)
{
    Import_Run run(source);
    const long stored = Import_Xzq(cond, kinds, pbar, outcome);
    run.Commit();
    return stored;
}

long Delete_Xzq_Before_Import(const Xzq_Condition &cond, Xzq_Kinds kinds)
{
    // A number that a kind row left in the database still holds (a kind not
    // chosen, or outside the region) keeps its common rows: they belong to
    // that registration, which the run does not replace.
    return Delete_Xzq_Data(*DB_Conn, cond, kinds, true,
                           Registration_Refusals::Any() ? Not_Refused_Row() : QString(), true);
}

long Import_Xzq_Table(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar)
{
    Table_Copy copy = Import_Xzq_Table_Copy(step, cond, pbar);
    if (Registration_Refusals::Any())
        copy.Where = copy.Where.isEmpty()
                         ? Not_Refused_Row(QStringLiteral("s"))
                         : QStringLiteral("(%1) AND %2").arg(copy.Where, Not_Refused_Row(QStringLiteral("s")));
    return Copy_Table(copy).Stored;
}

long Import_Xzq_Data(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar)
{
    long stored = 0;
    for (const Xzq_Import_Step &step : Import_Xzq_Plan(kinds)) stored += Import_Xzq_Table(step, cond, pbar);
    return stored;
}
