#include "import/import_by_region.h"

#include "db/database.h"
#include "import/delete_by_region.h"
#include "import/import_conflict.h"
#include "import/import_source.h"
#include "services/globals.h"

namespace {

// The rows of each copy of the plan, by "table/kind", counted before the run
// writes.
using Copy_Counts = QHash<QString, long long>;

long Copy_Step(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar, const Copy_Counts *counts,
               bool bulkOnly);
long Copy_Plan(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar, const Copy_Counts *counts,
               bool bulkOnly);

}  // namespace

QList<Xzq_Import_Step> Import_Xzq_Plan(Xzq_Kinds kinds)
{
    QList<Xzq_Import_Step> plan;
    const QStringList kindTables = Xzq_Kind_Tables(kinds);
    for (const QString &kind : kindTables)
        plan.append({kind, kind, {}});
    QStringList earlier;
    for (const QString &kind : kindTables) {
        for (const QString &table : Common_Tables())
            plan.append({table, kind, earlier});
        earlier << kind;
    }
    return plan;
}

Table_Copy Import_Xzq_Table_Copy(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar)
{
    // An unusable code must never widen into "every row" here: the run
    // refuses it before it gets this far, and a blank code means no limit.
    Xzq_Condition used = cond;
    if (!Xzq_Condition_Usable(cond))
        used.Level = Xzq_Level::None;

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
    // One look over every table first; the tables one by one only to name
    // the first that holds such a number.
    QStringList held;
    for (const QStringList *tables : {&All_Kind_Tables(), &Common_Tables()})
        for (const QString &t : *tables)
            held << QStringLiteral("EXISTS (SELECT 1 FROM main.%1 AS m WHERE m.\"登记号\" = n.d)").arg(Sql_Name(t));
    if (DB_Conn
            ->Scalar(QStringLiteral("SELECT 1 FROM (%1) AS n WHERE n.d IS NOT NULL AND %2 AND (%3) LIMIT 1")
                         .arg(numbers.Text, Registration_Refusals::Not_Refused(QStringLiteral("n.d")),
                              held.join(QStringLiteral(" OR "))),
                     numbers.Params)
            .isNull())
        return;
    for (const QStringList *tables : {&All_Kind_Tables(), &Common_Tables()}) {
        for (const QString &t : *tables) {
            const QVariant djh = DB_Conn->Scalar(
                QStringLiteral("SELECT n.d FROM (%1) AS n WHERE n.d IS NOT NULL AND %2 AND EXISTS "
                               "(SELECT 1 FROM main.%3 AS m WHERE m.\"登记号\" = n.d) LIMIT 1")
                    .arg(numbers.Text, Registration_Refusals::Not_Refused(QStringLiteral("n.d")), Sql_Name(t)),
                numbers.Params);
            if (djh.isNull())
                continue;
            Db_Error e(Db_Err_Constraint,
                       QStringLiteral("登记号【") + djh.toString() + QStringLiteral("】在当前数据库的[") + t
                           + QStringLiteral(
                               "]表中已有数据，它不在本次替换的行政区和登记类型之内，导入文件中的这个登记无法导入。"));
            e.Source = QStringLiteral("DataImportXzq");
            throw e;
        }
    }
}

}  // namespace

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

    // The run's numbers, gathered once for the checks below, each with the
    // first kind of the plan that brings it. Without a region every
    // registration of the chosen kinds is replaced, and a 登记 row of the
    // source without any kind row is taken in to be refused by name.
    const QStringList kindTables = Xzq_Kind_Tables(kinds);
    QList<Sql_Part> inRegion;
    for (const QString &kind : kindTables)
        inRegion << Xzq_Kind_Rows_Where(cond, kind, QStringLiteral("s"));
    QList<Sql_Part> brought = Run_Numbers::Of_Kinds(kindTables, inRegion);
    if (cond.Is_Empty())
        brought << Sql_Part{Source_Lone_Dj_Numbers(kinds == Xzq_Kinds::Stopped_Only), {}};
    const Run_Numbers gathered(brought);
    const Sql_Part numbers{Run_Numbers::Select(), {}};

    // Registrations that cannot come in whole are known before anything is
    // deleted, so that the database keeps its own of these numbers.
    refusals.Refuse_Incomplete(kindTables, numbers.Text, numbers.Params);
    refusals.Refuse_Doubled(kindTables + Common_Tables(), numbers.Text, numbers.Params);
    // The copies' rows, counted in one pass over each table: a kind table's
    // rows in the region, a common table's rows of the run's numbers grouped
    // by the kind that brings each number. With `check`, the registrations
    // holding a value the rule would not take as it is are refused in the
    // same pass.
    const auto count = [&](bool check) {
        Copy_Counts counts;
        for (const QString &kind : kindTables) {
            const Table_Copy rows = Import_Xzq_Table_Copy({kind, kind, {}}, cond, nullptr);
            counts.insert(
                kind + QLatin1Char('/') + kind,
                (check ? refusals.Count_And_Refuse_Unconvertible(rows, QString()) : Count_Selection(rows, QString()))
                    .value(QString()));
        }
        for (const QString &table : Common_Tables()) {
            Table_Copy rows;
            rows.Table = table;
            rows.From = Import_Source_Table(table) + QStringLiteral(" AS s JOIN ") + Run_Numbers::Table()
                        + QStringLiteral(" AS n ON n.d = s.\"登记号\"");
            const QHash<QString, long long> byKind =
                check ? refusals.Count_And_Refuse_Unconvertible(rows, QStringLiteral("n.k"))
                      : Count_Selection(rows, QStringLiteral("n.k"));
            for (const QString &kind : kindTables)
                counts.insert(table + QLatin1Char('/') + kind, byKind.value(kind));
        }
        return counts;
    };
    // The counts hold while nothing is refused; otherwise each copy counts
    // what it takes.
    const auto usable = [](const Copy_Counts &counts) { return Registration_Refusals::Any() ? nullptr : &counts; };

    long stored = -1;
    {
        // First as if every value goes in as it is: each copy one statement,
        // the values not looked at beforehand. A table that does not go in so,
        // or any other failure, takes this attempt back, and the run goes the
        // careful way below, which finds the registrations holding such
        // values before anything is deleted (and reports any other failure).
        Transaction quick(*DB_Conn);
        try {
            const Copy_Counts counts = count(false);
            Delete_Xzq_Before_Import(cond, kinds);
            Refuse_Run_On_Held_Number(numbers);
            stored = Copy_Plan(cond, kinds, pbar, usable(counts), true);
            quick.Commit();
        } catch (const Db_Error &) {
            stored = -1;
        }
    }
    if (stored < 0) {
        const Copy_Counts counts = count(true);
        Delete_Xzq_Before_Import(cond, kinds);
        Refuse_Run_On_Held_Number(numbers);
        stored = Copy_Plan(cond, kinds, pbar, usable(counts), false);
    }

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
    return Delete_Xzq_Data(*DB_Conn, cond, kinds, true, Registration_Refusals::Any() ? Not_Refused_Row() : QString(),
                           true);
}

long Import_Xzq_Table(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar)
{
    return Copy_Step(step, cond, pbar, nullptr, false);
}

namespace {

long Copy_Step(const Xzq_Import_Step &step, const Xzq_Condition &cond, QProgressBar *pbar, const Copy_Counts *counts,
               bool bulkOnly)
{
    Table_Copy copy = Import_Xzq_Table_Copy(step, cond, pbar);
    if (counts)
        copy.Known_Rows = counts->value(step.Table + QLatin1Char('/') + step.Kind);
    copy.Bulk_Only = bulkOnly;
    if (Registration_Refusals::Any())
        copy.Where = copy.Where.isEmpty()
                         ? Not_Refused_Row(QStringLiteral("s"))
                         : QStringLiteral("(%1) AND %2").arg(copy.Where, Not_Refused_Row(QStringLiteral("s")));
    return Copy_Table(copy).Stored;
}

long Copy_Plan(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar, const Copy_Counts *counts, bool bulkOnly)
{
    long stored = 0;
    for (const Xzq_Import_Step &step : Import_Xzq_Plan(kinds))
        stored += Copy_Step(step, cond, pbar, counts, bulkOnly);
    return stored;
}

}  // namespace

long Import_Xzq_Data(const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *pbar)
{
    return Copy_Plan(cond, kinds, pbar, nullptr, false);
}
