// Operations a user meets on a province's database that the other
// benchmarks leave out, each beside its floor, the operation and the floor
// taking turns in one run so that the load of the machine falls on both:
//
//   bench_province [--sizes=100000] [--data=FOLDER] [--rounds=R] [--only=NAME,...]
//
// - "compare": the lookups in the statistics database, on one whose KCL_KS
//   knows every mine of the registrations and whose KCL_ZYCL holds two
//   years of every mine's reserve rows, in two forms: a SQLite file without
//   any index, as a conversion of an Access file writes it (the cached copy
//   before it carried indexes, and a SQLite statistics database the user
//   names without them), and an Access file read through its cached copy,
//   which carries the indexes Quarnel gives it (the conversion stood in for
//   by a copy of the first file: nothing here writes an Access file).
//   - the reserves dialog's comparison at its save
//     (Reserves_Match_Statistics) for a registration whose rows the
//     statistics database holds. Floor: bare SQLite reading the
//     registration's 停办 row and the mine's KCL_ZYCL rows of the year.
//   - the mine check at every save of a registration (Check_Tjk_Mine, which
//     opens the statistics database each time). Floor: bare SQLite opening
//     the file read, reading the mine's KCL_KS rows, closing it.
//   - making the cached copy (Open_Statistics_Database of a file not seen
//     before). Floor: the file copied and its indexes made by bare SQLite.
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include "db/access_file.h"
#include "db/database.h"
#include "export/xzq_picker.h"
#include "import/delete_by_region_dialog.h"
#include "platform/app_init.h"
#include "platform/msgbox.h"
#include "printing/frm_print_many.h"
#include "records/dj_check.h"
#include "records/djh_number.h"
#include "reserves/reserve_rows.h"
#include "reserves/zycl_compare.h"
#include "services/access_databases.h"
#include "services/globals.h"
#include "services/record_tables.h"

namespace {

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

// The statistics database at `path` (a copy of the generated one) without
// any index, as a conversion writes it, with KCL_ZYCL filled from the
// registrations: two years of every 停办 registration's reserve rows, and
// the rows the comparison looks for of the case's registration.
void Fill_Statistics(const QString &path, const QString &djkPath, const Compare_Case &c)
{
    Bare_Db db(path);
    db.Exec("PRAGMA journal_mode = OFF");
    db.Exec("PRAGMA synchronous = OFF");
    db.Exec("DELETE FROM KCL_ZYCL");
    sqlite3_stmt *indexes = db.Prepare("SELECT name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL");
    std::vector<std::string> names;
    while (sqlite3_step(indexes) == SQLITE_ROW)
        names.push_back(reinterpret_cast<const char *>(sqlite3_column_text(indexes, 0)));
    sqlite3_reset(indexes);
    for (const std::string &name : names)
        db.Exec(("DROP INDEX \"" + name + "\"").c_str());
    sqlite3_stmt *attach = db.Prepare("ATTACH DATABASE ? AS djk");
    Bind_Text(attach, 1, djkPath);
    db.Run(attach);
    db.Exec("BEGIN");
    for (int year : {0, -1}) {
        for (const char *cat : {"1", "2", "3"}) {
            const std::string code = std::string(cat) == "1"   ? "储量类型"
                                     : std::string(cat) == "2" ? "基础储量类型"
                                                               : "资源量类型";
            const std::string sql =
                "INSERT INTO KCL_ZYCL SELECT 2000 + CAST(substr(r.登记号, 8, 2) AS INTEGER) + " + std::to_string(year)
                + ", t.矿区编号, t.所属矿山编号 + 2000, r.矿产代码, r.统计对象, r.矿石类型, r.矿石品级, 19001, r."
                + code + ", ifnull(r.金属量" + cat + ", 0), ifnull(r.矿石量" + cat
                + ", 0), r.矿产组合码, r.矿产组合 FROM djk.资源储量 AS r JOIN djk.停办 AS t ON t.登记号 = r.登记号 "
                  "WHERE ifnull(r."
                + code + ", '') <> '' AND t.所属矿山编号 IS NOT NULL";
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
    sqlite3_stmt *s =
        db.Prepare("SELECT r.登记号, r.矿产代码, r.统计对象, r.矿石类型, r.矿石品级, count(*) FROM 资源储量 AS r "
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
    sqlite3_stmt *combo =
        db.Prepare("SELECT 矿产组合码, 矿产组合 FROM 资源储量 WHERE 登记号 = ? AND 矿产代码 = ? LIMIT 1");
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

// A file with the header of an Access (Jet 4) file and nothing else: the
// statistics database as a user brings it, its conversion stood in for.
void Write_Access_Stand_In(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    QByteArray header("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 0x18);
    header.append(4096 - header.size(), '\0');
    f.write(header);
}

void Run_Compare(Program_Env &env, int rounds)
{
    const QString djk = env.Database_Path();
    const Compare_Case c = Pick_Compare_Case(djk);
    int codes = 0;
    for (const Reserve_Line &line : c.lines)
        for (int k = 0; k < Zycl_Boxes_Per_Line; k += 3)
            codes += line[k].isEmpty() ? 0 : 1;

    // The file as a conversion writes it.
    const QString plain = env.Folder() + QStringLiteral("/tjk-plain.mdb");
    QFile::remove(plain);
    if (!QFile::copy(Statistics_File(env.N()), plain))
        throw std::runtime_error("cannot copy the statistics database");
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    Fill_Statistics(plain, djk, c);

    // The Access file read through its cached copy.
    const QString cacheHome = env.Folder() + QStringLiteral("/cache");
    qputenv("XDG_CACHE_HOME", cacheHome.toUtf8());
    QDir().mkpath(env.Folder() + QStringLiteral("/access"));
    const QString access = env.Folder() + QStringLiteral("/access/tjk.mdb");
    Write_Access_Stand_In(access);
    Set_Access_Converter([plain](const QString &, const QString &sqlitePath, const Access_Progress &) {
        QFile::remove(sqlitePath);
        if (!QFile::copy(plain, sqlitePath))
            throw Db_Error(Db_Err_General, QStringLiteral("cannot copy the statistics database"));
    });
    const auto cachedCopy = [] {
        const QDir cache(Statistics_Cache_Folder());
        const QStringList files = cache.entryList({QStringLiteral("*.sqlite")}, QDir::Files);
        if (files.size() != 1)
            throw std::runtime_error("no cached copy");
        return cache.filePath(files[0]);
    };

    // Making the cached copy, beside the bare copy and indexes.
    const QString bareCopy = env.Folder() + QStringLiteral("/tjk-bare-copy.sqlite");
    double indexMs = 1e300;
    for (int round = 0; round < rounds; ++round)
        Turn(
            "making the cached copy of the statistics database with its indexes",
            [&] { QDir(Statistics_Cache_Folder()).removeRecursively(); },
            [&] { Open_Statistics_Database(access).Close(); }, [&] { QFile::remove(bareCopy); },
            [&] {
                QFile::copy(plain, bareCopy);
                Bare_Db bare(bareCopy);
                indexMs = std::min(indexMs, Ms_Of([&] {
                                       bare.Exec("BEGIN");
                                       for (const Copy_Index &index : Statistics_Copy_Indexes())
                                           bare.Exec(("CREATE INDEX \"" + index.Name.toStdString() + "\" ON "
                                                      + index.Table.toStdString() + " ("
                                                      + index.Columns.join(QStringLiteral(", ")).toStdString() + ")")
                                                         .c_str());
                                       bare.Exec("COMMIT");
                                   }));
            });
    QFile::remove(bareCopy);
    const QString cached = cachedCopy();

    Connection reg = Connection::Open(djk, true);
    const Mine_Numbers mine = Read_Mine_Numbers(reg, c.djh);
    long long zyclRows = 0, ksRows = 0;
    {
        Connection t = Connection::Open(plain, true);
        zyclRows = t.Scalar(QStringLiteral("SELECT count(*) FROM KCL_ZYCL")).toLongLong();
        ksRows = t.Scalar(QStringLiteral("SELECT count(*) FROM KCL_KS")).toLongLong();
    }
    const QString mineNo = QString::number(mine.Class - 2000);
    const int ksYear = Tjk_Year_Of(c.djh);
    const auto runOn = [&](bool throughCache) {
        const std::string form = throughCache ? "cached copy with its indexes" : "no index";
        const QString file = throughCache ? cached : plain;
        Bare_Db bareReg(djk);
        Bare_Db bareTjk(file);
        sqlite3_stmt *stopped = bareReg.Prepare("SELECT 矿区编号, 所属矿山编号 FROM 停办 WHERE 登记号 = ?");
        sqlite3_stmt *mineRows = bareTjk.Prepare("SELECT * FROM KCL_ZYCL WHERE DJFLBH = ? AND ND = ? AND KQBH = ?");
        Connection tjk = throughCache ? Open_Statistics_Database(access) : Connection::Open(plain, true);
        const std::string compare = "reserves compare, " + std::to_string(codes) + " codes, KCL_ZYCL of "
                                    + std::to_string(zyclRows) + " rows, " + form;
        const std::string check = "mine check at a save, KCL_KS of " + std::to_string(ksRows) + " rows, " + form;
        TJK_Path = QFileInfo(throughCache ? access : plain).absolutePath();
        TJK_File = QFileInfo(throughCache ? access : plain).fileName();
        const QByteArray fileName = file.toUtf8();
        for (int round = 0; round < rounds; ++round) {
            Zycl_Comparison result = Zycl_Comparison::Not_Made;
            Turn(
                compare, nullptr,
                [&] {
                    result = Reserves_Match_Statistics(reg, tjk, c.djh, c.key, c.comboCode, c.comboName, c.lines,
                                                       QDate::currentDate().year());
                },
                nullptr,
                [&] {
                    Bind_Text(stopped, 1, c.djh);
                    bareReg.Read_All(stopped);
                    sqlite3_bind_int(mineRows, 1, mine.Class);
                    sqlite3_bind_int(mineRows, 2, Statistics_Year(c.djh));
                    Bind_Text(mineRows, 3, mine.Area);
                    bareTjk.Read_All(mineRows);
                });
            if (result != Zycl_Comparison::Same)
                throw std::runtime_error("the comparison did not find the rows it looks for");
            qint16 found = 0;
            Turn(
                check, nullptr, [&] { found = Check_Tjk_Mine(c.djh, mine.Area, mineNo); }, nullptr,
                [&] {
                    sqlite3 *db = nullptr;
                    sqlite3_open_v2(fileName.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
                    sqlite3_stmt *st = nullptr;
                    sqlite3_prepare_v2(db,
                                       "SELECT KQBH FROM KCL_KS WHERE KQBH = ? AND DJFLBH = ? AND (ND = ? OR ND = ?)",
                                       -1, &st, nullptr);
                    Bind_Text(st, 1, mine.Area);
                    sqlite3_bind_int(st, 2, mine.Class);
                    sqlite3_bind_int(st, 3, ksYear);
                    sqlite3_bind_int(st, 4, ksYear - 1);
                    while (sqlite3_step(st) == SQLITE_ROW) {
                    }
                    sqlite3_finalize(st);
                    sqlite3_close(db);
                });
            if (found != Tjk_Mine_Found)
                throw std::runtime_error("the mine check did not find the mine");
        }
        tjk.Close();
    };
    const QString tjkPath = TJK_Path, tjkFile = TJK_File;
    runOn(false);
    runOn(true);
    TJK_Path = tjkPath;
    TJK_File = tjkFile;
    reg.Close();
    Set_Access_Converter({});
    std::printf("index making alone (bare CREATE INDEX of both tables): %.2f ms\n", indexMs);
}

// ---------------------------------------------------------------------------
// The number of a new registration

void Run_Number(Program_Env &env, int rounds)
{
    // The county with the most registrations of one prefix.
    Bare_Db bare(env.Database_Path());
    sqlite3_stmt *s =
        bare.Prepare("SELECT substr(登记号, 2, 6), substr(登记号, 8, 2), count(*) FROM 登记 "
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
        // The plain lists as the chooser's stand before a move.
        const auto floorLists = [&](const QStringList &from, const QStringList &to) {
            return [&, from, to] {
                floorFrom.clear();
                floorTo.clear();
                floorFrom.addItems(from);
                floorTo.addItems(to);
                Settle();
            };
        };
        Turn(
            "batch-print \">>\" with " + n + " numbers", nullptr,
            [&] {
                dialog->Command3(2)->click();
                Settle();
            },
            floorLists(all, {}),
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
            floorLists({}, all),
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
            floorLists(all, {}),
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
            floorLists(rest, tenthUp),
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
    for (const QString &table : All_Kind_Tables())
        distinct.push_back(bare.Prepare(std::string("SELECT DISTINCT 行政区代码 FROM ") + table.toStdString()));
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

}  // namespace

int main(int argc, char **argv)
{
    std::vector<int> sizes = {100000};
    int rounds = 3;
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (Take_Size_Option(a, &sizes) || Take_Rounds_Option(a, &rounds))
            continue;
        if (a.rfind("--only=", 0) == 0)
            only = QString::fromStdString(a.substr(7)).split(QLatin1Char(','));
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    const Bench_App app(argv[0]);
    const auto wanted = [&](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    return Run_Measurements([&] {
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
    });
}
