// Exchange of a province: the region export of every registration kind of
// the province from the database of 50,000 registrations, and the imports of
// that export file into an empty database (by region and of all records),
// each beside its floor: SQLite itself copying the same rows between the
// two attached files with one INSERT ... SELECT per table, in one
// transaction. Operation and floor run in turns; prints the least time of
// each and their ratio, and checks that the export and the imports hold the
// floor's rows and refuse nothing. --sql-report lists the statements of one
// more export by the time SQLite spent in them.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "bench_env.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "export/export_by_region.h"
#include "export/export_file.h"
#include "import/import_all.h"
#include "import/import_by_region.h"
#include "import/import_source.h"
#include "platform/app_init.h"
#include "platform/msgbox.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/record_tables.h"

namespace {

const QStringList &Kinds = All_Kind_Tables();
const QStringList &Commons = Common_Tables();

// The floor: the province's rows of the nine record tables copied from the
// file `from` into the file `into` (made from the template) by SQLite alone.
void Bare_Copy(const QString &from, const QString &into, const QString &province)
{
    Connection c = Connection::Open(into);
    c.Attach(from, QStringLiteral("f"), true);
    c.Begin();
    const QString inRegion = QStringLiteral("substr(CAST(k.\"行政区代码\" AS TEXT),1,2) = ?");
    QStringList numbers;
    for (const QString &k : Kinds) {
        c.Execute(QStringLiteral("INSERT INTO main.\"%1\" SELECT k.* FROM f.\"%1\" AS k WHERE %2").arg(k, inRegion),
                  {province});
        numbers << QStringLiteral("SELECT k.\"登记号\" FROM f.\"%1\" AS k WHERE %2").arg(k, inRegion);
    }
    QVariantList params;
    for (int i = 0; i < Kinds.size(); ++i)
        params << province;
    for (const QString &t : Commons)
        c.Execute(QStringLiteral("INSERT INTO main.\"%1\" SELECT s.* FROM f.\"%1\" AS s WHERE s.\"登记号\" IN (%2)")
                      .arg(t, numbers.join(QStringLiteral(" UNION "))),
                  params);
    c.Commit();
    c.Detach(QStringLiteral("f"));
    c.Close();
}

// One timed operation: `prepare` before each run and `check` after it, both
// untimed; the least time of its runs.
struct Timed {
    const char *what;
    std::function<void()> run, prepare = [] {}, check = [] {};
    double best = 1e300;

    void Once()
    {
        prepare();
        best = std::min(best, Ms_Of(run));
        check();
    }
    void Print(const Timed &floor) const
    {
        std::printf("| %s | %.0f | %.0f | %.2f |\n", what, best, floor.best, best / floor.best);
    }
};

// `repetitions` rounds, each running every operation followed by the floor.
void Alternate(int repetitions, const QList<Timed *> &operations, Timed &floor)
{
    for (int i = 0; i < repetitions; ++i)
        for (Timed *op : operations) {
            op->Once();
            floor.Once();
        }
}

// Rows of each table of a file.
QList<long long> Row_Counts(const QString &path, const QStringList &tables)
{
    Connection c = Connection::Open(path, true);
    QList<long long> counts;
    for (const QString &t : tables)
        counts << c.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toLongLong();
    c.Close();
    return counts;
}

QString Fresh_Copy_Of_Template(const QString &name)
{
    const QString path = Program_File(name);
    QFile::remove(path);
    QFile::copy(Template_Path(), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int n = 50000, repetitions = 3;
    bool sqlReport = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0)
            Set_Data_Folder(QString::fromStdString(a.substr(7)));
        else if (a.rfind("--size=", 0) == 0)
            n = std::stoi(a.substr(7));
        else if (a.rfind("--repetitions=", 0) == 0)
            repetitions = std::max(1, std::stoi(a.substr(14)));
        else if (a == "--sql-report")
            sqlReport = true;
    }
    QApplication app(argc, argv);
    Init_Application_Look();
    Quiet_Qt_Messages();
    if (sqlReport)
        Install_Sql_Trace();
    Program_Env &env = Program_Env::Use(n);
    if (!env.Start()) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    MsgBox_Test::Scope boxes;
    const QString original = DB_Conn->Path();
    const QString province = QString::number(Province_Code / 10000);
    const QString exported = Program_File(QStringLiteral("province.mdb"));
    QProgressBar bar;
    bar.resize(400, 20);
    bar.show();
    const QString floorFile = Program_File(QStringLiteral("floor.mdb"));
    const QStringList tables = Kinds + Commons;

    // The export, with the dialog's progress bar and without one (what
    // moving the bar costs).
    const auto exportWith = [&](QProgressBar *b) {
        return [&, b] {
            Export_File file;
            if (!file.Make_Work_File())
                throw std::runtime_error("no work file");
            file.Open();
            Fill_Xzq_Export(file, Make_Xzq_Condition(province), Xzq_Kinds::All_Four, b);
            file.Finish();
            file.Copy_Out(exported);
            file.Delete_Work_File();
        };
    };
    const auto exportFloor = [&] { Bare_Copy(original, floorFile, province); };
    const auto freshFloor = [&] { Fresh_Copy_Of_Template(QStringLiteral("floor.mdb")); };
    // Every round runs each operation and then the floor once more, so that
    // the load of the machine falls on both alike.
    Timed exportBar{"export of the province, four kinds", exportWith(&bar)};
    Timed exportBare{"the same without a progress bar", exportWith(nullptr)};
    Timed exportFloorTimed{"floor", exportFloor, freshFloor};
    Alternate(repetitions, {&exportBar, &exportBare}, exportFloorTimed);
    // The export holds what the floor's copy holds, table by table.
    const QList<long long> exportedRows = Row_Counts(exported, tables);
    if (exportedRows != Row_Counts(floorFile, tables))
        throw std::runtime_error("the export holds other rows than SQLite's own copy");

    // The imports of that file into an empty registration database.
    Connection originalConn = *DB_Conn;
    const auto emptyTarget = [&] { *DB_Conn = Connection::Open(Fresh_Copy_Of_Template(QStringLiteral("target.mdb"))); };
    const auto regionWith = [&](QProgressBar *b) {
        return [&, b] {
            Connection source = Connection::Open(exported, true);
            Import_Outcome outcome;
            Import_Xzq(source, Make_Xzq_Condition(province), Xzq_Kinds::All_Four, b, &outcome);
            if (!outcome.Refused.isEmpty())
                throw std::runtime_error("the import by region refused registrations of a clean file");
        };
    };
    const auto checkTarget = [&] {
        if (Row_Counts(DB_Conn->Path(), tables) != exportedRows)
            throw std::runtime_error("the import did not move every registration of the file");
    };
    Timed regionBar{"import by region of that file into an empty database", regionWith(&bar), emptyTarget, checkTarget};
    Timed regionBare{"the same without a progress bar", regionWith(nullptr), emptyTarget, checkTarget};
    Timed all{"import of all records of that file (with the safety copy)",
              [&] {
                  // The dialog's whole run: the safety copy, the copy and the report.
                  DataImportAll d;
                  Connection source = Connection::Open(exported, true);
                  d.Source_Conn = source;
                  d.Text1()->setText(exported);
                  d.Option1(1)->setChecked(true);
                  MsgBox_Test::Clear();
                  d.Command2_Click(0);
                  if (MsgBox_Test::Shown().size() != 1 || !d.Outcome().Refused.isEmpty())
                      throw std::runtime_error("the import of all records did not complete cleanly");
              },
              emptyTarget, checkTarget};
    Timed importFloorTimed{"floor", [&] { Bare_Copy(exported, floorFile, province); }, freshFloor};
    Alternate(repetitions, {&regionBar, &regionBare, &all}, importFloorTimed);
    *DB_Conn = originalConn;

    long long registrations = 0;
    {
        Connection e = Connection::Open(exported, true);
        registrations = e.Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toLongLong();
    }
    std::printf("%d registrations in the database, %lld in the province's export file; least of %d rounds, "
                "operations and floor in turns\n\n",
                n, registrations, repetitions);
    std::printf("| operation | ms | floor ms (INSERT ... SELECT between the two files) | operation / floor |\n");
    std::printf("| --- | --- | --- | --- |\n");
    for (const Timed *t : {&exportBar, &exportBare})
        t->Print(exportFloorTimed);
    for (const Timed *t : {&regionBar, &regionBare, &all})
        t->Print(importFloorTimed);
    if (sqlReport) {
        // One more export with its bar, its statements by the time SQLite
        // spent in them.
        Set_Sql_Report(true);
        exportBar.run();
        Set_Sql_Report(false);
        std::multimap<long long, std::pair<std::string, long long>, std::greater<>> byTime;
        for (const auto &[sql, e] : Take_Sql_Report())
            byTime.insert({e.nanoseconds, {sql, e.runs}});
        std::printf("\nStatements of one export by SQLite's time (ms, runs, statement):\n");
        for (const auto &[ns, entry] : byTime)
            std::printf("%9.1f %5lld  %s\n", double(ns) / 1e6, entry.second, entry.first.substr(0, 400).c_str());
    }
    env.Stop();
    Program_Env::Shut_Down();
    return 0;
}
