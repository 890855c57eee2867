// The query dialog's search and the page-by-page check on generated
// databases of 50,000 and 100,000 registrations, each beside its floor, the
// operation and the floor taking turns in one run so that the load of the
// machine falls on both alike.
//
//   bench_search_check [--sizes=50000,100000] [--data=FOLDER] [--rounds=R]
//                      [--only=search|check] [--statements]
//
// --statements lists the time of each statement of the check beside the
// same statement read bare.
// Search: the conditions of the query dialog in force (Query_Conditions)
// and the navigator rebuilt for its mode (Data_All_Refresh), as the query
// button does after the dialog's OK, in each of the four modes. Its floor:
// bare SQLite on the same file with the program's page cache running the
// same queries with the conditions as the dialog words them (LIKE; the
// region as the range of its codes, through the index on the code for a
// city or a county) in SQLite's best plan for them, the table read from end
// to end and the rows it selects sorted. Printed: the time of the navigator's statements (from
// their first step to their reset, the data layer's reading of the rows
// included), the floor's, their ratio, and the whole rebuild with its
// widgets and the registration it opens. In the mode "登记号" the list must
// hold the floor's rows in the floor's order, else the run fails.
//
// Check: the dialog 数据检查 run on the open database (开始). Its floors:
// the check's own statements read bare, every column of every row; and the
// whole tables as the check read them before (SELECT * of each part's
// table). Printed beside the times: the peak resident memory each added to
// what the process held before it (Linux: VmHWM after resetting it).
//
// Least time of R rounds (default 3) for each figure; the ratio is of those.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_env.h"
#include "checking/page_check_dialog.h"
#include "common/text.h"
#include "db/database.h"
#include "navigation/navigator.h"
#include "navigation/query_filter.h"
#include "platform/app_init.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "services/db_connection.h"
#include "services/globals.h"

namespace {

// ---------------------------------------------------------------------------
// Peak memory

long Status_Kib(const char *field)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// Runs `run` and gives the most resident memory it added, in MiB.
double Peak_Added_Mib(const std::function<void()> &run)
{
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";  // the peak starts again from what is resident now
    }
    const long before = Status_Kib("VmRSS");
    run();
    return (Status_Kib("VmHWM") - before) / 1024.0;
}

// ---------------------------------------------------------------------------
// Search

struct Search_Case {
    const char *what;
    Query_Filter filter;
};

std::vector<Search_Case> Search_Cases()
{
    auto f = [](auto set) {
        Query_Filter q;
        set(q);
        return q;
    };
    return {
        {"采矿权人 广源", f([](Query_Filter &q) { q.Holder = QStringLiteral("广源"); })},
        {"矿山名称 华泰", f([](Query_Filter &q) { q.Mine_Name = QStringLiteral("华泰"); })},
        {"矿区名称 长青", f([](Query_Filter &q) { q.Area_Name = QStringLiteral("长青"); })},
        {"矿区编号 1311", f([](Query_Filter &q) { q.Area_Number = QStringLiteral("1311"); })},
        {"登记号 313112", f([](Query_Filter &q) { q.Number = QStringLiteral("313112"); })},
        {"登记年度 2008", f([](Query_Filter &q) { q.Year = QStringLiteral("2008"); })},
        {"政区 13 (province)", f([](Query_Filter &q) { q.Region = QStringLiteral("13"); })},
        {"政区 1311 (city)", f([](Query_Filter &q) { q.Region = QStringLiteral("1311"); })},
        {"政区 131122 (county)", f([](Query_Filter &q) { q.Region = QStringLiteral("131122"); })},
        {"矿种 11001", f([](Query_Filter &q) { q.Mineral = QStringLiteral("11001"); })},
        {"采矿权人 广源 + 政区 1311", f([](Query_Filter &q) {
             q.Holder = QStringLiteral("广源");
             q.Region = QStringLiteral("1311");
         })},
    };
}

// The conditions as the dialog words them, for the floor.
struct Floor_Where {
    std::string sql;
    std::vector<QVariant> params;
};

Floor_Where Dialog_Where(const Query_Filter &q)
{
    Floor_Where w;
    auto add = [&](const QString &v, const char *sql, const QVariant &param) {
        if (v.trimmed().isEmpty())
            return;
        w.sql += sql;
        w.params.push_back(param);
    };
    add(q.Year, " AND substr(停办.登记号, 8, 2) = ?", q.Year.trimmed().right(2));
    add(q.Number, " AND 停办.登记号 LIKE '%' || ? || '%'", q.Number.trimmed());
    add(q.Holder, " AND 停办.采矿权人 LIKE '%' || ? || '%'", q.Holder.trimmed());
    add(q.Area_Name, " AND 停办.矿区名称 LIKE '%' || ? || '%'", q.Area_Name.trimmed());
    add(q.Mine_Name, " AND 停办.矿山名称 LIKE '%' || ? || '%'", q.Mine_Name.trimmed());
    // The region as a range of codes, as the program words it: a city or a
    // county found through the index on the code, a province read from end
    // to end (every generated code is a number of six digits, so the range
    // alone selects the same rows).
    const QString region = q.Region.trimmed();
    if (!region.isEmpty()) {
        long long scale = 1;
        for (qsizetype i = region.size(); i < 6; ++i)
            scale *= 10;
        const long long low = region.toLongLong() * scale;
        w.sql += region.size() >= 4 ? " AND 停办.行政区代码 >= ? AND 停办.行政区代码 < ?"
                                    : " AND +停办.行政区代码 >= ? AND +停办.行政区代码 < ?";
        w.params.push_back(low);
        w.params.push_back(low + scale);
    }
    add(q.Area_Number, " AND 停办.矿区编号 LIKE '%' || ? || '%'", q.Area_Number.trimmed());
    add(q.Mineral, " AND EXISTS (SELECT 1 FROM 资源储量 WHERE 资源储量.登记号 = 停办.登记号 AND 资源储量.矿产代码 = ?)",
        q.Mineral.trimmed().toLongLong());
    return w;
}

void Bind_All(sqlite3_stmt *stmt, const std::vector<QVariant> &params, int first = 1)
{
    for (size_t i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        const int at = first + int(i);
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            sqlite3_bind_int64(stmt, at, v.toLongLong());
        else
            Bind_Text(stmt, at, v.toString());
    }
}

// The floor's statements for a mode: SQLite's best plan for the rows the
// mode reads, the table scanned and the selected rows sorted (a unary "+"
// keeps the planner off an index walk in its order); the registrations of
// one region found through the index on the code.
std::vector<std::string> Floor_Statements(const QString &mode, const Floor_Where &w)
{
    const std::string list = "SELECT 停办.登记号 FROM 停办 WHERE 1 = 1" + w.sql + " ORDER BY +停办.登记号";
    const std::string regionList =
        "SELECT 停办.登记号 FROM 停办 WHERE 停办.行政区代码 = ?" + w.sql + " ORDER BY +停办.登记号";
    const std::string tree = "SELECT p.MC, p.DM, c.MC, c.DM, x.MC, x.DM FROM (SELECT DISTINCT +停办.行政区代码 AS code "
                             "FROM 停办 WHERE +停办.行政区代码 IS NOT NULL"
                             + w.sql
                             + ") AS r JOIN cb08 AS x ON x.DM = r.code "
                               "JOIN cb08 AS c ON c.DM = CAST(substr(r.code, 1, 4) AS INTEGER) * 100 "
                               "JOIN cb08 AS p ON p.DM = CAST(substr(r.code, 1, 2) AS INTEGER) * 10000 "
                               "ORDER BY p.DM, c.DM, x.DM";
    const std::string ks =
        "SELECT 停办.矿区编号, 停办.矿区名称, 停办.所属矿山编号, 停办.矿山名称, 停办.登记号 FROM 停办 "
        "WHERE +停办.矿区编号 IS NOT NULL AND 停办.矿区编号 <> '' AND 停办.所属矿山编号 IS NOT NULL"
        + w.sql + " ORDER BY +停办.矿区编号, 停办.所属矿山编号, 停办.登记号";
    const std::string ksRegion =
        "SELECT 停办.矿区编号, 停办.矿区名称, 停办.所属矿山编号, 停办.矿山名称, 停办.登记号 FROM 停办 "
        "WHERE 停办.行政区代码 = ? AND +停办.矿区编号 IS NOT NULL AND 停办.矿区编号 <> '' AND 停办.所属矿山编号 IS NOT NULL"
        + w.sql + " ORDER BY +停办.矿区编号, 停办.所属矿山编号, 停办.登记号";
    if (mode == Mode_Djh())
        return {list};
    if (mode == Mode_Region_Djh())
        return {tree, regionList};
    if (mode == Mode_Region_Ks())
        return {tree, ksRegion};
    return {ks};
}

struct Search_Figure {
    double sqlMs = 1e300, floorMs = 1e300, wholeMs = 1e300;
    int rows = 0;
};

void Run_Search(int n, int rounds)
{
    Program_Env &env = Program_Env::Use(n);
    if (!env.Start())
        throw std::runtime_error("start-up failed");
    env.Open_Form();
    Bare_Db bare(env.Database_Path());
    // The page cache the program gives the registration database.
    bare.Exec(("PRAGMA cache_size = -" + std::to_string(Registration_Cache_Kib)).c_str());
    const QString a = env.Registrations().a;
    const QVariant regionOfA = DB_Conn->Scalar(QStringLiteral("SELECT 行政区代码 FROM 停办 WHERE 登记号 = ?"), {a});

    const std::vector<Search_Case> cases = Search_Cases();
    const QStringList modes = {Mode_Djh(), Mode_Region_Djh(), Mode_Region_Ks(), Mode_Ks_Djh()};
    std::vector<std::vector<Search_Figure>> figures(cases.size(), std::vector<Search_Figure>(size_t(modes.size())));

    for (int round = 0; round < rounds; ++round) {
        for (int m = 0; m < modes.size(); ++m) {
            env.Set_Mode_Silently(modes[m]);
            for (size_t c = 0; c < cases.size(); ++c) {
                Search_Figure &fig = figures[c][size_t(m)];
                // The operation: the conditions in force, the rebuild.
                Cur_DJH = a;
                Query_Conditions = cases[c].filter;
                const Sql_Totals before = Sql_Now();
                const double whole = Ms_Of([] {
                    Data_All_Refresh();
                    Settle();
                });
                const Sql_Totals after = Sql_Now();
                fig.wholeMs = std::min(fig.wholeMs, whole);
                fig.sqlMs = std::min(fig.sqlMs, (after.nanoseconds - before.nanoseconds) / 1e6);
                if (!env.Boxes().isEmpty())
                    throw std::runtime_error("a message box: " + env.Boxes().join(QStringLiteral(" | ")).toStdString());

                // The floor, right after it.
                const Floor_Where w = Dialog_Where(cases[c].filter);
                std::vector<sqlite3_stmt *> statements;
                for (const std::string &sql : Floor_Statements(modes[m], w)) {
                    sqlite3_stmt *st = bare.Prepare(sql);
                    const bool regionFirst = sql.find("行政区代码 = ?") != std::string::npos;
                    if (regionFirst)
                        sqlite3_bind_int64(st, 1, regionOfA.toLongLong());
                    Bind_All(st, w.params, regionFirst ? 2 : 1);
                    statements.push_back(st);
                }
                int rows = 0;
                const double floor = Ms_Of([&] {
                    rows = 0;
                    for (sqlite3_stmt *st : statements)
                        rows += bare.Read_All(st);
                });
                fig.floorMs = std::min(fig.floorMs, floor);
                fig.rows = rows;

                // Same rows in the same order (the list of the mode "登记号").
                if (round == 0 && modes[m] == Mode_Djh()) {
                    for (sqlite3_stmt *st : statements)
                        Bind_All(st, w.params);
                    QStringList expected;
                    while (sqlite3_step(statements[0]) == SQLITE_ROW)
                        expected << QString::fromUtf8(
                            reinterpret_cast<const char *>(sqlite3_column_text(statements[0], 0)));
                    sqlite3_reset(statements[0]);
                    QStringList shown;
                    QTreeWidget *list = env.List();
                    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                        shown << list->topLevelItem(i)->text(0);
                    if (!shown.isEmpty())
                        shown.removeLast();  // the new-record node
                    if (shown != expected)
                        throw std::runtime_error(std::string("the list differs from the floor's rows: ")
                                                 + cases[c].what);
                }
            }
        }
    }
    Query_Conditions = Query_Filter();

    std::printf("\nSearch, %d registrations; least of %d rounds (ms)\n\n", n, rounds);
    std::printf("| condition | mode | rows | SQL | floor | SQL / floor | whole rebuild |\n");
    std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
    double worst = 0;
    for (size_t c = 0; c < cases.size(); ++c)
        for (int m = 0; m < modes.size(); ++m) {
            const Search_Figure &fig = figures[c][size_t(m)];
            worst = std::max(worst, fig.sqlMs / fig.floorMs);
            std::printf("| %s | %s | %d | %.1f | %.1f | %.2f | %.1f |\n", cases[c].what, modes[m].toUtf8().constData(),
                        fig.rows, fig.sqlMs, fig.floorMs, fig.sqlMs / fig.floorMs, fig.wholeMs);
        }
    std::printf("\nlargest SQL / floor: %.2f\n", worst);
    std::fflush(stdout);
    env.Stop();
}

// ---------------------------------------------------------------------------
// Page check

const char *const Closed = " WHERE substr(\"登记号\",1,1)='3'";

// The statements the check runs now (the counts beside them).
std::vector<std::string> Check_Statements()
{
    const std::string notIndexed = " NOT INDEXED";
    auto walk = [&](const char *table, const char *columns) {
        return std::string("SELECT ") + columns + " FROM \"" + table + "\"" + notIndexed + Closed;
    };
    auto count = [](const char *table) { return std::string("SELECT count(*) FROM \"") + table + "\"" + Closed; };
    return {
        count("停办"),
        count("登记"),
        count("登记"),
        walk("登记", "\"登记号\",\"填表人\",\"填表负责人\",\"填表日期\""),
        count("停办"),
        walk("停办", "\"登记号\",\"采矿权人\",\"行政区代码\""),
        count("停办"),
        walk("停办", "\"登记号\",\"行政区代码\""),
        count("停办"),
        walk("停办",
             "\"登记号\",\"矿山名称\",\"经济类型\",\"矿区名称\",\"矿区编号\",\"所属矿山编号\",\"县城名\",\"方位\","
             "\"至县直距\",\"投产日期\",\"停办日期\""),
        count("停办"),
        walk("停办",
             "\"登记号\",\"经济类型码\",\"矿区编号\",\"所属矿山编号\",\"方位\",\"中心点Y坐标\",\"中心点X坐标\""),
        count("报告"),
        walk("报告",
             "\"登记号\",\"报告名称\",\"报告提交日期\",\"勘查单位\",\"未用原因1码\",\"未用原因2码\",\"未用原因3码\","
             "\"评审机构\",\"评审日期\",\"评审结论\",\"评估师\",\"备案机关\",\"备案日期\""),
        count("登记"),
        walk("登记", "\"登记号\",\"审定意见\",\"审定负责人\",\"审定单位\",\"审定日期\""),
        count("资源储量"),
        walk("资源储量",
             "\"登记号\",\"矿产代码\",\"储量类型\",\"金属量1\",\"矿石量1\",\"基础储量类型\",\"金属量2\",\"矿石量2\","
             "\"资源量类型\",\"金属量3\",\"矿石量3\""),
        count("质量"),
        walk("质量", "\"登记号\",\"矿产代码\",\"组分名\",\"组分值\",\"组分单位\""),
        count("质量"),
        std::string(
            "SELECT \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\", \"矿石品级\", \"均值标识\", count(*) FROM \"质量\"")
            + Closed
            + " GROUP BY \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\" COLLATE NOCASE, \"矿石品级\" COLLATE NOCASE,"
              " \"均值标识\" ORDER BY \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\" COLLATE NOCASE,"
              " \"矿石品级\" COLLATE NOCASE, \"均值标识\"",
        count("坐标"),
        walk("坐标", "\"登记号\",\"矿权坐标\",\"矿权面积\",\"计算坐标\",\"计算面积\""),
    };
}

// Each part's table read whole, as the check read it before: 登记, 停办
// (once for its four parts), 报告, 登记 again, 资源储量, 质量, the mean
// groups of 质量 and 坐标.
std::vector<std::string> Whole_Table_Statements()
{
    std::vector<std::string> out;
    for (const char *table : {"登记", "停办", "报告", "登记", "资源储量", "质量"})
        out.push_back(std::string("SELECT * FROM \"") + table + "\"" + Closed);
    out.push_back(
        std::string(
            "SELECT \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\", \"矿石品级\", \"均值标识\" FROM \"质量\"")
        + Closed
        + " GROUP BY \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\" COLLATE NOCASE, \"矿石品级\" COLLATE NOCASE,"
          " \"均值标识\" ORDER BY \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\" COLLATE NOCASE,"
          " \"矿石品级\" COLLATE NOCASE, \"均值标识\"");
    out.push_back(std::string("SELECT * FROM \"坐标\"") + Closed);
    return out;
}

bool g_statements = false;

void Run_Check(int n, int rounds)
{
    Program_Env &env = Program_Env::Use(n);
    if (!env.Start())
        throw std::runtime_error("start-up failed");
    const QString path = env.Database_Path();
    // The navigator's searches fill the registration database's page cache
    // as the program does before a check.
    env.Open_Form();
    Query_Conditions.Holder = QStringLiteral("广源");
    Data_All_Refresh();
    Query_Conditions = Query_Filter();
    Settle();

    double opMs = 1e300, ownMs = 1e300, wholeMs = 1e300;
    double opMib = 0, ownMib = 0, wholeMib = 0;
    long long lines = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            DataCheck dialog;
            dialog.show();
            dialog.Text1()->setText(path);
            env.Clear_Boxes();
            double ms = 0;
            Set_Sql_Report(g_statements && round == rounds - 1);
            opMib = std::max(opMib, Peak_Added_Mib([&] { ms = Ms_Of([&] { dialog.Command2_Click(0); }); }));
            Set_Sql_Report(false);
            opMs = std::min(opMs, ms);
            // The generated mining-area numbers include some that are no
            // number: the range rule reports them with one error box.
            if (env.Boxes().isEmpty() || env.Boxes().last() != QStringLiteral("提示: 数据检查完成！"))
                throw std::runtime_error("the check did not end with its message: "
                                         + env.Boxes().join(QStringLiteral(" | ")).toStdString());
            env.Clear_Boxes();
        }
        const auto bareRun = [&](const std::vector<std::string> &statements, double &ms, double &mib) {
            double t = 0;
            mib = std::max(mib, Peak_Added_Mib([&] {
                               Bare_Db bare(path);
                               t = Ms_Of([&] {
                                   for (const std::string &sql : statements)
                                       bare.Read_All(bare.Prepare(sql));
                               });
                           }));
            ms = std::min(ms, t);
        };
        bareRun(Check_Statements(), ownMs, ownMib);
        bareRun(Whole_Table_Statements(), wholeMs, wholeMib);
    }
    {
        QFile result(env.Folder() + QStringLiteral("/数据检查结果.txt"));
        if (result.open(QIODevice::ReadOnly))
            lines = result.readAll().count('\n');
    }
    std::printf("\nPage check, %d registrations (%lld lines of findings); least of %d rounds, peak memory the most "
                "added\n\n",
                n, lines, rounds);
    if (g_statements) {
        // Each statement of the check's last round, and the same read bare.
        Bare_Db bare(path);
        std::printf("| statement | ms in the check (rows judged meanwhile) | ms bare |\n| --- | --- | --- |\n");
        for (const auto &[sql, entry] : Take_Sql_Report()) {
            double bareMs = 0;
            if (sql.rfind("SELECT", 0) == 0)
                bareMs = Ms_Of([&] { bare.Read_All(bare.Prepare(sql)); });
            std::printf("| %s | %.1f | %.1f |\n", sql.substr(0, 90).c_str(), entry.nanoseconds / 1e6, bareMs);
        }
        std::printf("\n");
    }
    std::printf("| what | ms | peak MiB added | check / this |\n| --- | --- | --- | --- |\n");
    std::printf("| the check (数据检查, 开始) | %.0f | %.1f | 1.00 |\n", opMs, opMib);
    std::printf("| its statements read bare | %.0f | %.1f | %.2f |\n", ownMs, ownMib, opMs / ownMs);
    std::printf("| the whole tables read bare, as read before | %.0f | %.1f | %.2f |\n", wholeMs, wholeMib,
                opMs / wholeMs);
    std::fflush(stdout);
    env.Stop();
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<int> sizes = {50000, 100000};
    int rounds = 3;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (Take_Size_Option(a, &sizes) || Take_Rounds_Option(a, &rounds))
            continue;
        if (a.rfind("--only=", 0) == 0)
            only = a.substr(7);
        else if (a == "--statements")
            g_statements = true;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    const Bench_App app(argv[0]);
    return Run_Measurements([&] {
        for (int n : sizes) {
            if (only.empty() || only == "search")
                Run_Search(n, rounds);
            if (only.empty() || only == "check")
                Run_Check(n, rounds);
        }
    });
}
