// The copy step that takes a converted Access registration database into a
// new Quarnel database (Copy_Registration_Tables: columns matched by name,
// the length check, one INSERT ... SELECT a table, one transaction), on the
// generated registration database standing in for the converted copy, and
// as its floor SQLite's own INSERT ... SELECT * between the same two
// attached files. Each iteration starts from a fresh copy of the template
// (not timed).
//
//   bench_access [--size=50000] [--data=FOLDER] [Google Benchmark flags]
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_env.h"
#include "db/database.h"
#include "services/access_databases.h"

namespace {

int g_size = 50000;
std::map<std::string, double> g_least;  // least time per iteration, ms

// The generated database as a conversion would give it: the same tables,
// columns and declared types, but no CHECK, no key and no index (an Access
// file's copy carries none), so SQLite checks every row it inserts.
QString As_Converted(const QString &generated)
{
    const QString path = Data_Folder() + QStringLiteral("/converted-%1.sqlite").arg(g_size);
    if (QFile::exists(path))
        return path;
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    Connection out = Connection::Create(part);
    out.Attach(generated, QStringLiteral("g"), true);
    out.Begin();
    for (const QString &table : Registration_Record_Tables()) {
        QStringList defs;
        for (const Column_Info &c : out.Columns(QStringLiteral("g.") + table))
            defs << Sql_Name(c.Name) + QLatin1Char(' ') + c.Declared_Type;
        out.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql_Name(table), defs.join(QLatin1Char(','))));
        out.Execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM g.%1").arg(Sql_Name(table)));
    }
    out.Commit();
    out.Detach(QStringLiteral("g"));
    out.Close();
    QFile::rename(part, path);
    return path;
}

// Argument 0: the generated file itself; 1: its converted form.
QString Source_For(const benchmark::State &state)
{
    const QString generated = Database_File(g_size);
    return state.range(0) == 0 ? generated : As_Converted(generated);
}

std::string Key(const char *what, const benchmark::State &state)
{
    return std::string(what) + (state.range(0) == 0 ? " generated" : " converted");
}

QString Fresh_Target(QTemporaryDir &dir)
{
    const QString target = dir.filePath(QStringLiteral("new.mdb"));
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(QUARNEL_TEMPLATE_FILE), target))
        throw std::runtime_error("cannot copy the template");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void Note(benchmark::State &state, const std::string &name, double ms)
{
    auto it = g_least.find(name);
    if (it == g_least.end() || ms < it->second)
        g_least[name] = ms;
    (void)state;
}

void BM_Copy_Registration_Tables(benchmark::State &state)
{
    const QString source = Source_For(state);
    QTemporaryDir dir;
    long long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = Fresh_Target(dir);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Connection db = Connection::Open(target);
        Registration_Copy_Report report;
        if (!Copy_Registration_Tables(db, source, report) || !report.Left_Out.isEmpty())
            state.SkipWithError("the copy refused the generated database");
        db.Close();
        rows = report.Rows;
        Note(state, Key("copy", state),
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rows"] = double(rows);
}

void Exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

void BM_Insert_Select_Floor(benchmark::State &state)
{
    const QString source = Source_For(state);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = Fresh_Target(dir);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(target.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *attach = nullptr;
        sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS src", -1, &attach, nullptr);
        const QByteArray path = source.toUtf8();
        sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_step(attach);
        sqlite3_finalize(attach);
        Exec(db, "BEGIN");
        for (const QString &table : Registration_Record_Tables())
            Exec(db, ("INSERT INTO main.\"" + table + "\" SELECT * FROM src.\"" + table + "\"").toStdString());
        Exec(db, "COMMIT");
        Exec(db, "DETACH DATABASE src");
        sqlite3_close(db);
        Note(state, Key("floor", state),
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_Copy_Registration_Tables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Insert_Select_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    Benchmark_Arguments args;
    const bool understood = Split_Benchmark_Arguments(
        argc, argv,
        [](const std::string &a) {
            if (a.rfind("--size=", 0) == 0)
                g_size = std::stoi(a.substr(7));
            else if (a.rfind("--data=", 0) == 0)
                Set_Data_Folder(QString::fromStdString(a.substr(7)));
            else
                return false;
            return true;
        },
        &args);
    if (!understood)
        return 2;
    QCoreApplication app(args.count, args.rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char *source : {"generated", "converted"}) {
        const std::string copy = std::string("copy ") + source, floor = std::string("floor ") + source;
        if (g_least.count(copy) && g_least.count(floor))
            std::printf(
                "%d registrations, %s source: copy step %.1f ms, INSERT ... SELECT %.1f ms, ratio %.2f (least of each)\n",
                g_size, source, g_least[copy], g_least[floor], g_least[copy] / g_least[floor]);
    }
    return 0;
}
