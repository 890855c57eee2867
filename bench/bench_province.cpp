// Operations a user meets on a province's database that the other
// benchmarks leave out, each beside its floor, the operation and the floor
// taking turns in one run so that the load of the machine falls on both:
//
//   bench_province [--sizes=100000] [--data=FOLDER] [--rounds=R] [--only=NAME,...]
//
// - "compare": the reserves dialog's comparison with the statistics
//   database at its save (Reserves_Match_Statistics) for a registration of
//   the database whose rows the statistics database holds, on a statistics
//   database whose KCL_ZYCL holds two years of every mine's reserve rows:
//   once as a conversion of an Access file gives it (no index) and once
//   indexed on (KQBH, DJFLBH, ND). Floor: bare SQLite reading the
//   registration's 停办 row and the mine's KCL_ZYCL rows of the year.
// - "number": the number a new registration of a region receives
//   (New_DJH_For_Region, as the region picker of the form asks for it), for
//   a county that holds registrations of the year. Floor: the registrations
//   under the number's prefix read through the index of 登记号, and the
//   probe of the record tables for the number offered.
// - "print": the batch-print chooser (批量打印) opened with every closed-mine
//   number on offer; ">>" with all of them; "<<" back; every tenth number
//   chosen with ">"; and those taken back with "<". Floors: the numbers read
//   bare and put into a plain list widget in one go; for a move, the numbers
//   it moves put into a plain list widget and the numbers left into another.
// - "region": the region tree of the deletion by region (数据删除) filled for
//   the four kinds as the dialog opens. Floor: the distinct region codes of
//   the four kind tables read bare, the names of the province, cities and
//   counties read bare, and a plain tree filled with them.
//
// Least time of R rounds (default 3) for each figure; the ratio is of those.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_env.h"
#include "common/numbers.h"
#include "db/database.h"
#include "export/xzq_picker.h"
#include "import/delete_by_region_dialog.h"
#include "platform/app_init.h"
#include "platform/msgbox.h"
#include "printing/frm_print_many.h"
#include "records/djh_number.h"
#include "reserves/reserve_rows.h"
#include "reserves/zycl_compare.h"
#include "shell/globals.h"

namespace {

double Ms_Of(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

struct Figure {
    std::string what;
    double opMs = 1e300, floorMs = 1e300;
    long long stmts = 0;
};

std::vector<Figure> g_figures;

Figure &Figure_Of(const std::string &what)
{
    for (Figure &f : g_figures)
        if (f.what == what)
            return f;
    g_figures.push_back(Figure{what});
    return g_figures.back();
}

// One round of an operation and its floor, in turns; `prepare` runs untimed
// before each of them.
void Turn(const std::string &what, const std::function<void()> &prepareOp, const std::function<void()> &op,
          const std::function<void()> &prepareFloor, const std::function<void()> &floor)
{
    Figure &f = Figure_Of(what);
    if (prepareOp)
        prepareOp();
    const Sql_Totals before = Sql_Now();
    f.opMs = std::min(f.opMs, Ms_Of(op));
    f.stmts = Sql_Now().statements - before.statements;
    if (prepareFloor)
        prepareFloor();
    f.floorMs = std::min(f.floorMs, Ms_Of(floor));
}

QString Text_Of(sqlite3_stmt *s, int c)
{
    const unsigned char *t = sqlite3_column_text(s, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

// ---------------------------------------------------------------------------
// The comparison with the statistics database

struct Compare_Case {
    QString djh;
    Row_Key key;
    qint16 comboCode = 0;
    QString comboName;
    std::vector<Reserve_Line> lines;
};

// The statistics database of the folder with KCL_ZYCL filled from the
// registrations: two years of every 停办 registration's reserve rows, and
// the rows the comparison looks for of the case's registration.
void Fill_Statistics(const QString &path, const QString &djkPath, const Compare_Case &c, bool indexed)
{
    Bare_Db db(path);
    db.Exec("PRAGMA journal_mode = OFF");
    db.Exec("PRAGMA synchronous = OFF");
    db.Exec("DELETE FROM KCL_ZYCL");
    db.Exec(indexed ? "CREATE INDEX IF NOT EXISTS KCL_ZYCL_KQBH_DJFLBH_ND ON KCL_ZYCL (KQBH, DJFLBH, ND)"
                    : "DROP INDEX IF EXISTS KCL_ZYCL_KQBH_DJFLBH_ND");
    sqlite3_stmt *attach = db.Prepare("ATTACH DATABASE ? AS djk");
    Bind_Text(attach, 1, djkPath);
    db.Run(attach);
    db.Exec("BEGIN");
    for (int year : {0, -1}) {
        for (const char *cat : {"1", "2", "3"}) {
            const std::string code = std::string(cat) == "1" ? "储量类型" : std::string(cat) == "2" ? "基础储量类型" : "资源量类型";
            const std::string sql =
                "INSERT INTO KCL_ZYCL SELECT 2000 + CAST(substr(r.登记号, 8, 2) AS INTEGER) + " + std::to_string(year)
                + ", t.矿区编号, t.所属矿山编号 + 2000, r.矿产代码, r.统计对象, r.矿石类型, r.矿石品级, 19001, r." + code
                + ", ifnull(r.金属量" + cat + ", 0), ifnull(r.矿石量" + cat
                + ", 0), r.矿产组合码, r.矿产组合 FROM djk.资源储量 AS r JOIN djk.停办 AS t ON t.登记号 = r.登记号 "
                  "WHERE ifnull(r." + code + ", '') <> '' AND t.所属矿山编号 IS NOT NULL";
            db.Exec(sql.c_str());
        }
    }
    db.Exec("COMMIT");
    db.Exec("DETACH DATABASE djk");
    // The rows the comparison looks for, as it words them.
    Connection reg = Connection::Open(djkPath, true);
    const Mine_Numbers mine = Read_Mine_Numbers(reg, c.djh);
    reg.Close();
    sqlite3_stmt *add = db.Prepare("INSERT INTO KCL_ZYCL VALUES (?, ?, ?, ?, ?, ?, ?, 19001, ?, ?, ?, ?, ?)");
    for (const Reserve_Line &line : c.lines)
        for (int k = 0; k < Zycl_Boxes_Per_Line; k += 3) {
            if (line[k].isEmpty())
                continue;
            sqlite3_bind_int(add, 1, Statistics_Year(c.djh));
            Bind_Text(add, 2, mine.Area);
            sqlite3_bind_int(add, 3, mine.Class);
            sqlite3_bind_int(add, 4, c.key.Mineral);
            sqlite3_bind_int(add, 5, c.key.Stat);
            sqlite3_bind_int(add, 6, c.key.Type);
            sqlite3_bind_int(add, 7, c.key.Grade);
            Bind_Text(add, 8, line[k]);
            sqlite3_bind_double(add, 9, Num_Text(Val(line[k + 1])).toDouble());
            sqlite3_bind_double(add, 10, Num_Text(Val(line[k + 2])).toDouble());
            sqlite3_bind_int(add, 11, c.comboCode);
            Bind_Text(add, 12, c.comboName);
            db.Run(add);
        }
}

// A registration whose reserve rows fill three or more lines of one key.
Compare_Case Pick_Compare_Case(const QString &djkPath)
{
    Bare_Db db(djkPath);
    sqlite3_stmt *s = db.Prepare(
        "SELECT r.登记号, r.矿产代码, r.统计对象, r.矿石类型, r.矿石品级, count(*) FROM 资源储量 AS r "
        "JOIN 停办 AS t ON t.登记号 = r.登记号 WHERE t.矿区编号 <> '' AND t.所属矿山编号 IS NOT NULL "
        "AND r.扣矿区编号 IS NULL AND length(r.登记号) = 13 "
        "GROUP BY 1, 2, 3, 4, 5 HAVING count(*) >= 2 ORDER BY 6 DESC, 1 LIMIT 1");
    if (sqlite3_step(s) != SQLITE_ROW)
        throw std::runtime_error("no registration for the comparison");
    Compare_Case c;
    c.djh = Text_Of(s, 0);
    c.key = Row_Key(sqlite3_column_int(s, 1), qint16(sqlite3_column_int(s, 2)), sqlite3_column_int(s, 3),
                    qint16(sqlite3_column_int(s, 4)));
    sqlite3_reset(s);
    sqlite3_stmt *combo = db.Prepare("SELECT 矿产组合码, 矿产组合 FROM 资源储量 WHERE 登记号 = ? AND 矿产代码 = ? LIMIT 1");
    Bind_Text(combo, 1, c.djh);
    sqlite3_bind_int(combo, 2, c.key.Mineral);
    if (sqlite3_step(combo) == SQLITE_ROW) {
        c.comboCode = qint16(sqlite3_column_int(combo, 0));
        c.comboName = Text_Of(combo, 1);
    }
    sqlite3_reset(combo);
    Connection reg = Connection::Open(djkPath, true);
    c.lines = Read_Reserve_Rows(reg, c.djh, c.key);
    reg.Close();
    return c;
}

void Run_Compare(Program_Env &env, int rounds)
{
    const QString djk = env.Database_Path();
    const Compare_Case c = Pick_Compare_Case(djk);
    int codes = 0;
    for (const Reserve_Line &line : c.lines)
        for (int k = 0; k < Zycl_Boxes_Per_Line; k += 3)
            codes += line[k].isEmpty() ? 0 : 1;
    const QString tjkSource = Statistics_File(env.N());
    for (bool indexed : {false, true}) {
        const QString path = env.Folder() + (indexed ? QStringLiteral("/tjk-indexed.mdb") : QStringLiteral("/tjk-plain.mdb"));
        QFile::remove(path);
        if (!QFile::copy(tjkSource, path))
            throw std::runtime_error("cannot copy the statistics database");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Fill_Statistics(path, djk, c, indexed);
        Connection reg = Connection::Open(djk, true);
        Connection tjk = Connection::Open(path, true);
        const long long rows = tjk.Scalar(QStringLiteral("SELECT count(*) FROM KCL_ZYCL")).toLongLong();
        const Mine_Numbers mine = Read_Mine_Numbers(reg, c.djh);
        Bare_Db bareReg(djk);
        Bare_Db bareTjk(path);
        sqlite3_stmt *stopped = bareReg.Prepare("SELECT 矿区编号, 所属矿山编号 FROM 停办 WHERE 登记号 = ?");
        sqlite3_stmt *mineRows = bareTjk.Prepare("SELECT * FROM KCL_ZYCL WHERE KQBH = ? AND DJFLBH = ? AND ND = ?");
        const std::string what = std::string("reserves compare, ") + std::to_string(codes) + " codes, KCL_ZYCL of "
                                 + std::to_string(rows) + (indexed ? " rows, indexed" : " rows, no index");
        for (int round = 0; round < rounds; ++round) {
            Zycl_Comparison result = Zycl_Comparison::Not_Made;
            Turn(
                what, nullptr,
                [&] {
                    result = Reserves_Match_Statistics(reg, tjk, c.djh, c.key, c.comboCode, c.comboName, c.lines,
                                                       QDate::currentDate().year());
                },
                nullptr,
                [&] {
                    Bind_Text(stopped, 1, c.djh);
                    bareReg.Read_All(stopped);
                    Bind_Text(mineRows, 1, mine.Area);
                    sqlite3_bind_int(mineRows, 2, mine.Class);
                    sqlite3_bind_int(mineRows, 3, Statistics_Year(c.djh));
                    bareTjk.Read_All(mineRows);
                });
            if (result != Zycl_Comparison::Same)
                throw std::runtime_error("the comparison did not find the rows it looks for");
        }
        tjk.Close();
        reg.Close();
    }
}

// ---------------------------------------------------------------------------
// The number of a new registration

void Run_Number(Program_Env &env, int rounds)
{
    // The county with the most registrations of one prefix.
    Bare_Db bare(env.Database_Path());
    sqlite3_stmt *s = bare.Prepare("SELECT substr(登记号, 2, 6), substr(登记号, 8, 2), count(*) FROM 登记 "
                                   "WHERE substr(登记号, 1, 1) = '3' GROUP BY substr(登记号, 1, 10) ORDER BY 3 DESC LIMIT 1");
    if (sqlite3_step(s) != SQLITE_ROW)
        throw std::runtime_error("no prefix");
    const QString region = Text_Of(s, 0);
    const int year = 2000 + sqlite3_column_int(s, 1);
    const int held = sqlite3_column_int(s, 2);
    sqlite3_reset(s);
    const QDate today(year, 6, 1);
    const QString prefix = DJH_Prefix_For(region, today);
    QString upper = prefix;
    upper[upper.size() - 1] = QChar(upper.back().unicode() + 1);
    sqlite3_stmt *range = bare.Prepare("SELECT 登记号 FROM 登记 WHERE 登记号 >= ? AND 登记号 < ? ORDER BY 登记号 DESC");
    sqlite3_stmt *probe = bare.Prepare(
        "SELECT EXISTS (SELECT 1 FROM 登记 WHERE 登记号 = ?1), EXISTS (SELECT 1 FROM 停办 WHERE 登记号 = ?1), "
        "EXISTS (SELECT 1 FROM 报告 WHERE 登记号 = ?1), EXISTS (SELECT 1 FROM 坐标 WHERE 登记号 = ?1), "
        "EXISTS (SELECT 1 FROM 质量 WHERE 登记号 = ?1), EXISTS (SELECT 1 FROM 资源储量 WHERE 登记号 = ?1)");
    const std::string what = "number of a new registration (" + std::to_string(held) + " under its prefix)";
    QString made;
    for (int round = 0; round < rounds; ++round)
        Turn(
            what, nullptr, [&] { made = New_DJH_For_Region(region, today); }, nullptr,
            [&] {
                Bind_Text(range, 1, prefix);
                Bind_Text(range, 2, upper);
                bare.Read_All(range);
                Bind_Text(probe, 1, made);
                bare.Read_All(probe);
            });
    std::printf("number offered for %s in %d: %s\n", region.toUtf8().constData(), year, made.toUtf8().constData());
}

// ---------------------------------------------------------------------------
// The batch-print chooser

QStringList Texts(QListWidget *list)
{
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void Select_Every(QListWidget *list, int step)
{
    QItemSelection selection;
    for (int i = 0; i < list->count(); i += step)
        selection.select(list->model()->index(i, 0), list->model()->index(i, 0));
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void Run_Print(Program_Env &env, int rounds)
{
    Bare_Db bare(env.Database_Path());
    sqlite3_stmt *numbers = bare.Prepare("SELECT 登记号 FROM 登记 WHERE substr(登记号, 1, 1) = '3' ORDER BY 登记号");
    const auto readNumbers = [&] {
        QStringList out;
        while (sqlite3_step(numbers) == SQLITE_ROW)
            out << Text_Of(numbers, 0);
        sqlite3_reset(numbers);
        return out;
    };
    const QStringList all = readNumbers();
    const std::string n = std::to_string(all.size());
    QStringList tenth, rest;
    for (int i = 0; i < all.size(); ++i)
        (i % 10 == 0 ? tenth : rest) << all[i];
    // What ">" moves: the selected numbers, from the last up.
    QStringList tenthUp(tenth.crbegin(), tenth.crend());

    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<FrmPrintMany> dialog;
        Turn(
            "batch-print chooser opened, " + n + " numbers", [&] { dialog.reset(); },
            [&] {
                dialog = std::make_unique<FrmPrintMany>();
                dialog->show();
                Settle();
            },
            nullptr,
            [&] {
                QListWidget plain;
                plain.show();
                plain.addItems(readNumbers());
                Settle();
            });
        if (dialog->List1()->count() != all.size())
            throw std::runtime_error("the chooser does not offer every number");
        QListWidget floorFrom, floorTo;
        floorFrom.show();
        floorTo.show();
        Turn(
            "batch-print \">>\" with " + n + " numbers", nullptr,
            [&] {
                dialog->Command3(2)->click();
                Settle();
            },
            [&] {
                floorFrom.clear();
                floorTo.clear();
                floorFrom.addItems(all);
                Settle();
            },
            [&] {
                floorFrom.clear();
                floorTo.addItems(all);
                Settle();
            });
        if (dialog->List2()->count() != all.size() || dialog->List1()->count() != 0)
            throw std::runtime_error("\">>\" did not move every number");
        Turn(
            "batch-print \"<<\" with " + n + " numbers", nullptr,
            [&] {
                dialog->Command3(3)->click();
                Settle();
            },
            [&] {
                floorFrom.clear();
                floorTo.clear();
                floorTo.addItems(all);
                Settle();
            },
            [&] {
                floorTo.clear();
                floorFrom.addItems(all);
                Settle();
            });
        Turn(
            "batch-print \">\" with every tenth of " + n + " chosen", [&] { Select_Every(dialog->List1(), 10); },
            [&] {
                dialog->Command3(0)->click();
                Settle();
            },
            [&] {
                floorFrom.clear();
                floorTo.clear();
                floorFrom.addItems(all);
                Settle();
            },
            [&] {
                floorFrom.clear();
                floorFrom.addItems(rest);
                floorTo.addItems(tenthUp);
                Settle();
            });
        if (Texts(dialog->List2()) != tenthUp || Texts(dialog->List1()) != rest)
            throw std::runtime_error("\">\" did not move the chosen numbers as before");
        Turn(
            "batch-print \"<\" with every tenth chosen back", [&] { dialog->List2()->selectAll(); },
            [&] {
                dialog->Command3(1)->click();
                Settle();
            },
            [&] {
                floorFrom.clear();
                floorTo.clear();
                floorFrom.addItems(rest);
                floorTo.addItems(tenthUp);
                Settle();
            },
            [&] {
                floorTo.clear();
                floorFrom.addItems(rest + tenth);
                Settle();
            });
        if (Texts(dialog->List2()).size() != 0 || Texts(dialog->List1()) != rest + tenth)
            throw std::runtime_error("\"<\" did not move the chosen numbers back as before");
        dialog.reset();
        Settle();
    }
}

// ---------------------------------------------------------------------------
// The region tree of the deletion by region

void Run_Region(Program_Env &env, int rounds)
{
    Bare_Db bare(env.Database_Path());
    std::vector<sqlite3_stmt *> distinct;
    for (const char *table : {"查明", "占用", "停办", "压覆"})
        distinct.push_back(bare.Prepare(std::string("SELECT DISTINCT 行政区代码 FROM ") + table));
    sqlite3_stmt *name = bare.Prepare("SELECT MC FROM cb08 WHERE DM = ?");
    int nodes = 0;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<DBDelete> dialog;
        Turn(
            "deletion by region: region tree of the four kinds", [&] { dialog.reset(); },
            [&] {
                dialog = std::make_unique<DBDelete>();
                dialog->show();
                Settle();
                // The four kinds: the tree is filled again.
                dialog->findChild<QRadioButton *>(QStringLiteral("Option1_1"))->click();
                Settle();
            },
            nullptr,
            [&] {
                std::set<long long> codes;
                for (sqlite3_stmt *st : distinct) {
                    while (sqlite3_step(st) == SQLITE_ROW)
                        if (sqlite3_column_int64(st, 0) != 0)
                            codes.insert(sqlite3_column_int64(st, 0));
                    sqlite3_reset(st);
                }
                QTreeWidget tree;
                tree.show();
                std::map<long long, QTreeWidgetItem *> made;
                const auto nodeOf = [&](long long code, QTreeWidgetItem *parent) {
                    auto it = made.find(code);
                    if (it != made.end())
                        return it->second;
                    sqlite3_bind_int64(name, 1, code);
                    QString text = QString::number(code);
                    if (sqlite3_step(name) == SQLITE_ROW)
                        text = Text_Of(name, 0);
                    sqlite3_reset(name);
                    auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(&tree, {text});
                    made[code] = item;
                    return item;
                };
                for (long long code : codes)
                    nodeOf(code, nodeOf(code / 100 * 100, nodeOf(code / 10000 * 10000, nullptr)));
                Settle();
            });
        nodes = 0;
        for (QTreeWidgetItemIterator it(dialog->Picker()->TreeView2()); *it; ++it)
            ++nodes;
        dialog.reset();
        Settle();
    }
    std::printf("region tree: %d nodes\n", nodes);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> sizes = {100000};
    int rounds = 3;
    QStringList only;
    std::vector<char *> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (Take_Size_Option(a, &sizes))
            continue;
        if (a.rfind("--rounds=", 0) == 0)
            rounds = std::max(1, std::stoi(a.substr(9)));
        else if (a.rfind("--only=", 0) == 0)
            only = QString::fromStdString(a.substr(7)).split(QLatin1Char(','));
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    int qtArgc = 1;
    QApplication app(qtArgc, rest.data());
    Init_Application_Look();
    Quiet_Qt_Messages();
    Install_Sql_Trace();
    MsgBox_Test::Scope boxes;
    const auto wanted = [&](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    try {
        for (int n : sizes) {
            g_figures.clear();
            Program_Env &env = Program_Env::Use(n);
            if (!env.Start())
                throw std::runtime_error("start-up failed");
            if (wanted("compare"))
                Run_Compare(env, rounds);
            if (wanted("number"))
                Run_Number(env, rounds);
            if (wanted("print"))
                Run_Print(env, rounds);
            if (wanted("region"))
                Run_Region(env, rounds);
            if (!env.Boxes().isEmpty())
                throw std::runtime_error("a message box: " + env.Boxes().join(QStringLiteral(" | ")).toStdString());
            std::printf("\n%d registrations; least of %d rounds, operation and floor in turns (ms)\n\n", n, rounds);
            std::printf("| operation | ms | floor ms | op / floor | statements |\n| --- | --- | --- | --- | --- |\n");
            for (const Figure &f : g_figures)
                std::printf("| %s | %.2f | %.2f | %.2f | %lld |\n", f.what.c_str(), f.opMs, f.floorMs,
                            f.opMs / f.floorMs, f.stmts);
            std::fflush(stdout);
            env.Stop();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        Program_Env::Shut_Down();
        return 1;
    }
    Program_Env::Shut_Down();
    return 0;
}
