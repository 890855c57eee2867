/*
 * Fills a copy of a template database with invented registrations of closed mines, repeatably for
 * a given seed. Generate_Database copies the template, opens one transaction and hands it to
 * Generator, which loads the code tables, plans areas, mines and registrations in memory and then
 * writes the rows through prepared statements. Plan and write share one random stream, so an
 * added, dropped or moved draw changes what comes after it. SQL errors travel as exceptions up to
 * the functions outside the namespace, which turn them into false or an empty text.
 * Generate_Statistics_Database derives its rows from a finished registration database.
 */
#include "generator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Randomness that gives the same numbers for a seed on every platform (the
// standard distributions do not promise that).

class Rng {
public:
    // Scrambles the seed before use, so that neighbouring seeds such as 1 and 2 start from states
    // far apart. Unsigned arithmetic wraps, so a large seed is no special case.
    explicit Rng(std::uint64_t seed) : state_(seed * 0x2545F4914F6CDD1DULL + 0x9E3779B97F4A7C15ULL) {}
    // One SplitMix64 step: the state advances by a fixed odd constant and the result is mixed from
    // a copy of it. The other draws of the class come down to this call.
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint64_t(n)); }
    // lo .. hi
    int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // Keeps the upper 53 bits, which a double holds exactly, and divides by 2^53. The result is at
    // least 0 and below 1, so Chance(0) is never true and Chance(1) always is.
    double Uniform() { return double(Next() >> 11) / double(1ULL << 53); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    bool Chance(double p) { return Uniform() < p; }
    // The vector must hold at least one element: Below(0) gives 0, and an empty vector has no
    // element 0. The reference points into the vector and is good only as long as that is left
    // unchanged.
    template <typename T>
    const T &Pick(const std::vector<T> &v)
    {
        return v[std::size_t(Below(int(v.size())))];
    }
    // An index drawn by weights.
    int Weighted(const std::vector<double> &weights)
    {
        // The weights need not add up to 1 or 100. With {62, 20, 10, 5, 3} the total is 100; for x
        // = 85 the loop takes off 62 and 20, finds 3 below 10 and returns index 2.
        double total = 0;
        for (double w : weights)
            total += w;
        double x = Uniform() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (x < weights[i])
                return int(i);
            x -= weights[i];
        }
        // Reached when rounding in the subtractions leaves x at or just above the last weight; the
        // last index is then the right answer. For an empty list this would be -1.
        return int(weights.size()) - 1;
    }

private:
    std::uint64_t state_;
};

// The attribute lets the compiler check the arguments against the format, as it does for printf.
// It stands on a declaration of its own because it cannot follow the head of a definition.
std::string Fmt(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char *format, ...)
{
    // Longer results are cut to 511 bytes by vsnprintf. The cut counts bytes and could split a
    // Chinese character, so the callers pass short codes and numbers through here and join long
    // texts with +.
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// Characters (not bytes) of a UTF-8 text: the schema's lengths count characters.
int Chars(const std::string &s)
{
    // In UTF-8 the second and later bytes of a character have the form 10xxxxxx. Counting the
    // other bytes counts characters: "矿区" has 6 bytes and gives 2.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Cuts a UTF-8 text to at most n characters.
std::string Cut(const std::string &s, int n)
{
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The cut is made where character n + 1 begins, so it falls between two characters.
        // Cut("朝阳区", 2) stops at byte 6 and returns "朝阳"; a text of n characters or fewer comes
        // back whole.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n)
                return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

// ---------------------------------------------------------------------------
// SQLite with exceptions

struct Sql_Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one SQLite connection. It is not copyable, as a second owner would close the same handle
// again. Statements made from it must be gone before it is destroyed, because sqlite3_close
// refuses to close a connection that still has open statements.
class Db {
public:
    explicit Db(const std::string &path)
    {
        // SQLITE_OPEN_CREATE is left out on purpose of this class: a missing file is an error here
        // and not a new empty database. SQLite may leave the handle null when memory runs out,
        // hence the test before asking for the message.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw Sql_Failure("cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : ""));
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    sqlite3 *Handle() const { return db_; }
    void Exec(const std::string &sql)
    {
        // The message belongs to SQLite and has to be freed by the caller, so it is copied into a
        // string before the throw. The SQL may hold several statements separated by semicolons;
        // the first one that fails ends the run.
        char *err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "";
            sqlite3_free(err);
            throw Sql_Failure(sql + ": " + m);
        }
    }

private:
    sqlite3 *db_ = nullptr;
};

// A value to bind: Null, an integer, a real or a text.
struct Value {
    // Says which of i, d and s counts; the other two keep their defaults. A default Value is Null,
    // which is why Value() stands for an empty column in the row lists.
    enum Kind { Null, Int, Real, Text } kind = Null;
    long long i = 0;
    double d = 0;
    std::string s;
    Value() = default;
    // The constructors are implicit so that one braced list can mix kinds. Both int and long long
    // are needed: with long long and double alone, an int would fit either equally well and not
    // compile.
    Value(int v) : kind(Int), i(v) {}
    Value(long long v) : kind(Int), i(v) {}
    Value(double v) : kind(Real), d(v) {}
    // Lets a literal stand directly in a row list. Without it a literal would need two
    // conversions, first to std::string and then to Value, and C++ applies only one by itself.
    Value(const char *v) : kind(Text), s(v) {}
    Value(std::string v) : kind(Text), s(std::move(v)) {}
};

// A prepared statement that is compiled once and run many times, which matters with hundreds of
// thousands of rows. It keeps the bare handle of the Db for error messages, so the Db has to
// outlive it.
class Statement {
public:
    Statement(Db &db, const std::string &sql) : db_(db.Handle())
    {
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw Sql_Failure(sql + ": " + sqlite3_errmsg(db_));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Runs the statement once with the values bound in order to its "?" marks. It is meant for
    // statements without results: a row that comes back is accepted but not read.
    void Run(const std::vector<Value> &values)
    {
        // A statement that has been stepped must be reset before it takes new bindings. Reset
        // keeps the old bindings, so they are cleared too; a shorter list then leaves Null and not
        // a value of the previous row.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        for (std::size_t k = 0; k < values.size(); ++k) {
            const Value &v = values[k];
            // SQLite numbers parameters from 1, the vector from 0.
            const int p = int(k) + 1;
            switch (v.kind) {
            case Value::Null: sqlite3_bind_null(stmt_, p); break;
            case Value::Int: sqlite3_bind_int64(stmt_, p, v.i); break;
            case Value::Real: sqlite3_bind_double(stmt_, p, v.d); break;
            // The length is given in bytes, not characters. SQLITE_TRANSIENT makes SQLite take its
            // own copy, so the binding does not depend on how long the caller's vector lives.
            case Value::Text: sqlite3_bind_text(stmt_, p, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
            }
        }
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw Sql_Failure(std::string(sqlite3_sql(stmt_)) + ": " + sqlite3_errmsg(db_));
    }
    // Rows of a query without parameters.
    template <typename Row>
    void Each(Row row)
    {
        // Starts from the first row again, so the same statement can be walked more than once. The
        // callback gets the live statement: column pointers are good only until the next step, and
        // Col_Text copies for that reason.
        sqlite3_reset(stmt_);
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW)
            row(stmt_);
        // The loop also ends on an error in the middle of a result. Without this test a half-read
        // code table would pass for a complete one.
        if (rc != SQLITE_DONE)
            throw Sql_Failure(std::string(sqlite3_sql(stmt_)) + ": " + sqlite3_errmsg(db_));
    }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

std::string Col_Text(sqlite3_stmt *s, int c)
{
    // Null columns give a null pointer, which std::string must not be built from; they are read as
    // an empty text.
    const unsigned char *t = sqlite3_column_text(s, c);
    return t ? reinterpret_cast<const char *>(t) : "";
}

// An INSERT of the named columns with one "?" each.
std::string Insert_Sql(const std::string &table, const std::vector<std::string> &columns)
{
    // For table t and columns a, b this gives INSERT INTO "t" ("a", "b") VALUES (?, ?). The quotes
    // are added as the text stands, so a name must not hold a double quote itself.
    std::string sql = "INSERT INTO \"" + table + "\" (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", \"" : "\"") + columns[i] + "\"";
        marks += i ? ", ?" : "?";
    }
    return sql + ") VALUES (" + marks + ")";
}

// ---------------------------------------------------------------------------
// Code tables of the template

struct Region {
    // Six digits that nest: code / 10000 is the province and code / 100 the city. 130102 belongs
    // to city 1301 and province 13; a code ending in 00 is itself a city, one ending in 0000 a
    // province.
    long long code;
    std::string name;
    double lon, lat;  // a point of the region, decimal degrees
};

struct Stat_Object {
    int object;
    bool metal;  // 计算单位标识 1: metal amounts besides ore amounts
};

// A mineral is created by its first cb06 row and gets that row's object at once, so objects is
// never empty and front() may be used on it. The three other lists can be empty, and the writers
// test for that.
struct Mineral {
    long long code;
    std::string name;
    std::vector<Stat_Object> objects;
    std::vector<std::pair<long long, std::string>> types;         // cb02
    std::vector<std::pair<long long, std::string>> grades;        // cb03
    std::vector<std::pair<std::string, std::string>> components;  // cb04 品质, 单位
};

struct Code_Item {
    long long code;
    std::string name;
};

// Filled once by Read_Codes. Areas and registrations keep pointers into counties and cities, so
// these vectors must not change after planning has begun. minerals and mineral_weights run in
// parallel: an index drawn from the weights is used on the minerals.
struct Codes {
    std::string province_name;
    std::vector<Region> counties;
    std::vector<Region> cities;
    std::vector<Mineral> minerals;
    std::vector<double> mineral_weights;
    std::vector<Code_Item> economy;  // cb01 list 46
    std::vector<Code_Item> shapes;   // list 25
    std::vector<Code_Item> reasons;  // list 30
    // Write_Reserves uses the entries by position: 0 for a registration with one mineral, 1 and 2
    // for the first and second of two. The list must therefore hold at least three.
    std::vector<Code_Item> combos;   // list 16
};

// Approximate centres of the provinces (decimal degrees), so that the
// corner points of a registration lie in its province.
struct Centre {
    int prefix;
    // The spreads are half widths: a region of the province is placed anywhere from lon -
    // spread_lon to lon + spread_lon, and likewise for the latitude.
    double lon, lat, spread_lon, spread_lat;
};
const Centre Province_Centres[] = {
    {11, 116.4, 40.0, 0.6, 0.5}, {12, 117.3, 39.2, 0.4, 0.4}, {13, 115.8, 38.8, 2.2, 2.5}, {14, 112.3, 37.6, 1.5, 2.3},
    {15, 112.0, 42.0, 6.0, 2.5}, {21, 122.6, 41.5, 2.3, 1.3}, {22, 126.0, 43.6, 2.5, 1.4}, {23, 127.5, 47.0, 3.5, 2.5},
    {31, 121.4, 31.2, 0.3, 0.3}, {32, 119.3, 32.8, 1.5, 1.5}, {33, 120.3, 29.3, 1.3, 1.2}, {34, 117.2, 31.8, 1.3, 1.8},
    {35, 118.0, 26.0, 1.5, 1.5}, {36, 115.8, 27.5, 1.5, 2.0}, {37, 118.3, 36.3, 2.5, 1.2}, {41, 113.6, 33.9, 1.8, 1.8},
    {42, 112.3, 31.0, 2.8, 1.3}, {43, 111.8, 27.5, 1.8, 2.0}, {44, 113.3, 23.2, 2.5, 1.3}, {45, 108.5, 23.7, 2.5, 1.5},
    {46, 109.8, 19.2, 0.8, 0.6}, {50, 107.6, 29.8, 1.5, 1.3}, {51, 103.0, 30.3, 3.5, 2.5}, {52, 106.7, 26.8, 1.8, 1.3},
    {53, 101.5, 25.0, 3.0, 2.8}, {54, 89.0, 31.0, 6.0, 2.5},  {61, 108.8, 35.5, 1.5, 2.5}, {62, 100.5, 38.0, 5.0, 3.0},
    {63, 96.0, 35.5, 4.5, 2.0},  {64, 106.2, 37.5, 0.7, 1.2}, {65, 85.5, 42.0, 7.0, 3.5},
};

Centre Centre_Of(long long province)
{
    // The first two digits of the six-digit code: 130000 gives 13.
    const int prefix = int(province / 10000);
    for (const Centre &c : Province_Centres)
        if (c.prefix == prefix)
            return c;
    // A province that is not in the table still gets a usable place, a point inland with a spread
    // of three degrees each way.
    return {prefix, 110.0, 33.0, 3.0, 3.0};
}

// Loads the code tables for one province, given as its full six-digit code. The sorted queries
// matter: positions are drawn while the rows arrive and indexes follow their order, so without a
// fixed order the same seed could give another database.
Codes Read_Codes(Db &db, long long province, Rng &rng)
{
    Codes codes;
    const Centre centre = Centre_Of(province);
    {
        Statement s(db, "SELECT DM, MC FROM cb08 ORDER BY DM");
        s.Each([&](sqlite3_stmt *st) {
            const long long dm = sqlite3_column_int64(st, 0);
            const std::string mc = Col_Text(st, 1);
            // The name is taken before the filter below, because the province's own row is one of
            // those the filter drops.
            if (dm == province)
                codes.province_name = mc;
            // Keeps cities and counties of the wanted province. For 130000 the row 130102 stays,
            // 140100 fails the first test and 130000 the second.
            if (dm / 10000 != province / 10000 || dm % 10000 == 0)
                return;
            // A braced list is evaluated from left to right, so the longitude is drawn before the
            // latitude on each compiler. Rows that were filtered out draw nothing.
            Region r{dm, mc, centre.lon + rng.Uniform(-centre.spread_lon, centre.spread_lon),
                     centre.lat + rng.Uniform(-centre.spread_lat, centre.spread_lat)};
            (dm % 100 == 0 ? codes.cities : codes.counties).push_back(r);
        });
    }
    // Counties are picked from at random and the first one serves as a stand-by for registrations
    // without a region, so an empty list cannot be worked with. A mistyped province code ends here
    // too.
    if (codes.counties.empty())
        throw Sql_Failure("cb08 holds no county of province " + std::to_string(province));
    // Cities whose counties are listed: a registration filed under a city code.
    std::vector<Region> cities;
    // Compares the first four digits: city 130100 stays when a county such as 130102 is listed.
    // The break makes sure the city is added once, not once for each of its counties.
    for (const Region &c : codes.cities)
        for (const Region &k : codes.counties)
            if (k.code / 100 == c.code / 100) {
                cities.push_back(c);
                break;
            }
    codes.cities = cities;

    // Mineral code to index in codes.minerals. An index and not a pointer, since the vector moves
    // its elements as it grows. The cb06 query has to come first: the later tables attach their
    // rows through this map and drop codes it does not know.
    std::map<long long, std::size_t> byCode;
    {
        Statement s(db, "SELECT 矿产代码, 矿产名称, 统计对象, 计算单位标识 FROM cb06 ORDER BY 矿产代码, 统计对象");
        s.Each([&](sqlite3_stmt *st) {
            const long long code = sqlite3_column_int64(st, 0);
            auto it = byCode.find(code);
            // cb06 has one row for each statistical object of a mineral. The first row creates the
            // mineral with its name, and the later ones add objects to it.
            if (it == byCode.end()) {
                it = byCode.emplace(code, codes.minerals.size()).first;
                codes.minerals.push_back({code, Col_Text(st, 1), {}, {}, {}, {}});
            }
            codes.minerals[it->second].objects.push_back({sqlite3_column_int(st, 2), sqlite3_column_int(st, 3) != 0});
        });
    }
    {
        Statement s(db, "SELECT 矿产代码, 矿石类型, 矿石类型名称 FROM cb02 ORDER BY 矿产代码, 矿石类型");
        s.Each([&](sqlite3_stmt *st) {
            auto it = byCode.find(sqlite3_column_int64(st, 0));
            // "未分类型" is what the repair writes, not what a registration holds.
            if (it != byCode.end() && sqlite3_column_int64(st, 1) != 70000)
                codes.minerals[it->second].types.push_back({sqlite3_column_int64(st, 1), Col_Text(st, 2)});
        });
    }
    {
        Statement s(db, "SELECT 矿产代码, 矿石品级, 矿石品级名称 FROM cb03 ORDER BY 矿产代码, 矿石品级");
        s.Each([&](sqlite3_stmt *st) {
            auto it = byCode.find(sqlite3_column_int64(st, 0));
            // The two tests add up: grades 500 and 30 go for each mineral, and coal (11001) is
            // further limited to 14 to 50, so for coal 30 is missing inside the range.
            const long long grade = sqlite3_column_int64(st, 1);
            if (it == byCode.end() || grade == 500 || grade == 30)
                return;
            // Coal: the 1986 brands (14 up to the statistical groups).
            if (it->second < codes.minerals.size() && codes.minerals[it->second].code == 11001
                && (grade < 14 || grade > 50))
                return;
            codes.minerals[it->second].grades.push_back({grade, Col_Text(st, 2)});
        });
    }
    {
        // The order of the table is kept here because it has an effect: a quality row takes the
        // components from the front, and the mean-content row uses the first one.
        Statement s(db, "SELECT 矿产代码, 品质, 品质单位名 FROM cb04 ORDER BY rowid");
        s.Each([&](sqlite3_stmt *st) {
            auto it = byCode.find(sqlite3_column_int64(st, 0));
            if (it != byCode.end())
                codes.minerals[it->second].components.push_back({Col_Text(st, 1), Col_Text(st, 2)});
        });
    }
    // Closed mines are mostly coal, iron, building stone and the like.
    for (const Mineral &m : codes.minerals) {
        // Weights are relative: coal with 30 is drawn thirty times as often as a mineral left at
        // 1. Dividing by 1000 takes the group from a five-digit code, so 22001 gives 22 and the
        // weight 2.5. One weight is pushed per mineral, which keeps both lists in step.
        double w = 1;
        if (m.code == 11001)
            w = 30;
        else if (m.code == 21001)
            w = 12;
        else if (m.code / 1000 == 33)
            w = 4;
        else if (m.code / 1000 == 22 || m.code / 1000 == 23)
            w = 2.5;
        codes.mineral_weights.push_back(w);
    }
    // The table number is joined into the SQL because Each runs queries without parameters; it is
    // an int, so there is nothing to quote. The entry with code 0 is left out.
    auto list = [&](int table, std::vector<Code_Item> &out) {
        Statement s(db, "SELECT 表内码, 名称 FROM cb01 WHERE 表号 = " + std::to_string(table)
                            + " AND 表内码 <> 0 ORDER BY 表内码");
        s.Each([&](sqlite3_stmt *st) { out.push_back({sqlite3_column_int64(st, 0), Col_Text(st, 1)}); });
    };
    list(46, codes.economy);
    list(25, codes.shapes);
    list(30, codes.reasons);
    list(16, codes.combos);
    return codes;
}

// ---------------------------------------------------------------------------
// Names and texts

const std::vector<std::string> Surnames = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                           "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗",
                                           "梁", "宋", "郑", "谢", "韩", "唐", "冯", "于", "董", "萧"};
// The length of a name list goes into the draw behind Pick. Adding or removing an entry changes
// the names, and so the database, that a given seed produces.
const std::vector<std::string> Given = {"伟", "芳",   "娜",   "敏",   "静",   "丽",   "强",   "磊",   "军", "洋",
                                        "勇", "艳",   "杰",   "娟",   "涛",   "明",   "超",   "秀英", "霞", "平",
                                        "刚", "桂英", "建华", "志强", "国庆", "海燕", "文博", "晓东"};
const std::vector<std::string> Words = {"宏达", "鑫源", "金山", "永安", "兴旺", "华泰", "恒通", "昌盛",
                                        "东升", "瑞丰", "泰和", "广源", "福星", "顺达", "长青", "新兴",
                                        "正大", "利民", "龙腾", "天宝", "富源", "汇丰", "嘉禾", "盛世"};
const std::vector<std::string> Roads = {"人民路", "解放路", "建设路", "中山路", "胜利街",
                                        "和平路", "矿区路", "工业街", "新华路", "文化路"};
// Indexed by number - 1, and Plan caps the number at 10 before that: mine 12 of an area is named
// with 十 as well. The report's survey team uses the same ten.
const std::vector<std::string> Ordinals = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
const std::vector<std::string> Reasons = {"有效期满",   "矿产品无销路", "自然灾害", "环境污染",
                                          "布局不合理", "自然资源枯竭", "其它"};
const std::vector<std::string> Methods = {"露天开采", "地下开采", "露天～地下开采"};

std::string Person(Rng &rng) { return rng.Pick(Surnames) + rng.Pick(Given); }

// A county's short name: without its last character (县, 区, 市) when longer than two.
std::string Short_Name(const std::string &name)
{
    // "安次区" becomes "安次", while "赵县" stays whole, since one character alone would not read as a
    // place name.
    const int n = Chars(name);
    return n > 2 ? Cut(name, n - 1) : name;
}

std::string Date_Text(int y, int m, int d)
{
    return std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日";
}

struct Ymd {
    int y, m, d;
};

// The day stops at 28, so the date exists in each month and leap years need no care.
Ymd Random_Date(Rng &rng, int year) { return {year, rng.Range(1, 12), rng.Range(1, 28)}; }

std::string Date_Text(const Ymd &d) { return Date_Text(d.y, d.m, d.d); }

// A number as a short text: at most `decimals` decimals, no trailing zeros.
std::string Num(double v, int decimals)
{
    std::string s = Fmt("%.*f", decimals, v);
    // Zeros are taken off only behind a decimal point: 1250.0 becomes "1250." and then "1250".
    // Without the test, 100 printed with no decimals would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

// ---------------------------------------------------------------------------
// Corner points

// Degrees as the grid's ddd.mmss text.
std::string Dms(double degrees)
{
    // Rounds to whole seconds before splitting, so that a carry reaches minutes and degrees.
    // 39.99999° is 143999.964 seconds, rounds to 144000 and gives "40.0000"; rounding the seconds
    // last could yield 60. The split expects degrees that are not negative.
    long long seconds = std::llround(degrees * 3600);
    const long long d = seconds / 3600;
    seconds -= d * 3600;
    const long long m = seconds / 60;
    const long long s = seconds - m * 60;
    // 116.4° is 419040 seconds: 116 degrees, 24 minutes, 0 seconds, written "116.2400". The two
    // padded digits matter, as a reader takes minutes and seconds by position.
    return Fmt("%lld.%02lld%02lld", d, m, s);
}

// The value Flex_To_Coord_Str reads back from a ddd.mmss text (it keeps the
// number as written).
double Dms_Value(const std::string &text) { return std::stod(text); }

// Gauss-Krüger 3° zone coordinates near a point: X northing, Y easting with
// the zone number in front (an approximation, good enough for test data).
void Plane(double lon, double lat, double &x, double &y)
{
    // The zone is the nearest multiple of 3° and l0 its central meridian. Longitude 116.4 gives
    // 38.8, so zone 39 with meridian 117.
    const int zone = int(std::lround(lon / 3));
    const double l0 = 3.0 * zone;
    x = lat * 110946.0;
    // Metres east of the meridian, shortened by the cosine because the meridians draw together
    // towards the pole. The 500000 keeps the easting positive to the west of it. At 116.4° and
    // latitude 40° the offset is about -51166, so y is about 39448834.
    y = zone * 1000000.0 + 500000.0 + (lon - l0) * 111320.0 * std::cos(lat * M_PI / 180);
}

struct Area_Points {
    std::vector<std::pair<double, double>> lonlat;  // decimal degrees
};

// The stored text of one grid: areas around a centre, every point named.
// Returns the text; widens the bounds when `bounds` is given.
struct Bounds {
    // Tells an empty box from one that really touches 0. Until a point is added the four limits
    // are 0 and mean nothing.
    bool any = false;
    double lon_min = 0, lon_max = 0, lat_min = 0, lat_max = 0;
    void Add(double lon, double lat)
    {
        // The first point sets all four limits. Taking the minimum against the initial zeros
        // instead would leave lon_min and lat_min at 0 for good.
        if (!any) {
            lon_min = lon_max = lon;
            lat_min = lat_max = lat;
            any = true;
            return;
        }
        lon_min = std::min(lon_min, lon);
        lon_max = std::max(lon_max, lon);
        lat_min = std::min(lat_min, lat);
        lat_max = std::max(lat_max, lat);
    }
};

// Builds one text: the number of areas, then for each area its number of points, three fields per
// point and four closing fields (top, bottom, label, kind), each field followed by a comma. A
// reader finds its way by the counts alone, so they must match what is written.
std::string Coord_Text(Rng &rng, double lon, double lat, bool plane, int areas, int &pointName, Bounds *bounds,
                       double top, double bottom)
{
    std::string out = std::to_string(areas) + ",";
    for (int a = 0; a < areas; ++a) {
        const int n = rng.Range(4, 8);
        // Each area is set off a little from the centre and has its own radius in degrees, so the
        // areas of one grid lie close together and may overlap.
        const double cx = lon + rng.Uniform(-0.02, 0.02);
        const double cy = lat + rng.Uniform(-0.015, 0.015);
        const double r = rng.Uniform(0.003, 0.012);
        out += std::to_string(n) + ",";
        for (int p = 0; p < n; ++p) {
            // A convex polygon, clockwise from the north-west.
            const double angle = 2 * M_PI * p / n + rng.Uniform(-0.2, 0.2);
            // A degree of longitude is shorter on the ground than one of latitude; the factor 1.3
            // about evens that out near 40° north.
            const double plon = cx + r * std::cos(angle) * 1.3;
            const double plat = cy + r * std::sin(angle);
            // The counter belongs to the caller and runs on from one area to the next, so no point
            // name is used twice in a grid.
            const std::string name = std::to_string(++pointName);
            if (plane) {
                double x, y;
                Plane(plon, plat, x, y);
                // In this form the northing comes first and the easting second, while the branch
                // below writes longitude and then latitude.
                out += name + "," + Fmt("%.2f", x) + "," + Fmt("%.2f", y) + ",";
                if (bounds)
                    bounds->Add(plon, plat);
            } else {
                const std::string slon = Dms(plon), slat = Dms(plat);
                // The bounds take the ddd.mmss numbers as written, not decimal degrees as in the
                // branch above. A larger angle still gives a larger number in this form, so
                // minimum and maximum stay right; the two forms must not be mixed in one Bounds.
                out += name + "," + slon + "," + slat + ",";
                if (bounds)
                    bounds->Add(Dms_Value(slon), Dms_Value(slat));
            }
        }
        const double areaTop = top - rng.Range(0, 3) * 50;
        const double areaBottom = bottom + rng.Range(0, 3) * 50;
        const std::string label = rng.Chance(0.5) ? "V" + std::to_string(a + 1) : std::to_string(a + 1) + "号矿体";
        // The first area is always "1", so a grid with a single area never has a "-1". For that
        // area no number is drawn either, because the test of a comes first.
        const char *kind = (a > 0 && rng.Chance(0.1)) ? "-1" : "1";
        out += Num(areaTop, 1) + "," + Num(areaBottom, 1) + "," + label + "," + kind + ",";
    }
    return out;
}

// ---------------------------------------------------------------------------
// The plan: mining areas, mines, registrations

struct Registration {
    std::string djh;
    int year;
    // Points into Codes::counties or Codes::cities and owns nothing.
    const Region *region;  // null: no region code
    // Areas and mines are referred to by index, because their vectors still grow while
    // registrations are planned and a pointer would go stale. Plan sets area, mine and mine_number
    // together or leaves all three at their defaults.
    int area = -1;         // mining area index; -1: none
    int mine_number = 0;   // 所属矿山编号 (0: none)
    int mine = -1;         // mine index
    int no_area_kind = 0;  // outside the trees: 0 Null 矿区编号, 1 empty 矿区编号, 2 Null mine number
};

// One area with its mineral and position, shared by the mines in it. The county pointer leads into
// Codes::counties; the mineral is kept as an index.
struct Mining_Area {
    std::string number;  // 矿区编号
    std::string name;
    const Region *county;
    std::size_t mineral;  // index into Codes::minerals
    double lon, lat;
};

// A mine is known by its area and number together; the number alone repeats in other areas. Name,
// holder and position are fixed here so that several registrations of one mine agree on them.
struct Mine {
    int area;
    int number;
    std::string name;
    std::string holder;
    int registrations = 0;
    double lon, lat;
};

// Turns the options into rows in two stages: Plan decides in memory what exists and how it hangs
// together, Write puts it into the tables. It is made for a single Run, as the planned lists and
// serial numbers are not cleared. The options and the Db are held by reference and must outlive
// it, and the transaction is left to the caller.
class Generator {
public:
    Generator(const Gen_Options &o, Db &db) : o_(o), db_(db), rng_(o.seed) {}

    void Run(Gen_Summary &summary)
    {
        // The code tables draw their positions from a generator of their own. The number of
        // regions read therefore does not shift the stream that the plan and the rows draw from.
        Rng codeRng(o_.seed ^ 0x5DEECE66DULL);
        codes_ = Read_Codes(db_, o_.province, codeRng);
        Plan();
        Write(summary);
    }

private:
    int Registrations_Per_Mine()
    {
        // The weights add up to 100 and can be read as percent: 62 of 100 mines have one
        // registration and 3 have six to nine. Plan may cut the result down for the last mine.
        switch (rng_.Weighted({62, 20, 10, 5, 3})) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 3;
        case 3: return rng_.Range(4, 5);
        default: return rng_.Range(6, 9);
        }
    }

    // Gives the next free number: "3", six digits of region, two of the year, "2" and a
    // three-digit serial, 13 characters in all. The first one of county 130102 in 2008 is
    // "3130102082001". Without a region the code is 000000.
    std::string New_Number(const Region *region, int year)
    {
        const long long code = region ? region->code : 0;
        for (int attempt = 0;; ++attempt) {
            // The planned year is tried first. Once its 999 serials are used up, another year from
            // 2000 to 2024 is drawn until one has room, so the year in the number can differ from
            // the planned one.
            const int y = attempt == 0 ? year : 2000 + rng_.Range(0, 24);
            const std::string prefix = Fmt("3%06lld%02d2", code, y % 100);
            // A prefix seen for the first time starts at 0 and the increment comes before
            // printing, so serials begin at 001. The limit of 999 keeps them at three digits.
            int &serial = serials_[prefix];
            if (serial < 999)
                return prefix + Fmt("%03d", ++serial);
        }
    }

    int Random_Year()
    {
        // 24 weights for the years 2000 to 2023. The highest, 9, stand at positions 6 to 8, so
        // most is registered around 2006 to 2008.
        return 2000 + rng_.Weighted({3, 4, 5, 6, 7, 8, 9, 9, 9, 8, 8, 7, 6, 6, 5, 5, 4, 4, 3, 3, 3, 2, 2, 2});
    }

    // Creates areas, their mines and the registrations until exactly n are planned, then adds the
    // ones outside the trees and shuffles the list. Nothing is written yet, so the counts are
    // known and the numbers unique before the first row goes out.
    void Plan()
    {
        const int n = o_.count;
        // A few registrations stay out of the mining-area trees and out of
        // the county level of the region tree; a single registration is in
        // a mining area, so that there is one for the other kinds to name.
        const int outside = n > 1 ? std::max(1, n / 40) : 0;
        int planned = 0;
        // Each pass plans at least one registration, since an area has at least one mine and a
        // mine at least one registration. So the loop ends, and no area or mine is left without
        // one.
        while (planned < n - outside) {
            Mining_Area a;
            a.county = &rng_.Pick(codes_.counties);
            a.mineral = std::size_t(rng_.Weighted(codes_.mineral_weights));
            // Each area has seven numbers to itself and takes one of them: the first 1000 to 1006,
            // the second 1007 to 1013. So the numbers never meet although they are drawn. In
            // province 130000 the first area could be "130001003".
            a.number = Fmt("%02d%07d", o_.province / 10000, 1000 + int(areas_.size()) * 7 + rng_.Below(7));
            const std::string &kind = codes_.minerals[a.mineral].name;
            a.name = Cut(Short_Name(a.county->name) + rng_.Pick(Words) + Cut(kind, 2) + "矿区", 50);
            a.lon = a.county->lon + rng_.Uniform(-0.25, 0.25);
            a.lat = a.county->lat + rng_.Uniform(-0.2, 0.2);
            const int areaIndex = int(areas_.size());
            areas_.push_back(a);
            const int mines = rng_.Weighted({45, 25, 15, 10, 5}) + 1;
            int number = 0;
            for (int m = 0; m < mines && planned < n - outside; ++m) {
                // Numbers only go up, so they are unique within the area, and now and then one to
                // four are left out. Starting from 0, the first mine is at least number 1, which
                // the index into Ordinals relies on.
                number += rng_.Chance(0.85) ? 1 : rng_.Range(2, 5);
                Mine mine{
                    areaIndex, number, "", "", 0, a.lon + rng_.Uniform(-0.05, 0.05), a.lat + rng_.Uniform(-0.04, 0.04)};
                mine.name = Cut(Short_Name(a.county->name) + rng_.Pick(Words)
                                    + Ordinals[std::size_t(std::min(number, 10) - 1)] + "号" + Cut(kind, 1) + "矿",
                                50);
                mine.holder = Cut(Short_Name(a.county->name) + rng_.Pick(Words) + "矿业有限公司", 50);
                const int mineIndex = int(mines_.size());
                mines_.push_back(mine);
                // Cuts the last mine to what is still to be planned, so the total comes out exact.
                const int regs = std::min(Registrations_Per_Mine(), n - outside - planned);
                for (int r = 0; r < regs; ++r) {
                    Registration reg;
                    reg.year = Random_Year();
                    // Now and then a registration is filed under the city.
                    reg.region = a.county;
                    // If the province has no city entry matching the county's first four digits,
                    // the county set above simply stays. The change has to come before New_Number,
                    // which puts the region's code into the number.
                    if (rng_.Chance(0.01)) {
                        for (const Region &c : codes_.cities)
                            if (c.code / 100 == a.county->code / 100)
                                reg.region = &c;
                    }
                    reg.area = areaIndex;
                    reg.mine = mineIndex;
                    reg.mine_number = number;
                    reg.djh = New_Number(reg.region, reg.year);
                    regs_.push_back(reg);
                    // Counts on the stored element: push_back copied the local mine, so a count
                    // kept there would be lost.
                    ++mines_[std::size_t(mineIndex)].registrations;
                    ++planned;
                }
            }
        }
        for (int k = 0; planned < n; ++k, ++planned) {
            Registration reg;
            reg.year = Random_Year();
            reg.region = rng_.Chance(0.1) ? nullptr : &rng_.Pick(codes_.counties);
            // The three kinds take turns, so with three or more outside registrations each kind
            // occurs.
            reg.no_area_kind = k % 3;
            reg.djh = New_Number(reg.region, reg.year);
            regs_.push_back(reg);
        }
        // Registrations reach the database over the years, not in number order.
        for (std::size_t i = regs_.size(); i > 1; --i)
            std::swap(regs_[i - 1], regs_[std::size_t(rng_.Below(int(i)))]);
    }

    // Prepares each INSERT once and runs it for each registration in the shuffled order. A value
    // list must follow the column list of its statement one for one: the values are bound by
    // position, so a swapped pair would go unnoticed into the wrong columns.
    void Write(Gen_Summary &summary)
    {
        Statement dengji(db_,
                         Insert_Sql("登记", {"登记号", "填表人", "填表负责人", "填表日期", "填报单位", "核实意见",
                                             "核实负责人", "核实单位", "核实日期", "初审意见", "初审负责人", "初审单位",
                                             "初审日期", "审定意见", "审定负责人", "审定单位", "审定日期"}));
        Statement tingban(
            db_, Insert_Sql("停办",
                            {"登记号",       "采矿权人",   "行政区代码", "通讯地址",   "邮政编码",     "电话号码",
                             "电子邮箱",     "矿山名称",   "经济类型",   "经济类型码", "矿区名称",     "矿区编号",
                             "所属矿山编号", "县城名",     "方位",       "至县直距",   "中心点Y坐标",  "中心点X坐标",
                             "采矿能力",     "选矿能力",   "投产日期",   "停办日期",   "停办原因",     "开采方式",
                             "剥离系数",     "矿体总数",   "总厚度",     "主矿体名称", "主矿体形态",   "主矿体长度",
                             "主矿体宽度",   "主矿体倾向", "主矿体厚度", "主矿体倾角", "矿体最小埋深", "矿体最大埋深",
                             "有益有害指标", "截止日期",   "原登记号",   "备注",       "东经起",       "东经止",
                             "北纬起",       "北纬止"}));
        Statement baogao(
            db_, Insert_Sql("报告", {"登记号", "报告名称", "勘查单位", "报告提交日期", "提交评审原因", "汇交证书号",
                                     "评审机构", "评审日期", "评审文号", "评审结论", "评估师", "备案机关", "备案日期",
                                     "备案文号", "未用原因1码", "未用原因2码", "未用原因3码"}));
        Statement zuobiao(db_, Insert_Sql("坐标", {"登记号", "矿权面积", "矿权最低标高", "矿权最高标高", "计算面积",
                                                   "计算最低标高", "计算最高标高", "矿权坐标", "计算坐标"}));
        Statement zhiliang(db_, Insert_Sql("质量", {"登记号", "矿产代码", "统计对象", "矿石类型", "矿石品级", "组分名",
                                                    "组分值", "组分单位", "均值标识", "显示序号"}));
        Statement zycl(
            db_, Insert_Sql("资源储量", {"登记号",   "矿产代码",   "统计对象", "矿石类型",     "矿石品级",
                                         "储量类型", "金属量1",    "矿石量1",  "基础储量类型", "金属量2",
                                         "矿石量2",  "资源量类型", "金属量3",  "矿石量3",      "矿产组合码",
                                         "矿产组合", "原登记号",   "显示序号", "扣矿区编号",   "扣登记分类编号"}));

        // Distinct codes as filed: a city code counts as a region beside its counties, and
        // registrations without a region are not counted.
        std::set<long long> regionsUsed;
        for (const Registration &reg : regs_) {
            Write_Registration(reg, dengji, tingban, baogao, zuobiao);
            // A registration in an area uses that area's mineral, so the registrations of an area
            // agree. One outside draws a mineral for itself.
            Write_Reserves(reg.djh,
                           reg.area >= 0 ? areas_[std::size_t(reg.area)].mineral
                                         : std::size_t(rng_.Weighted(codes_.mineral_weights)),
                           zhiliang, zycl, summary);
            if (reg.region)
                regionsUsed.insert(reg.region->code);
        }
        summary.registrations = int(regs_.size());
        summary.mining_areas = int(areas_.size());
        summary.mines = int(mines_.size());
        summary.mines_with_several =
            int(std::count_if(mines_.begin(), mines_.end(), [](const Mine &m) { return m.registrations > 1; }));
        summary.regions = int(regionsUsed.size());
        // Comes last: it picks from the planned areas and reuses the 登记 and 资源储量 statements. Its
        // rows count under other_kinds, not under registrations.
        Write_Other_Kinds(dengji, zycl, summary);
    }

    void Write_Registration(const Registration &reg, Statement &dengji, Statement &tingban, Statement &baogao,
                            Statement &zuobiao)
    {
        // Without a region the first county lends its name and position for the texts, while the
        // region code column below still gets Null.
        const Region *county = reg.region ? reg.region : &codes_.counties.front();
        const Mining_Area *area = reg.area >= 0 ? &areas_[std::size_t(reg.area)] : nullptr;
        const Mine *mine = reg.mine >= 0 ? &mines_[std::size_t(reg.mine)] : nullptr;
        const Mineral &mineral = codes_.minerals[area ? area->mineral : 0];
        const std::string place = Short_Name(county->name);

        // 登记: the cover and the three review opinions.
        const Ymd filled = Random_Date(rng_, reg.year);
        const std::string unit = Cut(place + rng_.Pick(Words) + "矿业有限公司", 50);
        const std::string bureau = Cut(county->name + "自然资源局", 50);
        const std::string cityBureau = Cut(codes_.province_name + "自然资源厅", 50);
        auto later = [&](const Ymd &d, int months) {
            // Months past December carry into the next year: month 11 plus 3 is 14, which becomes
            // month 2 of the following year. The day is drawn afresh up to 28, so it fits the new
            // month.
            int m = d.m + months;
            int y = d.y;
            while (m > 12) {
                m -= 12;
                ++y;
            }
            return Ymd{y, m, rng_.Range(1, 28)};
        };
        const Ymd checked = later(filled, rng_.Range(0, 2));
        const Ymd first = later(checked, rng_.Range(0, 2));
        const Ymd final_ = later(first, rng_.Range(0, 3));
        // One decision for the first and final opinions: their eight columns are filled together
        // or Null together, so there is no half-reviewed row.
        const bool reviewed = rng_.Chance(0.85);
        dengji.Run({reg.djh, Person(rng_), Person(rng_), Date_Text(filled), unit,
                    "经核实，该矿山停办前保有资源储量数据基本可靠，同意登记。", Person(rng_),
                    Cut(codes_.province_name + "矿产资源储量评审中心", 50), Date_Text(checked),
                    reviewed ? Value("同意上报") : Value(), reviewed ? Value(Person(rng_)) : Value(),
                    reviewed ? Value(bureau) : Value(), reviewed ? Value(Date_Text(first)) : Value(),
                    reviewed ? Value("同意登记") : Value(), reviewed ? Value(Person(rng_)) : Value(),
                    reviewed ? Value(cityBureau) : Value(), reviewed ? Value(Date_Text(final_)) : Value()});

        // 停办: the mine.
        Value areaNumber, mineNumber;
        // Sets the pair that decides whether a registration belongs to a mine. Outside the trees
        // kind 0 leaves both Null, kind 1 has an empty area number with mine 1, kind 2 an area
        // number with a Null mine. Plan sets area and mine together, so mine is not null in the
        // first branch.
        if (area) {
            areaNumber = area->number;
            mineNumber = mine->number;
        } else if (reg.no_area_kind == 1) {
            areaNumber = "";
            mineNumber = 1;
        } else if (reg.no_area_kind == 2) {
            // Starts at 9000000, far above the numbers Plan gives out from 1000 upwards, so it
            // does not name a planned area by chance.
            areaNumber = Fmt("%02d%07d", o_.province / 10000, 9000000 + rng_.Below(999999));
        }
        // Registrations of one mine share its position, so their grids lie close together.
        const double lon = mine ? mine->lon : county->lon + rng_.Uniform(-0.2, 0.2);
        const double lat = mine ? mine->lat : county->lat + rng_.Uniform(-0.2, 0.2);
        // Decided once and used for both grids, the bounds and the centre point, so a registration
        // keeps to one form of coordinates.
        const bool plane = rng_.Chance(0.35);
        const Code_Item &economy = rng_.Pick(codes_.economy);
        // Production starts 5 to 40 years before the registration and closure comes at most 3
        // years before it, so the mine always opens in an earlier year than it closes.
        const int start = std::max(1958, reg.year - rng_.Range(5, 40));
        const Ymd produced = Random_Date(rng_, start);
        const Ymd closed = Random_Date(rng_, std::max(start + 1, reg.year - rng_.Range(0, 3)));
        const Ymd cutOff = Random_Date(rng_, std::max(start + 1, reg.year - 1));
        // Heights in steps of 50: the top lies between 100 and 1500, the bottom 100 to 800 below
        // it, which can be under sea level. The least distance of 100 is needed because the second
        // grid is drawn in by 50 at both ends.
        const double top = rng_.Range(2, 30) * 50;
        const double bottom = top - rng_.Range(2, 16) * 50;
        int pointName = 0;
        Bounds bounds;
        // The bounds are collected from this first grid alone and fill the last four columns of
        // 停办.
        const std::string kqzb =
            Coord_Text(rng_, lon, lat, plane, rng_.Weighted({70, 20, 10}) + 1, pointName, &bounds, top, bottom);
        // The second grid names its points from 1 again; without the reset it would go on from the
        // first.
        pointName = 0;
        const std::string jszb = Coord_Text(rng_, lon, lat, plane, rng_.Weighted({45, 30, 15, 10}) + 1, pointName,
                                            nullptr, top - 50, bottom + 50);
        const std::string holder = mine ? mine->holder : Cut(place + rng_.Pick(Words) + "矿业有限公司", 50);
        const std::string mineName =
            mine ? mine->name : Cut(place + rng_.Pick(Words) + Cut(mineral.name, 1) + "矿", 50);
        const int bodies = rng_.Range(1, 12);
        // The longest list and the easiest to shift by one: it follows the columns named in Write.
        // The longitude goes into 中心点Y坐标 and the latitude into 中心点X坐标. With plane both are decimal
        // degrees of four decimals, otherwise ddd.mmss numbers: 116.4° is stored as 116.4 or as
        // 116.24. An outside registration has an empty area name, not Null.
        tingban.Run(
            {reg.djh,
             holder,
             reg.region ? Value(reg.region->code) : Value(),
             Cut(codes_.province_name + place + rng_.Pick(Roads) + std::to_string(rng_.Range(1, 300)) + "号", 50),
             Fmt("%06d", int(county->code % 10000) * 10 + rng_.Range(0, 9)),
             Fmt("0%03d-%08d", rng_.Range(310, 399), rng_.Range(20000000, 89999999)),
             Fmt("ky%05d@163.com", rng_.Range(1, 99999)),
             mineName,
             economy.name,
             economy.code,
             area ? Value(area->name) : Value(""),
             areaNumber,
             mineNumber,
             Cut(county->name, 22),
             double(rng_.Range(0, 359)),
             double(rng_.Range(2, 80)),
             plane ? Value(std::round(lon * 10000) / 10000) : Value(Dms_Value(Dms(lon))),
             plane ? Value(std::round(lat * 10000) / 10000) : Value(Dms_Value(Dms(lat))),
             double(rng_.Range(1, 300)) / 10,
             double(rng_.Range(0, 300)) / 10,
             Date_Text(produced),
             Date_Text(closed),
             rng_.Pick(Reasons),
             rng_.Pick(Methods),
             double(rng_.Range(0, 99)) / 10,
             bodies,
             double(rng_.Range(5, 990)) / 10,
             bodies > 1 ? "I号矿体" : "主矿体",
             rng_.Pick(codes_.shapes).name,
             std::to_string(rng_.Range(100, 3000)),
             std::to_string(rng_.Range(50, 1500)),
             std::to_string(rng_.Range(0, 359)),
             Num(double(rng_.Range(5, 300)) / 10, 1),
             std::to_string(rng_.Range(5, 85)),
             double(rng_.Range(0, 300)),
             double(rng_.Range(300, 1500)),
             rng_.Chance(0.5) ? Value("S 0.8%，P 0.05%") : Value(),
             Date_Text(cutOff),
             rng_.Chance(0.2) ? Value(Fmt("2%06lld%02d1%03d", county->code, (reg.year - 5) % 100, rng_.Range(1, 200)))
                              : Value(),
             rng_.Chance(0.3) ? Value("矿山已闭坑，井口已封闭。") : Value(),
             bounds.lon_min,
             bounds.lon_max,
             bounds.lat_min,
             bounds.lat_max});

        // 报告: the closure report.
        const Ymd submitted = Random_Date(rng_, std::max(start + 1, reg.year - 1));
        // At least one month lies between submission, review and filing, so the order holds even
        // though later draws a new day.
        const Ymd review = later(submitted, rng_.Range(1, 6));
        const Ymd filed = later(review, rng_.Range(1, 3));
        baogao.Run(
            {reg.djh, Cut(mineName + "闭坑地质报告", 50),
             Cut(codes_.province_name + "地质矿产勘查开发局第" + Ordinals[std::size_t(rng_.Below(10))] + "地质大队",
                 50),
             Date_Text(submitted), rng_.Pick(codes_.reasons).name,
             Fmt("HJ%04d-%05d", submitted.y, rng_.Range(1, 99999)),
             Cut(codes_.province_name + "矿产资源储量评审中心", 50), Date_Text(review),
             Fmt("储评字[%d]%d号", review.y, rng_.Range(1, 400)),
             "报告编制符合规范要求，资源储量估算基本正确，予以通过。", Person(rng_) + "、" + Person(rng_),
             Cut(codes_.province_name + "自然资源厅", 50), Date_Text(filed),
             Fmt("备字[%d]%d号", filed.y, rng_.Range(1, 600)), Value(), Value(), Value()});

        // 坐标: the two grids.
        zuobiao.Run({reg.djh, double(rng_.Range(10, 9999)) / 1000, bottom, top, double(rng_.Range(5, 5000)) / 1000,
                     bottom + 50, top - 50, kqzb, jszb});
    }

    // Reserve and quality rows: one grid row per ore, rows of both tables
    // numbered row × 100 + position.
    void Write_Reserves(const std::string &djh, std::size_t mainMineral, Statement &zhiliang, Statement &zycl,
                        Gen_Summary &summary)
    {
        // The main mineral is always first. In a quarter of the cases a second one is drawn by
        // weight, and dropped if it is the same again, so slightly fewer than a quarter have two.
        std::vector<std::size_t> minerals{mainMineral};
        if (rng_.Chance(0.25)) {
            const std::size_t other = std::size_t(rng_.Weighted(codes_.mineral_weights));
            if (other != mainMineral)
                minerals.push_back(other);
        }
        // Counts ores over all minerals of the registration and is not reset between them, so the
        // display numbers stay unique within each table.
        int row = 0;
        for (std::size_t k = 0; k < minerals.size(); ++k) {
            const Mineral &m = codes_.minerals[minerals[k]];
            const Code_Item &combo = minerals.size() == 1 ? codes_.combos[0] : codes_.combos[k == 0 ? 1 : 2];
            // Takes the first one or two objects in the order of the table. A mineral with a
            // single object draws no number here.
            const int objects = int(m.objects.size()) > 1 ? rng_.Range(1, 2) : 1;
            for (int ob = 0; ob < objects; ++ob) {
                const Stat_Object &so = m.objects[std::size_t(ob)];
                const int ores = m.types.size() > 1 ? rng_.Weighted({60, 30, 10}) + 1 : 1;
                // Type and grade together name an ore. A pair drawn a second time is skipped
                // before row is raised, so the numbering has no gap and an object may end up with
                // fewer ores than drawn.
                std::set<std::pair<long long, long long>> used;
                for (int o = 0; o < ores; ++o) {
                    // Code 0 stands in where the mineral has no types or no grades in the tables.
                    const long long type = m.types.empty() ? 0 : rng_.Pick(m.types).first;
                    const long long grade = m.grades.empty() ? 0 : rng_.Pick(m.grades).first;
                    if (!used.insert({type, grade}).second)
                        continue;
                    ++row;
                    // Quality: one row per component (at most four).
                    const int components = std::min<int>(int(m.components.size()), rng_.Range(1, 4));
                    // A mineral without components still gets one quality row with Null in the
                    // component columns, so each ore appears in both tables.
                    for (int c = 0; c < std::max(components, 1); ++c) {
                        const bool has = c < int(m.components.size());
                        // 质量 takes type and grade as text, while 资源储量 gets the same codes as
                        // numbers. The third component of ore 2 has the display number 203.
                        zhiliang.Run({djh, m.code, so.object, std::to_string(type), std::to_string(grade),
                                      has ? Value(m.components[std::size_t(c)].first) : Value(),
                                      has ? Value(double(rng_.Range(1, 6000)) / 100) : Value(),
                                      has ? Value(m.components[std::size_t(c)].second) : Value(), 0,
                                      row * 100 + c + 1});
                        ++summary.quality_rows;
                    }
                    // Reserves: one to three lines of categories.
                    const int lines = rng_.Weighted({40, 40, 20}) + 1;
                    static const char *reserve[] = {"111", "121", "122"};
                    static const char *basic[] = {"111b", "121b", "122b", "2M11", "2M21", "2M22"};
                    static const char *resource[] = {"2S11", "2S21", "2S22", "331", "332", "333", "334"};
                    // The lines of an ore share its row: the second line of ore 2 is 202. With at
                    // most three lines and four components the position never reaches the
                    // hundreds.
                    for (int l = 0; l < lines; ++l) {
                        // Whole hundredths divided by 100, so amounts have two decimals: up to
                        // 5000 for metal and 20000 for ore. The metal range applies only if the
                        // object counts metal; the calls below test that as well and write Null
                        // otherwise.
                        auto amount = [&](bool metal) {
                            return metal && so.metal ? Value(double(rng_.Range(1, 500000)) / 100)
                                                     : Value(double(rng_.Range(1, 2000000)) / 100);
                        };
                        // The first two groups of columns are filled or left Null as a whole. The
                        // third group is always filled, so no line is without an amount.
                        const bool r1 = rng_.Chance(0.4), r2 = rng_.Chance(0.5);
                        zycl.Run({djh,
                                  m.code,
                                  so.object,
                                  type,
                                  grade,
                                  r1 ? Value(reserve[rng_.Below(3)]) : Value(),
                                  r1 && so.metal ? amount(true) : Value(),
                                  r1 ? amount(false) : Value(),
                                  r2 ? Value(basic[rng_.Below(6)]) : Value(),
                                  r2 && so.metal ? amount(true) : Value(),
                                  r2 ? amount(false) : Value(),
                                  resource[rng_.Below(7)],
                                  so.metal ? amount(true) : Value(),
                                  amount(false),
                                  int(combo.code),
                                  combo.name,
                                  Value(),
                                  row * 100 + l + 1,
                                  Value(),
                                  Value()});
                        ++summary.reserve_rows;
                    }
                }
            }
            // Now and then a mean-content row of the mineral.
            if (rng_.Chance(0.1) && !m.components.empty()) {
                // The mean row takes a row number of its own, so it cannot collide with a
                // component of the ore before it. It is marked by -1 in 均值标识 and by words in place
                // of the type and grade codes.
                ++row;
                zhiliang.Run({djh, m.code, m.objects.front().object, "全区", "平均", m.components.front().first,
                              double(rng_.Range(1, 6000)) / 100, m.components.front().second, -1, row * 100 + 1});
                ++summary.quality_rows;
            }
        }
    }

    // Registrations of the other kinds: their kind row, the common 登记 row
    // and a reserve row, with numbers that do not begin with "3".
    void Write_Other_Kinds(Statement &dengji, Statement &zycl, Gen_Summary &summary)
    {
        // The product is cut to a whole number; the minimum of 1 makes each kind occur in a small
        // database too.
        const int each = std::max(1, int(o_.count * o_.other_kinds_share));
        Statement chaming(db_, Insert_Sql("查明", {"登记号", "探矿权人", "矿区名称", "矿区编号", "行政区代码"}));
        Statement zhanyong(
            db_, Insert_Sql("占用", {"登记号", "采矿权人", "行政区代码", "通讯地址", "矿区名称", "矿山名称", "矿区编号",
                                     "所属矿山编号", "经济类型码", "经济类型", "县城名", "开采方式", "截止日期"}));
        Statement yafu(
            db_, Insert_Sql("压覆", {"登记号", "建设单位", "矿区编号", "所属矿山编号", "矿区名称", "行政区代码"}));
        // Serials for this method alone. The leading digit of the kind is part of the prefix, so
        // these numbers cannot meet those New_Number gave out.
        std::map<std::string, int> serials;
        auto number = [&](char kind, const Region &r, int year) {
            const std::string prefix = Fmt("%c%06lld%02d2", kind, r.code, year % 100);
            int &s = serials[prefix];
            // A full prefix gives an empty text and no other year is tried. The caller then skips
            // this registration, so a kind can end up with fewer than planned.
            if (s >= 999)
                return std::string();
            return prefix + Fmt("%03d", ++s);
        };
        for (int kind = 0; kind < 3; ++kind) {
            for (int i = 0; i < each; ++i) {
                const Region &r = rng_.Pick(codes_.counties);
                // The kind picks its leading digit: 0 is '1' for 查明, 1 is '2' for 占用 and 2 is '5'
                // for 压覆.
                const std::string djh = number("125"[kind], r, Random_Year());
                if (djh.empty())
                    continue;
                // Needs at least one planned area, which Plan ensures even when a single
                // registration is asked for. The rows thus name areas that the main registrations
                // use.
                const Mining_Area &a = rng_.Pick(areas_);
                const std::string holder = Cut(Short_Name(r.name) + rng_.Pick(Words) + "矿业有限公司", 50);
                if (kind == 0) {
                    chaming.Run({djh, holder, a.name, a.number, r.code});
                } else if (kind == 1) {
                    const Code_Item &economy = rng_.Pick(codes_.economy);
                    zhanyong.Run({djh, holder, r.code,
                                  Cut(codes_.province_name + Short_Name(r.name) + rng_.Pick(Roads), 50), a.name,
                                  Cut(Short_Name(r.name) + rng_.Pick(Words) + "矿", 50), a.number, rng_.Range(1, 20),
                                  economy.code, economy.name, Cut(r.name, 22), rng_.Pick(Methods),
                                  Date_Text(Random_Date(rng_, 2010 + rng_.Below(14)))});
                } else {
                    yafu.Run({djh, Cut(codes_.province_name + "交通建设投资有限公司", 50), a.number, rng_.Range(1, 20),
                              a.name, r.code});
                }
                // Five values and then Null for the twelve opinion columns, to fit the 17 columns
                // of the shared statement.
                dengji.Run({djh, Person(rng_), Person(rng_), Date_Text(Random_Date(rng_, 2015)), holder, Value(),
                            Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                            Value()});
                // The area's own mineral, so the reserve row agrees with the other registrations
                // of that area.
                const Mineral &m = codes_.minerals[a.mineral];
                // A single line in resource category 333 without a metal amount. Its display
                // number 101 follows the same rule as above: row 1 × 100 + 1.
                zycl.Run({djh,
                          m.code,
                          m.objects.front().object,
                          m.types.empty() ? 0 : m.types.front().first,
                          m.grades.empty() ? 0 : m.grades.front().first,
                          Value(),
                          Value(),
                          Value(),
                          Value(),
                          Value(),
                          Value(),
                          "333",
                          Value(),
                          double(rng_.Range(100, 900000)) / 100,
                          int(codes_.combos[0].code),
                          codes_.combos[0].name,
                          Value(),
                          101,
                          Value(),
                          Value()});
                ++summary.other_kinds;
            }
        }
    }

    const Gen_Options &o_;
    Db &db_;
    // The one stream behind plan and rows. Its state carries over from Plan to Write, so a change
    // in the plan changes the row contents as well.
    Rng rng_;
    Codes codes_;
    std::vector<Mining_Area> areas_;
    std::vector<Mine> mines_;
    std::vector<Registration> regs_;
    // The last serial given out for each prefix, that is the number without its final three
    // digits.
    std::map<std::string, int> serials_;
};

}  // namespace

// Returns true when the database is complete. On failure it returns false, puts the reason into
// error and removes the output file. Both summary and error may be null. A file already at
// output_path is replaced.
bool Generate_Database(const Gen_Options &options, Gen_Summary *summary, std::string *error)
{
    namespace fs = std::filesystem;
    Gen_Summary local;
    Gen_Summary &s = summary ? *summary : local;
    s = Gen_Summary{};
    try {
        if (options.count < 1)
            throw Sql_Failure("the number of registrations must be at least 1");
        std::error_code ec;
        fs::remove(options.output_path, ec);
        // A journal left by an earlier run would be taken by SQLite for an unfinished transaction
        // of the new file and rolled back into it.
        fs::remove(options.output_path + "-journal", ec);
        // copy_file without options refuses to overwrite, so an old output that could not be
        // removed shows up here as an error.
        if (!fs::copy_file(options.template_path, options.output_path, ec) || ec)
            throw Sql_Failure("cannot copy the template " + options.template_path + " to " + options.output_path + ": "
                              + ec.message());
        // A copy can take over the read-only mode of the template, and Db opens for writing.
        fs::permissions(options.output_path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        {
            // The block closes the connection before Registration_At opens the file anew, and on
            // an exception before the handler removes it.
            Db db(options.output_path);
            // Both settings trade crash protection for speed, which is acceptable for a file that
            // can be generated again. They stand before BEGIN because SQLite does not let
            // synchronous change inside a transaction.
            db.Exec("PRAGMA journal_mode = MEMORY");
            db.Exec("PRAGMA synchronous = OFF");
            // A negative size is in KiB, so this allows about 200 MB of cache.
            db.Exec("PRAGMA cache_size = -200000");
            // One transaction around all rows. Otherwise each INSERT would be a transaction of its
            // own, which is far slower.
            db.Exec("BEGIN");
            Generator gen(options, db);
            gen.Run(s);
            {
                // Has no WHERE and so sets the province in each row of the table. The inner block
                // finalizes the statement before the COMMIT.
                Statement p(db, "UPDATE 参数表 SET 省代码 = ?");
                p.Run({static_cast<long long>(options.province)});
            }
            db.Exec("COMMIT");
            db.Exec("PRAGMA journal_mode = DELETE");
        }
        // Registration_At counts the same registrations as s.registrations, those beginning with
        // "3", so the last index is one less than the count. For 1000 the offsets are 0, 500 and
        // 999; for a single registration all three are 0.
        s.first_djh = Registration_At(options.output_path, 0);
        s.middle_djh = Registration_At(options.output_path, s.registrations / 2);
        s.last_djh = Registration_At(options.output_path, s.registrations - 1);
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        std::error_code ec;
        fs::remove(options.output_path, ec);
        return false;
    }
}

// Builds the statistics database from nothing. KCL_KS gets a row for each mine and year of the
// registrations and KCL_SJKCS its single row, while KCL_ZYCL is created but stays empty. On
// failure the file is removed and false returned; error may be null.
bool Generate_Statistics_Database(const std::string &registrationPath, const std::string &statsPath, std::string *error)
{
    namespace fs = std::filesystem;
    try {
        std::error_code ec;
        fs::remove(statsPath, ec);
        // Db opens existing files only, so this short-lived connection creates the file first.
        sqlite3 *raw = nullptr;
        if (sqlite3_open_v2(statsPath.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // all the same; closing a null handle does nothing.
            sqlite3_close(raw);
            throw Sql_Failure("cannot create " + statsPath);
        }
        sqlite3_close(raw);
        Db db(statsPath);
        db.Exec("PRAGMA journal_mode = MEMORY");
        db.Exec("BEGIN");
        db.Exec("CREATE TABLE KCL_KS (KQBH TEXT(20), DJFLBH LONG, ND LONG, KSMC TEXT(50));"
                "CREATE INDEX KCL_KS_KQBH_DJFLBH_ND ON KCL_KS (KQBH, DJFLBH, ND);"
                "CREATE TABLE KCL_ZYCL (ND LONG, KQBH TEXT(20), DJFLBH LONG, KCDM LONG, TJDX INTEGER, KSLX LONG, "
                "KSPJ INTEGER, ZYCLLB LONG, ZYCLLX TEXT(10), JSL DOUBLE, KSL DOUBLE, KCZHM INTEGER, KCZH TEXT(50));"
                "CREATE INDEX KCL_ZYCL_KQBH_DJFLBH_ND ON KCL_ZYCL (KQBH, DJFLBH, ND);"
                "CREATE TABLE KCL_SJKCS (BBH TEXT(10));"
                "INSERT INTO KCL_SJKCS (BBH) VALUES ('1.44');");
        const std::string attach = "ATTACH DATABASE ? AS reg";
        {
            // The path is bound as a parameter, so a quote character in it does no harm to the
            // SQL.
            Statement a(db, attach);
            a.Run({registrationPath});
        }
        // Characters 8 and 9 of a registration number hold the year. "3130102082001" with mine
        // number 3 gives ND 2008 and DJFLBH 2003. DISTINCT joins repeated registrations of a mine
        // in the same year, and the WHERE drops the three kinds outside the trees: a Null area, an
        // empty area or a Null mine number.
        db.Exec("INSERT INTO KCL_KS (KQBH, DJFLBH, ND, KSMC) "
                "SELECT DISTINCT 矿区编号, 所属矿山编号 + 2000, 2000 + CAST(substr(登记号, 8, 2) AS INTEGER), 矿山名称 "
                "FROM reg.停办 WHERE 矿区编号 IS NOT NULL AND 矿区编号 <> '' AND 所属矿山编号 IS NOT NULL");
        // The commit has to come before DETACH, which fails while the attached database takes part
        // in an open transaction.
        db.Exec("COMMIT");
        db.Exec("DETACH DATABASE reg");
        db.Exec("PRAGMA journal_mode = DELETE");
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        std::error_code ec;
        fs::remove(statsPath, ec);
        return false;
    }
}

// Finds a registration number by its place in sorted order, counted from 0. Numbers of the other
// kinds are passed over by their first character. An index past the end and a database that cannot
// be read both give an empty text, so the caller cannot tell them apart.
std::string Registration_At(const std::string &path, int index)
{
    try {
        Db db(path);
        // The offset goes into the text because Each takes no parameters. A negative index is
        // raised to 0 and so means the first registration.
        Statement s(db, "SELECT 登记号 FROM 停办 WHERE substr(登记号, 1, 1) = '3' ORDER BY 登记号 LIMIT 1 OFFSET "
                            + std::to_string(std::max(index, 0)));
        std::string djh;
        s.Each([&](sqlite3_stmt *st) { djh = Col_Text(st, 0); });
        return djh;
    } catch (const std::exception &) {
        return {};
    }
}
