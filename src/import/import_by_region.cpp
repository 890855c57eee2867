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

long Import_Xzq(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar)
{
    if (!cond.Is_Empty() && !Xzq_Condition_Usable(cond)) {
        Db_Error e(5, Xzq_Code_Refusal_Text(cond));
        e.Source = QStringLiteral("DataImportXzq");
        throw e;
    }
    Start_Ask_Run();
    Delete_Xzq_Before_Import(cond, kinds);
    return Import_Xzq_Data(cond, kinds, pbar);
}

long Import_Xzq(const Connection &source, const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar)
{
    Import_Run run(source);
    const long stored = Import_Xzq(cond, kinds, pbar);
    run.Commit();
    return stored;
}

long Delete_Xzq_Before_Import(const Xzq_Condition &cond, Xzq_Kinds kinds)
{
    return Delete_Xzq_Data(*DB_Conn, cond, kinds, true);
}

long Import_Xzq_Table(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar)
{
    return Copy_Table(Import_Xzq_Table_Copy(step, cond, pbar)).Stored;
}

long Import_Xzq_Data(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar)
{
    long stored = 0;
    for (const Xzq_Import_Step &step : Import_Xzq_Plan(kinds)) stored += Import_Xzq_Table(step, cond, pbar);
    return stored;
}
