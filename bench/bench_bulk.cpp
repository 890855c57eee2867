// Benchmarks of the bulk operations on a generated registration database of
// 50,000 registrations: the XML exchange of 10,000 registrations, the number
// chooser with every number on offer, the deletion, export and import by
// number, the import of all records and the deletion of a province.
//
//   bench_bulk [--sizes=50000] [--data=FOLDER] [Google Benchmark flags]
//
// The databases are those of bench_main_road (generated into FOLDER on first
// use). At another size than 50,000 the operations that take 10,000
// registrations take a fifth of the database instead. An operation that
// writes to a database starts each iteration from a fresh copy of it, made
// while the timing is paused. Every benchmark reports per iteration the SQL
// statements run ("stmts"), the time SQLite spent in them ("sql_ms") and
// the registrations the operation handled ("registrations"); a result that
// is not what the operation should have made fails the benchmark.
#include <QApplication>
#include <QFile>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_env.h"
#include "common/program_folder.h"
#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "export/export_by_number.h"
#include "export/number_chooser.h"
#include "export/xml_dialogs.h"
#include "export/xml_exchange.h"
#include "export/xzq_picker.h"
#include "form/form_globals.h"
#include "import/delete_by_number.h"
#include "import/delete_by_region.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "navigation/query_filter.h"
#include "platform/app_init.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "services/globals.h"

namespace {

// ---------------------------------------------------------------------------
// The program folder of the bulk operations

// A program folder as the program has it (the template djk.sys, key.sys and
// value.sys of the XML exchange) holding a copy of the generated database
// of n registrations as the source of the imports, which no operation
// writes to; the registration database djk.mdb is made afresh from it or
// from the template for each run that writes.
class Bulk_Folder {
public:
    static Bulk_Folder &Use(int n)
    {
        static std::unique_ptr<Bulk_Folder> current;
        if (!current || current->n_ != n) {
            current.reset();
            current.reset(new Bulk_Folder(n));
        }
        return *current;
    }

    int N() const { return n_; }
    // Registrations an operation of "10,000 of 50,000" takes at this size.
    int Part() const { return std::min(10000, n_ / 5); }
    QString Path(const QString &name) const { return dir_.path() + QLatin1Char('/') + name; }
    QString Source() const { return Path(QStringLiteral("source.mdb")); }
    QString Template() const { return Path(QStringLiteral("djk.sys")); }
    // The closed-mine numbers (beginning with "3") of the database, ascending.
    const QStringList &Numbers() const { return numbers_; }
    long long Source_Rows(const QString &table) const { return Rows(Source(), table); }

    // DB_Conn on djk.mdb, a fresh copy of `from` (the source or the
    // template), for an operation that writes to it.
    void Open_Copy_Of(const QString &from)
    {
        DB_Conn->Close();
        QFile::remove(DB_Full_Path());
        Copy(from, DB_Full_Path());
        *DB_Conn = Connection::Open(DB_Full_Path());
        written_ = true;
    }
    // DB_Conn on a copy of the source that no operation has written to.
    void Open_Unchanged()
    {
        if (written_)
            Open_Copy_Of(Source());
        written_ = false;
    }

    static void Copy(const QString &from, const QString &to)
    {
        QFile::remove(to);
        if (!QFile::copy(from, to))
            throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }

    static long long Rows(const QString &path, const QString &table)
    {
        Connection c = Connection::Open(path, true);
        const long long rows = c.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
        c.Close();
        return rows;
    }

private:
    explicit Bulk_Folder(int n) : n_(n)
    {
        if (!dir_.isValid())
            throw std::runtime_error("cannot make a program folder");
        Copy(QStringLiteral(QUARNEL_TEMPLATE_FILE), Template());
        for (const char *name : {"key.sys", "value.sys"}) {
            const QString built = QStringLiteral(QUARNEL_PROGRAM_FOLDER "/") + QLatin1String(name);
            if (QFile::exists(built))
                Copy(built, Path(QLatin1String(name)));
        }
        Copy(Database_File(n), Source());
        Set_Program_Folder(dir_.path());
        Reset_Shell_Globals();
        Reset_Form_Globals();
        Reset_Records_Globals();
        Reset_Navigation_Globals();
        Reset_Coordinates_Globals();
        Connection c = Connection::Open(Source(), true);
        for (Recordset r = c.Query(QStringLiteral("SELECT 登记号 FROM 登记 WHERE substr(登记号, 1, 1) = '3' "
                                                  "ORDER BY 登记号"));
             !r.Eof(); r.Move_Next())
            numbers_ << r.Value(0).toString();
        c.Close();
        Open_Unchanged();
    }

    int n_;
    bool written_ = true;
    QTemporaryDir dir_;
    QStringList numbers_;
};

// ---------------------------------------------------------------------------
// Counting and checking

class Sql_Meter {
public:
    void Begin() { at_ = Sql_Now(); }
    void End()
    {
        const Sql_Totals now = Sql_Now();
        statements_ = now.statements - at_.statements;
        nanoseconds_ += now.nanoseconds - at_.nanoseconds;
    }
    void Report(benchmark::State &state, int registrations) const
    {
        using C = benchmark::Counter;
        state.counters["stmts"] = C(double(statements_));
        state.counters["sql_ms"] = C(double(nanoseconds_) / 1e6, C::kAvgIterations);
        state.counters["registrations"] = C(double(registrations));
    }

private:
    Sql_Totals at_;
    long long statements_ = 0, nanoseconds_ = 0;
};

std::string Boxes_Text()
{
    QStringList lines;
    for (const MsgBox_Test::Box &b : MsgBox_Test::Shown())
        lines << QString(b.text).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// False (and the benchmark failed) when `got` is not `expected`.
bool Expect(benchmark::State &state, const char *what, long long got, long long expected)
{
    if (got == expected)
        return true;
    const std::string m = std::string(what) + ": " + std::to_string(got) + " instead of " + std::to_string(expected)
                          + "; boxes: " + Boxes_Text();
    state.SkipWithError(m.c_str());
    return false;
}

// With the timing paused: DB_Conn on a fresh copy of `from`, the boxes
// shown so far forgotten.
void Fresh_Copy(benchmark::State &state, Bulk_Folder &f, const QString &from)
{
    state.PauseTiming();
    f.Open_Copy_Of(from);
    MsgBox_Test::Clear();
    state.ResumeTiming();
}

// The first `count` offered numbers of a chooser chosen with "→".
void Choose_First(Number_Chooser *chooser, int count)
{
    QListWidget *offered = chooser->List1(0);
    offered->selectionModel()->select(
        QItemSelection(offered->model()->index(0, 0), offered->model()->index(count - 1, 0)),
        QItemSelectionModel::ClearAndSelect);
    chooser->Command1_Click(0);
}

// ---------------------------------------------------------------------------
// The operations

// The XML export of the first 10,000 registrations into one file.
void Xml_Export(benchmark::State &state, int n)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    f.Open_Unchanged();
    const QStringList numbers = f.Numbers().mid(0, f.Part());
    const QString file = f.Path(QStringLiteral("part.xml"));
    Sql_Meter meter;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        MsgBox_Test::Clear();
        state.ResumeTiming();
        meter.Begin();
        QString result = QStringLiteral("1");
        Export_Xml_Registrations(DB_Full_Path(), Program_Folder(), Xml_Db_Kind, Xml_System_Code, file,
                                 f.Path(QStringLiteral("key.sys")), Xml_Tables, Xml_Query, numbers,
                                 Xml_Header(numbers.value(0)), result);
        meter.End();
        if (result != QStringLiteral("1")) {
            state.SkipWithError(("export failed (" + result + "): " + Xml_Last_Error()).toStdString().c_str());
            return;
        }
    }
    state.counters["file_mb"] = benchmark::Counter(double(QFile(file).size()) / 1e6);
    meter.Report(state, int(numbers.size()));
}

// The same file imported into an empty registration database.
void Xml_Import(benchmark::State &state, int n)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    const QStringList numbers = f.Numbers().mid(0, f.Part());
    const QString file = f.Path(QStringLiteral("part.xml"));
    if (!QFile::exists(file)) {
        f.Open_Unchanged();
        QString result = QStringLiteral("1");
        Export_Xml_Registrations(DB_Full_Path(), Program_Folder(), Xml_Db_Kind, Xml_System_Code, file,
                                 f.Path(QStringLiteral("key.sys")), Xml_Tables, Xml_Query, numbers,
                                 Xml_Header(numbers.value(0)), result);
        if (result != QStringLiteral("1")) {
            state.SkipWithError(("export failed (" + result + "): " + Xml_Last_Error()).toStdString().c_str());
            return;
        }
    }
    const QString target = f.Path(QStringLiteral("empty.mdb"));
    Sql_Meter meter;
    for (auto _ : state) {
        state.PauseTiming();
        Bulk_Folder::Copy(f.Template(), target);
        MsgBox_Test::Clear();
        state.ResumeTiming();
        meter.Begin();
        QString path = file, result = QStringLiteral("1");
        xmlimport(nullptr, target, Program_Folder(), Xml_Db_Kind, Xml_System_Code, path,
                  f.Path(QStringLiteral("key.sys")), f.Path(QStringLiteral("value.sys")), Xml_Tables, Xml_Key, result);
        meter.End();
        state.PauseTiming();
        if (result != QStringLiteral("1")) {
            state.SkipWithError(("import failed (" + result + "): " + Xml_Last_Error()).toStdString().c_str());
            return;
        }
        if (!Expect(state, "registrations imported", Bulk_Folder::Rows(target, QStringLiteral("登记")), numbers.size()))
            return;
        state.ResumeTiming();
    }
    meter.Report(state, int(numbers.size()));
}

// The number chooser with every closed-mine number on offer: filled, every
// number chosen with "→", every other one taken back with "←".
void Number_Chooser_All(benchmark::State &state, int n)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    f.Open_Unchanged();
    const int count = int(f.Numbers().size());
    Number_Chooser c(Chooser_Kind::Export);
    c.resize(500, 300);
    c.show();
    Settle();
    Sql_Meter meter;
    for (auto _ : state) {
        meter.Begin();
        c.Fill_Djh_List1();
        c.List1(0)->selectAll();
        c.Command1_Click(0);
        QItemSelection odd;
        for (int i = 1; i < count; i += 2)
            odd.select(c.List1(1)->model()->index(i, 0), c.List1(1)->model()->index(i, 0));
        c.List1(1)->selectionModel()->select(odd, QItemSelectionModel::ClearAndSelect);
        c.Command1_Click(1);
        Settle();
        meter.End();
        if (!Expect(state, "numbers left chosen", c.Chosen_Count(), (count + 1) / 2))
            return;
    }
    meter.Report(state, count);
}

// The deletion by number of 10,000 of the registrations: the dialog opened
// (every number on offer), the numbers chosen, the deletion confirmed.
void Delete_By_Number(benchmark::State &state, int n)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    const int part = f.Part();
    const int first = int(f.Numbers().size()) / 2 - part / 2;
    const long long before = f.Source_Rows(QStringLiteral("登记"));
    Sql_Meter meter;
    for (auto _ : state) {
        Fresh_Copy(state, f, f.Source());
        meter.Begin();
        {
            DataDelete d;
            d.show();
            Settle();
            QListWidget *offered = d.List1(0);
            offered->selectionModel()->select(
                QItemSelection(offered->model()->index(first, 0), offered->model()->index(first + part - 1, 0)),
                QItemSelectionModel::ClearAndSelect);
            d.Chooser()->Command1_Click(0);
            MsgBox_Test::Queue(vbYes);
            d.CommandDelete_Click();
            Settle();
        }
        Settle();
        meter.End();
        state.PauseTiming();
        if (!Expect(state, "registrations left", Bulk_Folder::Rows(DB_Full_Path(), QStringLiteral("登记")),
                    before - part))
            return;
        state.ResumeTiming();
    }
    meter.Report(state, part);
}

// The export by number of every closed-mine registration but the first (so
// the numbers go one by one, not as whole tables) into a new file.
void Export_By_Number(benchmark::State &state, int n)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    f.Open_Unchanged();
    const int count = int(f.Numbers().size()) - 1;
    const QString target = f.Path(QStringLiteral("out.mdb"));
    DataExport d;
    d.Text1()->setText(target);
    QListWidget *offered = d.Chooser()->List1(0);
    offered->selectAll();
    offered->item(0)->setSelected(false);
    d.Chooser()->Command1_Click(0);
    Sql_Meter meter;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbYes);
        state.ResumeTiming();
        meter.Begin();
        d.Command2_Click(0);
        Settle();
        meter.End();
        state.PauseTiming();
        if (!Expect(state, "registrations exported", Bulk_Folder::Rows(target, QStringLiteral("登记")), count))
            return;
        state.ResumeTiming();
    }
    meter.Report(state, count);
}

// One import of the source through a dialog, from a fresh copy of
// `database` (the template or the source): the source chosen with "...",
// `choose` making the choice, then the timed 导入. False (the benchmark
// failed) unless `expected` registrations were added.
template <class Dialog>
bool Timed_Import(benchmark::State &state, Bulk_Folder &f, Sql_Meter &meter, const QString &database,
                  const std::function<void(Dialog &)> &choose, long long expected)
{
    state.PauseTiming();
    f.Open_Copy_Of(database);
    const long long before = Bulk_Folder::Rows(DB_Full_Path(), QStringLiteral("登记"));
    MsgBox_Test::Clear();
    auto d = std::make_unique<Dialog>();
    FileDialog_Test::Queue(f.Source());
    d->Command4_Click();
    choose(*d);
    state.ResumeTiming();
    meter.Begin();
    d->Command2_Click(0);
    Settle();
    meter.End();
    state.PauseTiming();
    d.reset();
    Settle();
    if (!Expect(state, "registrations imported", Bulk_Folder::Rows(DB_Full_Path(), QStringLiteral("登记")) - before,
                expected))
        return false;
    state.ResumeTiming();
    return true;
}

// The import by number of the first 10,000 closed-mine registrations of the
// source: into an empty database, or into a copy of the source itself, where
// every number exists already and each one is renumbered.
void Import_By_Number(benchmark::State &state, int n, bool renumbered)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    const int part = f.Part();
    const std::function<void(DataImport &)> choose = [part](DataImport &d) {
        Choose_First(d.Chooser(), part);
        MsgBox_Test::Queue(vbOK);
    };
    Sql_Meter meter;
    for (auto _ : state)
        if (!Timed_Import(state, f, meter, renumbered ? f.Source() : f.Template(), choose, part))
            return;
    meter.Report(state, part);
}

// The import of all records of the source (every kind) into an empty
// database.
void Import_All(benchmark::State &state, int n)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    const long long registrations = f.Source_Rows(QStringLiteral("登记"));
    const std::function<void(DataImportAll &)> choose = [](DataImportAll &d) { d.Option1(1)->setChecked(true); };
    Sql_Meter meter;
    for (auto _ : state)
        if (!Timed_Import(state, f, meter, f.Template(), choose, registrations))
            return;
    meter.Report(state, int(registrations));
}

// The deletion of every registration of the province (all four kinds), as
// the import by region does before it copies the region's rows.
void Delete_By_Region(benchmark::State &state, int n)
{
    Bulk_Folder &f = Bulk_Folder::Use(n);
    Connection source = Connection::Open(f.Source(), true);
    const QString province = source
                                 .Scalar(QStringLiteral("SELECT substr(行政区代码, 1, 2) FROM 停办 "
                                                        "WHERE 行政区代码 IS NOT NULL LIMIT 1"))
                                 .toString()
                             + QStringLiteral("0000");
    const long long inProvince =
        source
            .Scalar(QStringLiteral("SELECT count(*) FROM 停办 WHERE substr(行政区代码, 1, 2) = ?"), {province.left(2)})
            .toLongLong();
    const long long stopped = source.Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toLongLong();
    source.Close();
    Sql_Meter meter;
    for (auto _ : state) {
        Fresh_Copy(state, f, f.Source());
        meter.Begin();
        Delete_Xzq_Data(*DB_Conn, Make_Xzq_Condition(province), Xzq_Kinds::All_Four);
        meter.End();
        state.PauseTiming();
        if (!Expect(state, "registrations of 停办 left", Bulk_Folder::Rows(DB_Full_Path(), QStringLiteral("停办")),
                    stopped - inProvince))
            return;
        state.ResumeTiming();
    }
    meter.Report(state, int(inProvince));
}

struct Op {
    std::string name;
    std::function<void(benchmark::State &, int)> run;
};

const std::vector<Op> &Operations()
{
    static const std::vector<Op> ops = {
        {"Xml_Export", Xml_Export},
        {"Xml_Import", Xml_Import},
        {"Number_Chooser", Number_Chooser_All},
        {"Delete_By_Number", Delete_By_Number},
        {"Export_By_Number", Export_By_Number},
        {"Import_By_Number", [](benchmark::State &s, int n) { Import_By_Number(s, n, false); }},
        {"Import_By_Number_Renumbered", [](benchmark::State &s, int n) { Import_By_Number(s, n, true); }},
        {"Import_All", Import_All},
        {"Delete_By_Region", Delete_By_Region},
    };
    return ops;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> sizes = {50000};
    Benchmark_Arguments args;
    if (!Split_Benchmark_Arguments(
            argc, argv, [&](const std::string &a) { return Take_Size_Option(a, &sizes); }, &args)
        || sizes.empty())
        return 2;

    QApplication app(args.count, args.rest.data());
    Init_Application_Look();
    Quiet_Qt_Messages();
    Install_Sql_Trace();
    // No dialog may block a measurement: boxes are recorded and get their
    // queued or default answer; file dialogs take the queued file.
    MsgBox_Test::Begin();
    FileDialog_Test::Begin();

    for (int n : sizes)
        for (const Op &op : Operations()) {
            Register_Sized(op.name, n, op.run);
        }
    benchmark::RunSpecifiedBenchmarks();
    DB_Conn->Close();
    benchmark::Shutdown();
    return 0;
}
