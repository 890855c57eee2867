// Benchmarks of the main road on registration databases of 1,000, 10,000
// and 50,000 registrations: start-up up to the main window, opening the form
// window, rebuilding the navigator in each of its four modes, showing one
// registration, saving one and deleting one; and, as the floor each is
// compared with, the same reads and writes done by bare SQLite statements
// on the same file.
//
//   bench_main_road [--sizes=1000,10000,50000] [--data=FOLDER] [--sql-report]
//                   [--markdown=FILE] [Google Benchmark flags]
//   bench_main_road --whole [--sizes=...] [--data=FOLDER] [--rounds=R]
//                   [--only=NAME,NAME...] [--profile=NAME]
//
// --whole runs each whole operation in turns with a floor that reads the
// same rows bare and fills plain widgets of the same number and size (see
// Run_Whole), instead of the benchmarks below; with --only the named ones
// alone are timed (Show_DJ_Data, Save, ...; the others still run, untimed).
// The operation named by --profile runs inside Whole_Operation and its
// floor inside Whole_Floor (every operation and floor without it), so that
// a profiler can count them apart from the rest of the run:
//   valgrind --tool=callgrind --toggle-collect='*Whole_Operation*' ...
// --check-data reads every generated registration as the check before saving
// would (coordinates, dates, number) and reports the faults, measuring nothing.
// --sql-report lists every statement the run issued by the time SQLite spent
// in it, with its query plan on the largest database ("!!" marks a plan line
// that scans a whole record table); --markdown writes the table of ratios.
//
// The databases are generated into FOLDER (default: data/ beside the
// program) on first use. Every benchmark reports per iteration the SQL
// statements run ("stmts"), the time SQLite spent in them ("sql_ms") and,
// for the navigator, the queries it counted itself ("nav_queries"). At the
// end a table of ratios is printed: cost at the largest size over cost at
// the smallest (and at the middle size), and operation over floor.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_env.h"
#include "common/dates.h"
#include "coordinates/coord_check.h"
#include "coordinates/coord_text.h"
#include "db/database.h"
#include "form/new_tab.h"
#include "navigation/nav_lists.h"
#include "navigation/navigator.h"
#include "platform/app_init.h"
#include "platform/msgbox.h"
#include "records/dj_check.h"
#include "records/dj_commands.h"
#include "records/dj_save.h"
#include "records/dj_show.h"
#include "records/djh_number.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/record_tables.h"
#include "window/main_window.h"

namespace {

// ---------------------------------------------------------------------------
// Counting what the timed part runs

class Sql_Meter {
public:
    void Begin()
    {
        sql_ = Sql_Now();
        nav_ = Navigator_Query_Count();
    }
    void End()
    {
        const Sql_Totals now = Sql_Now();
        last_ = now.statements - sql_.statements;
        nanoseconds_ += now.nanoseconds - sql_.nanoseconds;
        lastNav_ = Navigator_Query_Count() - nav_;
    }
    void Report(benchmark::State &state, bool navigator = false) const
    {
        using C = benchmark::Counter;
        // The last iteration's count: the first ones also fill caches.
        state.counters["stmts"] = C(double(last_));
        state.counters["sql_ms"] = C(double(nanoseconds_) / 1e6, C::kAvgIterations);
        if (navigator)
            state.counters["nav_queries"] = C(double(lastNav_));
    }

private:
    Sql_Totals sql_;
    long long nav_ = 0;
    long long nanoseconds_ = 0, last_ = 0, lastNav_ = 0;
};

void Fail(benchmark::State &state, const std::string &what) { state.SkipWithError(what.c_str()); }

std::string Boxes_Text(const Program_Env &env) { return env.Boxes().join(QStringLiteral(" | ")).toStdString(); }

// Brings the navigator into the mode "登记号" showing registration A.
void Djh_Mode_On_A(Program_Env &env)
{
    env.Open_Form(false);
    if (Current_Mode() != Mode_Djh() || !env.Node_Of(env.Registrations().a)) {
        env.Set_Mode_Silently(Mode_Djh());
        Cur_DJH = env.Registrations().a;
        cobNavigate_Click();
        Settle();
    }
}

// ---------------------------------------------------------------------------
// The program's operations

void Startup(benchmark::State &state, int n)
{
    Program_Env &env = Program_Env::Use(n);
    env.Stop();
    env.Clear_Boxes();
    Sql_Meter meter;
    for (auto _ : state) {
        meter.Begin();
        const bool ok = env.Start();
        meter.End();
        if (!ok) {
            Fail(state, "start-up failed: " + Boxes_Text(env));
            break;
        }
        state.PauseTiming();
        env.Stop();
        state.ResumeTiming();
    }
    meter.Report(state);
}

void Open_Form_Window(benchmark::State &state, int n)
{
    Program_Env &env = Program_Env::Use(n);
    if (!env.Start()) {
        Fail(state, "start-up failed: " + Boxes_Text(env));
        return;
    }
    env.Close_Form();
    Sql_Meter meter;
    for (auto _ : state) {
        meter.Begin();
        Main_Window()->Toolbar_ButtonClick(QStringLiteral("NEW"));
        Settle();
        meter.End();
        state.PauseTiming();
        const bool open = env.Form_Open();
        env.Close_Form();
        state.ResumeTiming();
        if (!open) {
            Fail(state, "the form window did not open");
            break;
        }
    }
    meter.Report(state);
}

void Navigator(benchmark::State &state, int n, const QString &mode)
{
    Program_Env &env = Program_Env::Use(n);
    env.Open_Form(false);
    env.Set_Mode_Silently(mode);
    const QString djh = env.Registrations().a;
    Sql_Meter meter;
    for (auto _ : state) {
        if (mode == Mode_Djh() && env.List() && env.List()->topLevelItemCount() > 0) {
            // The number list keeps its nodes when they are what it would
            // make; a changed last node makes it build them all, as after
            // a change of mode or of a registration's number.
            state.PauseTiming();
            QTreeWidget *list = env.List();
            list->topLevelItem(list->topLevelItemCount() - 1)->setText(0, QStringLiteral("changed"));
            state.ResumeTiming();
        }
        Cur_DJH = djh;
        meter.Begin();
        cobNavigate_Click();
        Settle();
        meter.End();
    }
    meter.Report(state, true);
    QTreeWidgetItem *node = env.List() ? env.List()->currentItem() : nullptr;
    if (!node || node->text(0) != djh)
        Fail(state, "the rebuilt navigator does not show " + djh.toStdString());
    else if (!env.Boxes().isEmpty())
        Fail(state, "boxes shown: " + Boxes_Text(env));
}

// Showing a registration: the record store's loading alone (the node
// selected), or the user's click on the node (which marks the node opened,
// loads and sets the commands).
void Show(benchmark::State &state, int n, bool click)
{
    Program_Env &env = Program_Env::Use(n);
    Djh_Mode_On_A(env);
    QTreeWidgetItem *nodes[2] = {env.Node_Of(env.Registrations().a), env.Node_Of(env.Registrations().b)};
    if (!nodes[0] || !nodes[1]) {
        Fail(state, "registrations A and B are not in the list");
        return;
    }
    env.Clear_Boxes();
    Sql_Meter meter;
    int i = 0;
    for (auto _ : state) {
        QTreeWidgetItem *node = nodes[i++ & 1];
        meter.Begin();
        if (click) {
            TvmDataList_User_Select(node);
        } else {
            Select_Node_Silently(env.List(), node);
            Show_DJ_Data();
        }
        Settle();
        meter.End();
    }
    meter.Report(state);
    if (!env.Boxes().isEmpty())
        Fail(state, "boxes shown: " + Boxes_Text(env));
}

// The six reads of showing alone, through the data layer as the program
// makes them: what the SQL part of showing costs without its widgets. With
// afterShow each batch of reads follows an untimed showing, so that they
// start, as in the program, with the processor's caches full of widget work.
void Show_Reads(benchmark::State &state, int n, bool afterShow)
{
    Program_Env &env = Program_Env::Use(n);
    Djh_Mode_On_A(env);
    const QString djh[2] = {env.Registrations().a, env.Registrations().b};
    const QString single = QStringLiteral("SELECT * FROM \"%1\" WHERE 登记号 = ?");
    const QString tables[] = {QStringLiteral("登记"), QStringLiteral("停办"), QStringLiteral("报告"),
                              QStringLiteral("坐标")};
    Sql_Meter meter;
    int i = 0;
    for (auto _ : state) {
        const QString &number = djh[i++ & 1];
        if (afterShow) {
            state.PauseTiming();
            Select_Node_Silently(env.List(), env.Node_Of(number));
            Show_DJ_Data();
            Settle();
            state.ResumeTiming();
        }
        meter.Begin();
        for (const QString &t : tables)
            benchmark::DoNotOptimize(DB_Conn->Query(single.arg(t), {number}).Record_Count());
        benchmark::DoNotOptimize(
            DB_Conn->Query(QStringLiteral("SELECT * FROM 质量 WHERE 登记号 = ? ORDER BY 显示序号, rowid"), {number})
                .Record_Count());
        benchmark::DoNotOptimize(
            DB_Conn->Query(QStringLiteral("SELECT * FROM 资源储量 WHERE 登记号 = ? ORDER BY 显示序号, rowid"), {number})
                .Record_Count());
        meter.End();
    }
    meter.Report(state);
}

void Save(benchmark::State &state, int n)
{
    Program_Env &env = Program_Env::Use(n);
    Djh_Mode_On_A(env);
    QTreeWidgetItem *node = env.Node_Of(env.Registrations().a);
    if (!node) {
        Fail(state, "registration A is not in the list");
        return;
    }
    TvmDataList_User_Select(node);
    Settle();
    env.Clear_Boxes();
    Sql_Meter meter;
    for (auto _ : state) {
        meter.Begin();
        const bool ok = Check_DJ_Data() && Save_DJ_Data();
        Settle();
        meter.End();
        if (!ok || !env.Boxes().isEmpty()) {
            Fail(state, "the save did not go through: " + Boxes_Text(env));
            break;
        }
    }
    meter.Report(state);
}

// The rows of registration A, kept in temporary tables to put them back
// after each deletion.
void Keep_Rows(Connection &conn, const QString &djh)
{
    for (const QString &table : DJ_Record_Tables()) {
        conn.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.\"keep_%1\"").arg(table));
        conn.Execute(
            QStringLiteral("CREATE TEMP TABLE \"keep_%1\" AS SELECT * FROM main.\"%1\" WHERE 登记号 = ?").arg(table),
            {djh});
    }
}

void Put_Back_Rows(Connection &conn)
{
    Transaction t(conn);
    for (const QString &table : DJ_Record_Tables())
        conn.Execute(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM temp.\"keep_%1\"").arg(table));
    t.Commit();
}

// Deleting from the form window: Delete_DJ_Data alone, or the toolbar's DEL
// command (the deletion, then the navigator's rebuild).
void Delete(benchmark::State &state, int n, bool command)
{
    Program_Env &env = Program_Env::Use(n);
    Djh_Mode_On_A(env);
    const QString djh = env.Registrations().a;
    QTreeWidget *list = env.List();
    QTreeWidgetItem *node = env.Node_Of(djh);
    if (!node) {
        Fail(state, "registration A is not in the list");
        return;
    }
    const int index = list->indexOfTopLevelItem(node);
    Keep_Rows(*DB_Conn, djh);
    env.Clear_Boxes();
    Sql_Meter meter;
    bool deleted = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (deleted) {
            Put_Back_Rows(*DB_Conn);
            node = new QTreeWidgetItem(QStringList{djh});
            node->setData(0, Node_Key_Role, djh);
            list->insertTopLevelItem(index, node);
        }
        if (command) {
            // The list as the navigator leaves it, known to match the
            // database (putting the rows back is no user's step).
            navigate_djh();
            node = nullptr;
        }
        if (!node)
            node = env.Node_Of(djh);
        // The user opens the registration, then deletes it.
        Select_Node_Silently(list, node);
        TvmDataList_NodeClick(node);
        Settle();
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbOK);
        state.ResumeTiming();

        meter.Begin();
        if (command) {
            Main_Window()->Toolbar_ButtonClick(QStringLiteral("DEL"));
            deleted = !env.Node_Of(djh);
        } else {
            deleted = Delete_DJ_Data();
        }
        Settle();
        meter.End();
        if (command)
            node = nullptr;  // the rebuild made new nodes
        if (!deleted) {
            Fail(state, "the deletion did not go through: " + Boxes_Text(env));
            break;
        }
    }
    if (deleted) {
        Put_Back_Rows(*DB_Conn);
        env.Close_Form();  // the list lacks the node: a fresh window next time
    }
    meter.Report(state);
    if (MsgBox_Test::Shown().size() > 1)
        Fail(state, "boxes shown: " + Boxes_Text(env));
}

// ---------------------------------------------------------------------------
// Floors: the same reads and writes by bare SQLite statements

// A bare connection to the database with the page cache the program gives
// its own.
class Floor_Db : public Bare_Db {
public:
    explicit Floor_Db(const QString &path) : Bare_Db(path)
    {
        Exec(("PRAGMA cache_size = -" + std::to_string(Registration_Cache_Kib)).c_str());
    }
};

struct Show_Floor {
    explicit Show_Floor(Bare_Db &db)
    {
        for (const char *t : {"登记", "停办", "报告", "坐标"})
            rows.push_back(db.Prepare(std::string("SELECT * FROM \"") + t + "\" WHERE 登记号 = ?"));
        rows.push_back(db.Prepare("SELECT * FROM 质量 WHERE 登记号 = ? ORDER BY 显示序号"));
        rows.push_back(db.Prepare("SELECT * FROM 资源储量 WHERE 登记号 = ? ORDER BY 显示序号"));
    }
    void Run(Bare_Db &db, const QString &djh)
    {
        for (sqlite3_stmt *s : rows) {
            Bind_Text(s, 1, djh);
            db.Read_All(s);
        }
    }
    // The same reads, the values as texts (Rows_Text).
    std::vector<std::vector<QStringList>> Read_Texts(const QString &djh);
    std::vector<sqlite3_stmt *> rows;
};

void Floor_Startup(benchmark::State &state, int n)
{
    Program_Env &env = Program_Env::Use(n);
    env.Stop();
    const QByteArray path = env.Database_Path().toUtf8();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            Fail(state, "cannot open the database");
            sqlite3_close(db);
            break;
        }
        for (const char *sql :
             {"SELECT count(*) FROM sqlite_schema",
              "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = '查明'", "SELECT 省代码 FROM 参数表"}) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
    }
}

void Floor_Open_Form_Window(benchmark::State &state, int n)
{
    Program_Env &env = Program_Env::Use(n);
    Floor_Db db(env.Database_Path());
    sqlite3_stmt *list = db.Prepare("SELECT 登记号 FROM 登记 WHERE substr(登记号, 1, 1) = '3' ORDER BY 登记号");
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Read_All(list));
}

// The queries a rebuild of each mode runs.
struct Nav_Statements {
    explicit Nav_Statements(Bare_Db &db)
    {
        regionTree = db.Prepare(
            "SELECT p.MC, p.DM, c.MC, c.DM, x.MC, x.DM FROM (SELECT DISTINCT 停办.行政区代码 AS code FROM 停办 "
            "WHERE 停办.行政区代码 IS NOT NULL) AS r JOIN cb08 AS x ON x.DM = r.code "
            "JOIN cb08 AS c ON c.DM = CAST(substr(r.code, 1, 4) AS INTEGER) * 100 "
            "JOIN cb08 AS p ON p.DM = CAST(substr(r.code, 1, 2) AS INTEGER) * 10000 ORDER BY p.DM, c.DM, x.DM");
        codeOf = db.Prepare("SELECT 行政区代码 FROM 停办 WHERE 登记号 = ?");
        djhList = db.Prepare("SELECT 登记号 FROM 登记 WHERE substr(登记号, 1, 1) = '3' ORDER BY 登记号");
        regionList = db.Prepare("SELECT 停办.登记号 FROM 停办 WHERE 停办.行政区代码 = ? ORDER BY 停办.登记号");
        const std::string ks =
            "SELECT 停办.矿区编号, 停办.矿区名称, 停办.所属矿山编号, 停办.矿山名称, 停办.登记号 FROM 停办 WHERE ";
        const std::string ksWhere =
            "停办.矿区编号 IS NOT NULL AND 停办.矿区编号 <> '' AND 停办.所属矿山编号 IS NOT NULL "
            "ORDER BY 停办.矿区编号, 停办.所属矿山编号, 停办.登记号";
        ksRegion = db.Prepare(ks + "停办.行政区代码 = ? AND " + ksWhere);
        ksAll = db.Prepare(ks + ksWhere);
    }
    sqlite3_stmt *regionTree, *codeOf, *djhList, *regionList, *ksRegion, *ksAll;
};

// The queries a rebuild of each mode runs; the registration shown stays as
// it was read while the database has not changed (its data version read).
void Floor_Navigator(benchmark::State &state, int n, const QString &mode)
{
    Program_Env &env = Program_Env::Use(n);
    Floor_Db db(env.Database_Path());
    sqlite3_stmt *dataVersion = db.Prepare("PRAGMA data_version");
    const QString djh = env.Registrations().a;
    const Nav_Statements q(db);
    long long code = 0;
    Bind_Text(q.codeOf, 1, djh);
    if (sqlite3_step(q.codeOf) == SQLITE_ROW)
        code = sqlite3_column_int64(q.codeOf, 0);
    sqlite3_reset(q.codeOf);

    for (auto _ : state) {
        if (mode == Mode_Djh()) {
            db.Read_All(q.djhList);
        } else if (mode == Mode_Ks_Djh()) {
            db.Read_All(q.ksAll);
        } else {
            db.Read_All(q.regionTree);
            Bind_Text(q.codeOf, 1, djh);
            db.Read_All(q.codeOf);
            sqlite3_stmt *s = mode == Mode_Region_Djh() ? q.regionList : q.ksRegion;
            sqlite3_bind_int64(s, 1, code);
            db.Read_All(s);
        }
        db.Read_All(dataVersion);
    }
}

void Floor_Show(benchmark::State &state, int n)
{
    Program_Env &env = Program_Env::Use(n);
    Floor_Db db(env.Database_Path());
    Show_Floor show(db);
    const QString djh[2] = {env.Registrations().a, env.Registrations().b};
    int i = 0;
    for (auto _ : state)
        show.Run(db, djh[i++ & 1]);
}

// The mine looked up in the statistics database; a registration's four
// single rows written back column by column, its reserve and quality rows
// moved to its (unchanged) number, in one transaction; the registration
// read again.
// What a save writes: the mine looked up in the statistics database; a
// registration's four single rows written back column by column, its
// reserve and quality rows moved to its (unchanged) number, in one
// transaction.
class Save_Writes {
public:
    Save_Writes(Bare_Db &db, const QString &djh, const QString &statsPath)
        : db_(db), djh_(djh), stats_(statsPath.toUtf8())
    {
        for (const char *t : {"登记", "停办", "报告", "坐标"}) {
            sqlite3_stmt *read = db.Prepare(std::string("SELECT * FROM \"") + t + "\" WHERE 登记号 = ?");
            Bind_Text(read, 1, djh);
            Row_Write w{nullptr, {}};
            std::string sql = std::string("UPDATE \"") + t + "\" SET ";
            if (sqlite3_step(read) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(read); ++c) {
                    sql += std::string(c ? ", \"" : "\"") + sqlite3_column_name(read, c) + "\" = ?";
                    w.values.push_back(sqlite3_value_dup(sqlite3_column_value(read, c)));
                }
            }
            sqlite3_reset(read);
            w.update = db.Prepare(sql + " WHERE 登记号 = ?");
            writes_.push_back(w);
        }
        quality_ = db.Prepare("UPDATE 质量 SET 登记号 = ? WHERE 登记号 = ?");
        reserves_ = db.Prepare("UPDATE 资源储量 SET 登记号 = ? WHERE 登记号 = ?");
        sqlite3_stmt *s = db.Prepare("SELECT 矿区编号, 所属矿山编号 FROM 停办 WHERE 登记号 = ?");
        Bind_Text(s, 1, djh);
        if (sqlite3_step(s) == SQLITE_ROW) {
            area_ = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            mine_ = QString::number(sqlite3_column_int(s, 1) + 2000);
        }
        sqlite3_reset(s);
    }
    ~Save_Writes()
    {
        for (Row_Write &w : writes_)
            for (sqlite3_value *v : w.values)
                sqlite3_value_free(v);
    }
    Save_Writes(const Save_Writes &) = delete;
    Save_Writes &operator=(const Save_Writes &) = delete;

    void Run()
    {
        // The mine in the statistics database, opened for the check.
        sqlite3 *tjk = nullptr;
        sqlite3_open_v2(stats_.constData(), &tjk, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *found = nullptr;
        sqlite3_prepare_v2(tjk, "SELECT KQBH FROM KCL_KS WHERE KQBH = ? AND DJFLBH = ? AND (ND = ? OR ND = ?)", -1,
                           &found, nullptr);
        Bind_Text(found, 1, area_);
        sqlite3_bind_int(found, 2, mine_.toInt());
        sqlite3_bind_int(found, 3, 2000 + djh_.mid(7, 2).toInt());
        sqlite3_bind_int(found, 4, 1999 + djh_.mid(7, 2).toInt());
        benchmark::DoNotOptimize(sqlite3_step(found));
        sqlite3_finalize(found);
        sqlite3_close(tjk);
        db_.Exec("BEGIN");
        for (Row_Write &w : writes_) {
            int p = 1;
            for (sqlite3_value *v : w.values)
                sqlite3_bind_value(w.update, p++, v);
            Bind_Text(w.update, p, djh_);
            db_.Run(w.update);
        }
        for (sqlite3_stmt *s : {quality_, reserves_}) {
            Bind_Text(s, 1, djh_);
            Bind_Text(s, 2, djh_);
            db_.Run(s);
        }
        db_.Exec("COMMIT");
    }

private:
    struct Row_Write {
        sqlite3_stmt *update;
        std::vector<sqlite3_value *> values;
    };
    Bare_Db &db_;
    QString djh_;
    QByteArray stats_;
    std::vector<Row_Write> writes_;
    sqlite3_stmt *quality_ = nullptr, *reserves_ = nullptr;
    QString area_, mine_;
};

// The save's writes, then the registration read again.
void Floor_Save(benchmark::State &state, int n)
{
    Program_Env &env = Program_Env::Use(n);
    env.Stop();  // no other connection holds the file meanwhile
    Floor_Db db(env.Database_Path());
    const QString djh = env.Registrations().a;
    Save_Writes save(db, djh, env.Folder() + QStringLiteral("/tjk.mdb"));
    Show_Floor show(db);
    for (auto _ : state) {
        save.Run();
        // The saved registration is shown again.
        show.Run(db, djh);
    }
}

// With the rebuild of the toolbar's command: the registration shown again.
// The list is not read: the program knows that its list still matches the
// database after the deletion removed the node.
void Floor_Delete(benchmark::State &state, int n, bool command)
{
    Program_Env &env = Program_Env::Use(n);
    env.Stop();
    Floor_Db db(env.Database_Path());
    const QString djh = env.Registrations().a;
    std::vector<sqlite3_stmt *> deletes, putBack;
    for (const QString &t : DJ_Record_Tables()) {
        const std::string table = t.toStdString();
        db.Exec(("DROP TABLE IF EXISTS temp.\"keep_" + table + "\"").c_str());
        sqlite3_stmt *keep = db.Prepare("CREATE TEMP TABLE \"keep_" + table + "\" AS SELECT * FROM main.\"" + table
                                        + "\" WHERE 登记号 = ?");
        Bind_Text(keep, 1, djh);
        db.Run(keep);
        deletes.push_back(db.Prepare("DELETE FROM \"" + table + "\" WHERE 登记号 = ?"));
        putBack.push_back(db.Prepare("INSERT INTO main.\"" + table + "\" SELECT * FROM temp.\"keep_" + table + "\""));
    }
    Show_Floor show(db);
    QString first;
    {
        sqlite3_stmt *s =
            db.Prepare("SELECT 登记号 FROM 登记 WHERE substr(登记号, 1, 1) = '3' ORDER BY 登记号 LIMIT 1");
        if (sqlite3_step(s) == SQLITE_ROW)
            first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_reset(s);
    }
    for (auto _ : state) {
        db.Exec("BEGIN");
        for (sqlite3_stmt *s : deletes) {
            Bind_Text(s, 1, djh);
            db.Run(s);
        }
        db.Exec("COMMIT");
        // The first registration of the list is shown next.
        show.Run(db, first);
        if (command)
            show.Run(db, first);
        state.PauseTiming();
        db.Exec("BEGIN");
        for (sqlite3_stmt *s : putBack)
            db.Run(s);
        db.Exec("COMMIT");
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------------------
// Whole operations beside bare widgets (--whole)
//
// The floors above are SQL only: they bound the data access, not a whole
// operation, which also fills some 130 boxes, the grids, the reserves table
// and the navigator's trees. Here each whole operation runs in turns with a
// floor that reads the same rows bare and fills plain widgets of the same
// number and size, measured on the form as the operation leaves it: plain
// QLineEdits and QTextEdits for the boxes, QTableWidgets of the same rows
// and columns for the grids and tables, plain QTreeWidgets for the
// navigator's list and trees.

// Rows of a statement as texts, as a bare program reads them.
std::vector<QStringList> Rows_Text(sqlite3_stmt *stmt)
{
    std::vector<QStringList> rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            const unsigned char *t = sqlite3_column_text(stmt, c);
            row << (t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(stmt, c))
                      : QString());
        }
        rows.push_back(row);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rows;
}

std::vector<std::vector<QStringList>> Show_Floor::Read_Texts(const QString &djh)
{
    std::vector<std::vector<QStringList>> out;
    for (sqlite3_stmt *s : rows) {
        Bind_Text(s, 1, djh);
        out.push_back(Rows_Text(s));
    }
    return out;
}

// What showing a registration fills on the form, counted on the form.
struct Form_Shape {
    int lineEdits = 0, textEdits = 0;
    std::vector<std::pair<int, int>> tables;  // rows, columns
    // Of them, those on screen (the page in front; the other pages' boxes
    // are neither painted nor laid out on screen).
    int lineEditsShown = 0, textEditsShown = 0;
    std::vector<bool> tableShown;
};

Form_Shape Shape_Of(QWidget *form)
{
    Form_Shape shape;
    for (QLineEdit *e : form->findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(e->parentWidget()) && !qobject_cast<QAbstractSpinBox *>(e->parentWidget())) {
            ++shape.lineEdits;
            shape.lineEditsShown += e->isVisibleTo(form) ? 1 : 0;
        }
    for (QTextEdit *e : form->findChildren<QTextEdit *>()) {
        ++shape.textEdits;
        shape.textEditsShown += e->isVisibleTo(form) ? 1 : 0;
    }
    for (QTableWidget *t : form->findChildren<QTableWidget *>()) {
        shape.tables.push_back({t->rowCount(), t->columnCount()});
        shape.tableShown.push_back(t->isVisibleTo(form));
    }
    return shape;
}

// Plain widgets of a form's shape, shown, filled from a registration's rows.
class Bare_Form {
public:
    // A window of its own, or a child of `host` (made anew as the form
    // window is made inside the main window). `asShown`: only as many of
    // each kind on screen as the form has on screen, the rest hidden, as
    // the form's other pages are; otherwise all on screen.
    explicit Bare_Form(const Form_Shape &shape, QWidget *host = nullptr, bool asShown = false) : window_(host)
    {
        window_.resize(1200, 900);
        for (int i = 0; i < shape.lineEdits; ++i) {
            auto *e = new QLineEdit(&window_);
            e->setGeometry(10 + (i % 8) * 140, 10 + (i / 8) * 24, 130, 22);
            e->setHidden(asShown && i >= shape.lineEditsShown);
            edits_.push_back(e);
        }
        for (int i = 0; i < shape.textEdits; ++i) {
            auto *e = new QTextEdit(&window_);
            e->setGeometry(10 + i * 200, 420, 190, 60);
            e->setHidden(asShown && i >= shape.textEditsShown);
            texts_.push_back(e);
        }
        int x = 10;
        for (size_t i = 0; i < shape.tables.size(); ++i) {
            auto *t = new QTableWidget(shape.tables[i].first, shape.tables[i].second, &window_);
            t->setGeometry(x, 500, 280, 300);
            t->setHidden(asShown && !shape.tableShown[i]);
            x += 290;
            tables_.push_back(t);
        }
        window_.show();
        Settle();
    }
    // The single rows' values into the boxes; the coordinate texts' numbers
    // and the reserve and quality rows into the tables' cells.
    void Fill(const std::vector<std::vector<QStringList>> &rowsOfTables)
    {
        QStringList values, cells;
        for (const auto &rows : rowsOfTables)
            for (const QStringList &row : rows)
                values += row;
        for (const QString &v : values)
            cells += v.split(QLatin1Char(','));
        if (values.isEmpty())
            values << QString();
        if (cells.isEmpty())
            cells << QString();
        qsizetype i = 0;
        for (QLineEdit *e : edits_)
            e->setText(values[i++ % values.size()]);
        for (QTextEdit *e : texts_)
            e->setPlainText(values[i++ % values.size()]);
        qsizetype k = 0;
        for (QTableWidget *t : tables_)
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QString &text = cells[k++ % cells.size()];
                    if (QTableWidgetItem *item = t->item(r, c))
                        item->setText(text);
                    else
                        t->setItem(r, c, new QTableWidgetItem(text));
                }
        Settle();
    }
    // The boxes read back, as a save reads the form.
    QStringList Read() const
    {
        QStringList out;
        for (QLineEdit *e : edits_)
            out << e->text();
        for (QTextEdit *e : texts_)
            out << e->toPlainText();
        return out;
    }

private:
    QWidget window_;
    std::vector<QLineEdit *> edits_;
    std::vector<QTextEdit *> texts_;
    std::vector<QTableWidget *> tables_;
};

// A level of a plain tree: the column of its key (a node begins where the
// key changes) and of its text; `withKey` adds the key to the text as the
// region tree shows it, "name( code)".
struct Tree_Level {
    int key, text;
    bool withKey = false;
};

// A plain tree filled in one go, then its column fitted to its texts, as
// the navigator shows whole texts: top-level nodes, each with its children
// (and theirs); with `newLeaves` a "..." leaf after the first node of the
// last level of each parent that has several. The node of the last level
// whose key is `current` is made current (its parents opened). Returns the
// number of nodes of the last level, "..." left out.
int Fill_Tree(QTreeWidget &tree, const std::vector<QStringList> &rows, const std::vector<Tree_Level> &levels,
              const QString &current, bool newLeaves = false)
{
    const QString more = QStringLiteral("...");
    const int depth = int(levels.size());
    tree.setUpdatesEnabled(false);
    tree.clear();
    QList<QTreeWidgetItem *> top;
    QTreeWidgetItem *path[3] = {};
    QString keys[3];
    QTreeWidgetItem *selected = nullptr;
    int leaves = 0;
    for (const QStringList &row : rows) {
        for (int l = 0; l < depth; ++l) {
            const Tree_Level &level = levels[size_t(l)];
            const QString key = row.value(level.key);
            if (path[l] && keys[l] == key)
                continue;
            QString text = row.value(level.text);
            if (level.withKey)
                text += QStringLiteral("( ") + key + QLatin1Char(')');
            auto *item = new QTreeWidgetItem(QStringList{text});
            if (l == 0) {
                top << item;
            } else {
                if (newLeaves && l == depth - 1 && path[l - 1]->childCount() == 1)
                    path[l - 1]->addChild(new QTreeWidgetItem(QStringList{more}));
                path[l - 1]->addChild(item);
            }
            path[l] = item;
            keys[l] = key;
            for (int d = l + 1; d < depth; ++d)
                path[d] = nullptr;
            if (l == depth - 1) {
                leaves += text != more;
                if (key == current)
                    selected = item;
            }
        }
    }
    tree.addTopLevelItems(top);
    tree.setUpdatesEnabled(true);
    if (selected) {
        tree.setCurrentItem(selected);
        tree.scrollToItem(selected);
    }
    tree.resizeColumnToContents(0);
    return leaves;
}

// The first difference of two trees' nodes (texts, order, children) and
// current nodes; empty when they are the same.
std::string Tree_Difference(QTreeWidget &program, QTreeWidget &floor)
{
    const std::function<std::string(QTreeWidgetItem *, QTreeWidgetItem *)> node = [&](QTreeWidgetItem *p,
                                                                                      QTreeWidgetItem *f) {
        if (p->text(0) != f->text(0))
            return "the node " + f->text(0).toStdString() + " for " + p->text(0).toStdString();
        if (p->childCount() != f->childCount())
            return "the children of " + p->text(0).toStdString();
        for (int i = 0; i < p->childCount(); ++i)
            if (std::string d = node(p->child(i), f->child(i)); !d.empty())
                return d;
        return std::string();
    };
    if (std::string d = node(program.invisibleRootItem(), floor.invisibleRootItem()); !d.empty())
        return d;
    QTreeWidgetItem *p = program.currentItem(), *f = floor.currentItem();
    if (!p != !f || (p && (p->text(0) != f->text(0) || (p->parent() && p->parent()->text(0) != f->parent()->text(0)))))
        return "the current node";
    return std::string();
}

struct Whole_Figure {
    std::string what;
    double opMs = 1e300, floorMs = 1e300;
};

// Neither inlined nor folded into one: a profiler's toggle names them.
[[gnu::noipa]] double Whole_Operation(const std::function<void()> &op) { return Ms_Of(op); }
[[gnu::noipa]] double Whole_Floor(const std::function<void()> &floor) { return Ms_Of(floor); }

// Runs the whole operations named in `only` (all when it is empty);
// `profiled` is timed through Whole_Operation and Whole_Floor.
void Run_Whole(int n, int rounds, const std::set<std::string> &only, const std::string &profiled)
{
    Program_Env &env = Program_Env::Use(n);
    Djh_Mode_On_A(env);
    const QString a = env.Registrations().a, b = env.Registrations().b;
    TvmDataList_User_Select(env.Node_Of(a));
    Settle();
    const Form_Shape shape = Shape_Of(NewTab_If_Loaded());
    Floor_Db db(env.Database_Path());
    Show_Floor show(db);
    // Showing and saving one registration beside plain widgets of which as
    // many are on screen as the form has on screen, and the number list as
    // a plain tree of the program's list's size and font, filled once.
    Bare_Form shown(shape, nullptr, true);
    Save_Writes save(db, a, env.Folder() + QStringLiteral("/tjk.mdb"));
    QTreeWidget regionTree, list, numbers;
    for (QTreeWidget *t : {&regionTree, &list, &numbers}) {
        t->setUniformRowHeights(true);
        t->setHeaderHidden(true);
        t->header()->setStretchLastSection(false);
        t->show();
    }
    numbers.setHeaderHidden(true);
    numbers.resize(env.List()->size());
    numbers.setFont(env.List()->font());
    QLabel count;  // the status bar's count of the registrations listed
    count.show();
    QWidget host;  // where the floor's form window is made anew
    host.resize(1200, 900);
    host.show();

    const Nav_Statements q(db);
    const std::vector<Tree_Level> djhLevels = {{0, 0}};
    const std::vector<Tree_Level> regionLevels = {{1, 0, true}, {3, 2, true}, {5, 4, true}};
    const std::vector<Tree_Level> ksLevels = {{0, 1}, {2, 3}, {4, 4}};
    sqlite3_stmt *dataVersion = db.Prepare("PRAGMA data_version");
    {
        std::vector<QStringList> rows = Rows_Text(q.djhList);
        rows.push_back({QStringLiteral("...")});
        Fill_Tree(numbers, rows, djhLevels, a);
    }
    const auto floorNumber = [&](const QString &djh) {
        const QList<QTreeWidgetItem *> found = numbers.findItems(djh, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto floorNavigator = [&](const QString &mode) {
        // The trees as large as the program's in this mode.
        NewTab *form = NewTab_If_Loaded();
        list.resize(form->TvmDataList()->size());
        regionTree.resize(form->TvDataList()->size());
        int registrations = 0;
        if (mode == Mode_Djh()) {
            std::vector<QStringList> rows = Rows_Text(q.djhList);
            rows.push_back({QStringLiteral("...")});
            registrations = Fill_Tree(list, rows, djhLevels, a);
        } else if (mode == Mode_Ks_Djh()) {
            registrations = Fill_Tree(list, Rows_Text(q.ksAll), ksLevels, a);
        } else {
            Bind_Text(q.codeOf, 1, a);
            const std::vector<QStringList> code = Rows_Text(q.codeOf);
            const QString county = code.empty() ? QString() : code.front().value(0);
            Fill_Tree(regionTree, Rows_Text(q.regionTree), regionLevels, county);
            sqlite3_stmt *s = mode == Mode_Region_Djh() ? q.regionList : q.ksRegion;
            sqlite3_bind_int64(s, 1, county.toLongLong());
            const bool mines = mode == Mode_Region_Ks();
            registrations = Fill_Tree(list, Rows_Text(s), mines ? ksLevels : djhLevels, a, mines);
        }
        count.setText(QStringLiteral("共有%1个项目").arg(registrations));
        // The form shows the registration as stored: it is not read again
        // while the database has not changed.
        db.Read_All(dataVersion);
        Settle();
    };

    std::vector<Whole_Figure> figures;
    // `check`, when given, runs after both: it fails when the floor's result
    // is not the operation's.
    const auto turn = [&](const std::string &what, const std::function<void()> &prepare,
                          const std::function<void()> &op, const std::function<void()> &floor,
                          const std::function<void()> &check = nullptr) {
        // An operation left out still runs, untimed, so that the ones timed
        // start from the widgets and trees they start from in a whole run.
        const bool timed = only.empty() || only.count(what);
        const auto run = [&](const std::function<void()> &f, double (*timer)(const std::function<void()> &)) {
            if (!timed)
                return f(), 0.0;
            return timer ? timer(f) : Ms_Of(f);
        };
        auto it = std::find_if(figures.begin(), figures.end(), [&](const Whole_Figure &f) { return f.what == what; });
        if (it == figures.end() && timed)
            it = figures.insert(figures.end(), Whole_Figure{what});
        // What one posted for later runs before the other starts.
        if (prepare)
            prepare();
        Settle();
        const bool profile = profiled.empty() || what == profiled;
        const double opMs = run(op, profile ? Whole_Operation : nullptr);
        if (timed)
            it->opMs = std::min(it->opMs, opMs);
        if (!env.Boxes().isEmpty())
            throw std::runtime_error(what + ": a message box: " + Boxes_Text(env));
        Settle();
        const double floorMs = run(floor, profile ? Whole_Floor : nullptr);
        if (timed)
            it->floorMs = std::min(it->floorMs, floorMs);
        Settle();
        if (check)
            check();
    };
    const std::vector<std::pair<std::string, QString>> modes = {
        {"Navigator_Djh", Mode_Djh()},
        {"Navigator_Region_Djh", Mode_Region_Djh()},
        {"Navigator_Region_Mine", Mode_Region_Ks()},
        {"Navigator_Mine_Djh", Mode_Ks_Djh()},
    };
    for (int round = 0; round < rounds; ++round) {
        env.Clear_Boxes();
        turn(
            "Open_Form_Window", [&] { env.Close_Form(); },
            [&] {
                Main_Window()->Toolbar_ButtonClick(QStringLiteral("NEW"));
                Settle();
            },
            [&] {
                // The window's boxes made anew, the list filled, the first
                // registration shown.
                Bare_Form fresh(shape, &host);
                std::vector<QStringList> rows = Rows_Text(q.djhList);
                rows.push_back({QStringLiteral("...")});
                Fill_Tree(list, rows, djhLevels, rows.front().value(0));
                fresh.Fill(show.Read_Texts(rows.front().value(0)));
            });
        Djh_Mode_On_A(env);
        for (const auto &[name, mode] : modes)
            turn(
                name,
                [&, mode = mode] {
                    env.Set_Mode_Silently(mode);
                    QTreeWidget *l = env.List();
                    if (mode == Mode_Djh() && l && l->topLevelItemCount() > 0)
                        l->topLevelItem(l->topLevelItemCount() - 1)->setText(0, QStringLiteral("changed"));
                    Cur_DJH = a;
                },
                [] {
                    cobNavigate_Click();
                    Settle();
                },
                [&, mode = mode] { floorNavigator(mode); },
                [&, name = name, mode = mode] {
                    // The floor's trees are the navigator's: the same nodes,
                    // texts and current nodes, the same count.
                    NewTab *form = NewTab_If_Loaded();
                    std::string diff = Tree_Difference(*form->TvmDataList(), list);
                    if (diff.empty() && mode != Mode_Djh() && mode != Mode_Ks_Djh())
                        diff = Tree_Difference(*form->TvDataList(), regionTree);
                    if (diff.empty() && Main_Window()->Panel_Text(3) != count.text())
                        diff = "the count " + count.text().toStdString();
                    if (!diff.empty())
                        throw std::runtime_error(name + ": the floor differs: " + diff);
                });
        env.Set_Mode_Silently(Mode_Djh());
        Cur_DJH = a;
        cobNavigate_Click();
        Settle();
        // Each showing changes the registration shown (A is shown now). The
        // user clicks a node: finding it in the list is not timed. Show_DJ_Data
        // shows the node selected before; the user's choice selects it
        // (scrolling the list to it), as the floor does in its plain list.
        QTreeWidgetItem *node = nullptr, *floorNode = nullptr;
        for (const QString &djh : {b, a})
            turn(
                "Show_DJ_Data",
                [&] {
                    Select_Node_Silently(env.List(), env.Node_Of(djh));
                    numbers.setCurrentItem(floorNumber(djh));
                    numbers.scrollToItem(numbers.currentItem());
                },
                [&] {
                    Show_DJ_Data();
                    Settle();
                },
                [&] { shown.Fill(show.Read_Texts(djh)); });
        for (const QString &djh : {b, a})
            turn(
                "Open_Registration",
                [&] {
                    node = env.Node_Of(djh);
                    floorNode = floorNumber(djh);
                },
                [&] {
                    TvmDataList_User_Select(node);
                    Settle();
                },
                [&] {
                    numbers.setCurrentItem(floorNode);
                    numbers.scrollToItem(floorNode);
                    shown.Fill(show.Read_Texts(djh));
                });
        TvmDataList_User_Select(env.Node_Of(a));
        Settle();
        turn(
            "Save", nullptr,
            [&] {
                if (!(Check_DJ_Data() && Save_DJ_Data()))
                    throw std::runtime_error("the save did not go through: " + Boxes_Text(env));
                Settle();
            },
            [&] {
                // The boxes read, the rows written back in one transaction,
                // the registration shown again.
                benchmark::DoNotOptimize(shown.Read());
                save.Run();
                shown.Fill(show.Read_Texts(a));
            });
    }
    env.Close_Form();
    std::printf(
        "\nWhole operations at %d registrations beside bare widgets; least of %d rounds, operation and floor in "
        "turns (ms)\n",
        n, rounds);
    std::printf("The form's boxes: %d line edits, %d text edits, %d tables (", shape.lineEdits, shape.textEdits,
                int(shape.tables.size()));
    for (const auto &[r, c] : shape.tables)
        std::printf(" %dx%d", r, c);
    std::printf(" ); on screen %d line edits, %d text edits, %d tables\n\n", shape.lineEditsShown,
                shape.textEditsShown, int(std::count(shape.tableShown.begin(), shape.tableShown.end(), true)));
    std::printf("| operation | ms | floor ms (bare SQL, plain widgets of the same size) | op / floor |\n"
                "| --- | --- | --- | --- |\n");
    for (const Whole_Figure &f : figures)
        std::printf("| %s | %.2f | %.2f | %.2f |\n", f.what.c_str(), f.opMs, f.floorMs, f.opMs / f.floorMs);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Registration and the table of ratios

struct Op {
    std::string name;
    std::function<void(benchmark::State &, int)> run;
    std::string floor;  // name of the floor benchmark ("" when none)
};

std::vector<Op> Operations()
{
    std::vector<Op> ops = {
        {"Startup", Startup, "Floor_Startup"},
        {"Open_Form_Window", Open_Form_Window, "Floor_Open_Form_Window"},
    };
    const std::vector<std::pair<std::string, QString>> modes = {
        {"Navigator_Djh", Mode_Djh()},
        {"Navigator_Region_Djh", Mode_Region_Djh()},
        {"Navigator_Region_Mine", Mode_Region_Ks()},
        {"Navigator_Mine_Djh", Mode_Ks_Djh()},
    };
    for (const auto &[name, mode] : modes)
        ops.push_back({name, [mode = mode](benchmark::State &s, int n) { Navigator(s, n, mode); }, "Floor_" + name});
    ops.push_back({"Show_DJ_Data", [](benchmark::State &s, int n) { Show(s, n, false); }, "Floor_Show"});
    ops.push_back({"Open_Registration", [](benchmark::State &s, int n) { Show(s, n, true); }, "Floor_Show"});
    ops.push_back({"Show_Reads", [](benchmark::State &s, int n) { Show_Reads(s, n, false); }, "Floor_Show"});
    ops.push_back({"Show_Reads_After_Show", [](benchmark::State &s, int n) { Show_Reads(s, n, true); }, "Floor_Show"});
    ops.push_back({"Save", Save, "Floor_Save"});
    ops.push_back({"Delete", [](benchmark::State &s, int n) { Delete(s, n, false); }, "Floor_Delete"});
    ops.push_back({"Delete_Command", [](benchmark::State &s, int n) { Delete(s, n, true); }, "Floor_Delete_Command"});
    // The floors.
    ops.push_back({"Floor_Startup", Floor_Startup, ""});
    ops.push_back({"Floor_Open_Form_Window", Floor_Open_Form_Window, ""});
    for (const auto &[name, mode] : modes)
        ops.push_back(
            {"Floor_" + name, [mode = mode](benchmark::State &s, int n) { Floor_Navigator(s, n, mode); }, ""});
    ops.push_back({"Floor_Show", Floor_Show, ""});
    ops.push_back({"Floor_Save", Floor_Save, ""});
    ops.push_back({"Floor_Delete", [](benchmark::State &s, int n) { Floor_Delete(s, n, false); }, ""});
    ops.push_back({"Floor_Delete_Command", [](benchmark::State &s, int n) { Floor_Delete(s, n, true); }, ""});
    return ops;
}

struct Figure {
    double ms = 0;
    double stmts = -1, sqlMs = -1, navQueries = -1;
    bool failed = false;
};

// Keeps every result besides printing it as usual.
class Keeping_Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            // With repetitions the least time stands for the operation: on
            // a busy machine every other figure carries the noise of others.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "min")
                continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1)
                continue;
            Figure f;
            f.failed = r.error_occurred;
            double factor = 1;
            switch (r.time_unit) {
            case benchmark::kNanosecond: factor = 1e-6; break;
            case benchmark::kMicrosecond: factor = 1e-3; break;
            case benchmark::kMillisecond: factor = 1; break;
            case benchmark::kSecond: factor = 1e3; break;
            }
            f.ms = r.GetAdjustedRealTime() * factor;
            auto counter = [&](const char *name) {
                auto it = r.counters.find(name);
                return it == r.counters.end() ? -1.0 : double(it->second);
            };
            f.stmts = counter("stmts");
            f.sqlMs = counter("sql_ms");
            f.navQueries = counter("nav_queries");
            std::string name = r.run_name.str();
            const std::string suffix = "/real_time";
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.erase(name.size() - suffix.size());
            figures[name] = f;
        }
    }
    std::map<std::string, Figure> figures;
};

std::string Cell(double v, const char *format = "%.2f")
{
    if (v < 0)
        return "–";
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string Ratio_Table(const std::map<std::string, Figure> &figures, const std::vector<int> &sizes)
{
    const int small = sizes.front(), large = sizes.back();
    const int middle = sizes.size() >= 3 ? sizes[sizes.size() - 2] : small;
    auto find = [&](const std::string &name, int n) -> const Figure * {
        auto it = figures.find(name + "/" + std::to_string(n));
        return it == figures.end() || it->second.failed ? nullptr : &it->second;
    };
    auto state = [&](const std::string &name, int n) -> std::string {
        auto it = figures.find(name + "/" + std::to_string(n));
        return it == figures.end() ? "–" : it->second.failed ? "failed" : Cell(it->second.ms, "%.3f");
    };
    std::string out;
    auto row = [&](std::vector<std::string> cells) {
        out += "|";
        for (const std::string &c : cells)
            out += " " + c + " |";
        out += "\n";
    };
    std::vector<std::string> head = {"operation"};
    for (int n : sizes)
        head.push_back("ms at " + std::to_string(n));
    head.insert(head.end(),
                {std::to_string(large) + "/" + std::to_string(small),
                 std::to_string(large) + "/" + std::to_string(middle), "floor ms at " + std::to_string(large),
                 "op/floor at " + std::to_string(large), "SQL ms at " + std::to_string(large),
                 "SQL/floor at " + std::to_string(large), "statements at each size", "navigator queries at each size"});
    row(head);
    row(std::vector<std::string>(head.size(), "---"));
    for (const Op &op : Operations()) {
        if (op.floor.empty())
            continue;
        bool ran = false;
        for (int n : sizes)
            ran = ran || figures.count(op.name + "/" + std::to_string(n));
        if (!ran)
            continue;
        std::vector<std::string> cells = {op.name};
        for (int n : sizes)
            cells.push_back(state(op.name, n));
        const Figure *s = find(op.name, small), *m = find(op.name, middle), *l = find(op.name, large);
        const Figure *fl = find(op.floor, large);
        cells.push_back(s && l ? Cell(l->ms / s->ms) : "–");
        cells.push_back(m && l ? Cell(l->ms / m->ms) : "–");
        cells.push_back(fl ? Cell(fl->ms, "%.3f") : "–");
        cells.push_back(fl && l ? Cell(l->ms / fl->ms, "%.1f") : "–");
        cells.push_back(l ? Cell(l->sqlMs, "%.3f") : "–");
        cells.push_back(fl && l && l->sqlMs >= 0 ? Cell(l->sqlMs / fl->ms, "%.1f") : "–");
        std::string stmts, queries;
        for (int n : sizes) {
            const Figure *f = find(op.name, n);
            stmts += (stmts.empty() ? "" : " / ") + (f ? Cell(f->stmts, "%.0f") : "–");
            queries += (queries.empty() ? "" : " / ") + (f ? Cell(f->navQueries, "%.0f") : "–");
        }
        cells.push_back(stmts);
        cells.push_back(queries);
        row(cells);
    }
    return out;
}

// Every statement the run issued, by the time SQLite spent in it, with its
// query plan on the largest database; plan lines that scan a whole record
// table are marked.
void Print_Sql_Report(const QString &database)
{
    std::multimap<long long, std::pair<std::string, Sql_Entry>, std::greater<>> byTime;
    for (auto &[sql, e] : Take_Sql_Report())
        byTime.insert({e.nanoseconds, {sql, e}});
    sqlite3 *db = nullptr;
    sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::printf("\nSQL statements by total time (runs, ms, statement, query plan):\n");
    for (auto &[ns, entry] : byTime) {
        const std::string &sql = entry.first;
        std::printf("\n%8lld %10.3f  %s\n", entry.second.runs, double(ns) / 1e6, sql.c_str());
        sqlite3_stmt *plan = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) != SQLITE_OK) {
            sqlite3_finalize(plan);
            continue;
        }
        while (sqlite3_step(plan) == SQLITE_ROW) {
            const std::string detail = reinterpret_cast<const char *>(sqlite3_column_text(plan, 3));
            bool wholeTable = detail.rfind("SCAN ", 0) == 0 && detail.find("sqlite_") == std::string::npos;
            for (const char *small : {"cb0", "cb1", "参数表", "数据库参数", "keep_"})
                if (detail.find(small) != std::string::npos)
                    wholeTable = false;
            std::printf("             %s %s\n", wholeTable ? "!!" : "  ", detail.c_str());
        }
        sqlite3_finalize(plan);
    }
    sqlite3_close(db);
}

// Reads every closed-mine registration of a generated database as the
// program would before saving it: both coordinate texts load into a grid
// and pass the grid check, every date passes the date check, the number
// keeps the numbering rules. Returns the number of faults (each printed).
int Check_Generated(int n)
{
    const QString path = Database_File(n);
    Connection conn = Connection::Open(path, true);
    // The numbering rules look the number up in the shared connection.
    DB_Conn = std::make_unique<Connection>(conn);
    int faults = 0;
    auto fault = [&](const QString &djh, const QString &what) {
        if (++faults <= 20)
            std::printf("  %s: %s\n", djh.toUtf8().constData(), what.toUtf8().constData());
    };
    Recordset r = conn.Query(QStringLiteral("SELECT 坐标.登记号, 矿权坐标, 计算坐标 FROM 坐标"));
    int count = 0;
    for (; !r.Eof(); r.Move_Next(), ++count) {
        const QString djh = r.Value(0).toString();
        for (int i = 1; i <= 2; ++i) {
            const QString text = Coord_Str_To_Text(r.Value(i).toString());
            Coord_Grid grid;
            QString said;
            if (text.isEmpty() || !Init_Flex_Model(grid, text))
                fault(djh, QStringLiteral("coordinate text %1 does not load").arg(i));
            else if (!Check_Coord_Flex(grid, [&](const QString &m, int, const QString &) {
                         said = m;
                         return vbNo;
                     }))
                fault(djh, QStringLiteral("coordinate grid %1: %2").arg(i).arg(said));
        }
        const int rule = DJH_Rule_Broken(djh);
        if (rule >= 1 && rule <= 3)
            fault(djh, QStringLiteral("number breaks rule %1").arg(rule));
    }
    for (const auto &[table, columns] : std::vector<std::pair<QString, QStringList>>{
             {QStringLiteral("登记"),
              {QStringLiteral("填表日期"), QStringLiteral("核实日期"), QStringLiteral("初审日期"),
               QStringLiteral("审定日期")}},
             {QStringLiteral("停办"),
              {QStringLiteral("投产日期"), QStringLiteral("停办日期"), QStringLiteral("截止日期")}},
             {QStringLiteral("报告"),
              {QStringLiteral("报告提交日期"), QStringLiteral("评审日期"), QStringLiteral("备案日期")}}}) {
        Recordset d = conn.Query(QStringLiteral("SELECT * FROM \"%1\" WHERE substr(登记号, 1, 1) = '3'").arg(table));
        for (; !d.Eof(); d.Move_Next())
            for (const QString &column : columns) {
                const QString text = d.Value(column).toString();
                if (text.isEmpty())
                    continue;
                if (Check_Date_Parts(Get_Date_Part(text, QStringLiteral("年")),
                                     Get_Date_Part(text, QStringLiteral("月")),
                                     Get_Date_Part(text, QStringLiteral("日")))
                    != 0)
                    fault(d.Value(0).toString(), column + QStringLiteral(" ") + text);
            }
    }
    DB_Conn->Close();
    std::printf("%d registrations of %s: %d faults\n", count, path.toUtf8().constData(), faults);
    return faults;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> sizes = {1000, 10000, 50000};
    bool sqlReport = false;
    bool checkData = false;
    bool whole = false;
    int rounds = 3;
    std::set<std::string> only;
    std::string profiled;
    std::string markdown;
    Benchmark_Arguments args;
    const bool understood = Split_Benchmark_Arguments(
        argc, argv,
        [&](const std::string &a) {
            if (Take_Size_Option(a, &sizes) || Take_Rounds_Option(a, &rounds))
                return true;
            if (a == "--whole")
                whole = true;
            else if (a == "--check-data")
                checkData = true;
            else if (a == "--sql-report")
                sqlReport = true;
            else if (a.rfind("--only=", 0) == 0)
                for (const QString &name :
                     QString::fromStdString(a.substr(7)).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    only.insert(name.toStdString());
            else if (a.rfind("--profile=", 0) == 0)
                profiled = a.substr(10);
            else if (a.rfind("--markdown=", 0) == 0)
                markdown = a.substr(11);
            else
                return false;
            return true;
        },
        &args);
    if (!understood || sizes.empty())
        return 2;

    QApplication app(args.count, args.rest.data());
    Init_Application_Look();
    Quiet_Qt_Messages();
    if (checkData) {
        int faults = 0;
        for (int n : sizes)
            faults += Check_Generated(n);
        return faults == 0 ? 0 : 1;
    }
    Install_Sql_Trace();
    Set_Sql_Report(sqlReport);
    if (whole) {
        return Run_Measurements([&] {
            for (int n : sizes)
                Run_Whole(n, rounds, only, profiled);
        });
    }

    // Sizes outermost, so that each database is set up once.
    for (int n : sizes)
        for (const Op &op : Operations()) {
            Register_Sized(op.name, n, op.run)->ComputeStatistics("min", [](const std::vector<double> &v) {
                return *std::min_element(v.begin(), v.end());
            });
        }

    Keeping_Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Program_Env::Shut_Down();

    const std::string table = Ratio_Table(reporter.figures, sizes);
    std::printf("\n%s", table.c_str());
    if (!markdown.empty()) {
        QFile f(QString::fromStdString(markdown));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(table.c_str());
    }
    if (sqlReport)
        Print_Sql_Report(Database_File(sizes.back()));
    benchmark::Shutdown();
    return 0;
}
