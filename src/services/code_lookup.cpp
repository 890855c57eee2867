/*
 * Turns codes of minerals, ore types, ore grades and statistical objects into display texts and
 * flags. The Get_ functions query at each call, while the Cached_ ones go through one static
 * cache; grades and objects are cached as stored and formatted by the same helpers, so both ways
 * give the same text. The cache and FrmEdit_Open are shared without a lock. The forms without a
 * connection forward to DB_Conn, which must be set first.
 */
#include "services/code_lookup.h"

#include <map>
#include <optional>
#include <utility>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "services/field_conversion.h"
#include "services/globals.h"

qint16 FrmEdit_Open = 0;

void Reset_Code_Lookup_Globals() { FrmEdit_Open = 0; }

namespace {

// The statements are fixed texts, so the connection's statement cache keeps
// them prepared; these lookups run once per row of the reserves tables.
const QString Kc_Name_Sql = QStringLiteral("SELECT 矿产名称 FROM cb06 WHERE 矿产代码=? LIMIT 1");
const QString Kslx_Name_Sql = QStringLiteral("SELECT 矿石类型名称 FROM cb02 WHERE 矿产代码=? AND 矿石类型=? LIMIT 1");
const QString Kspj_Name_Sql = QStringLiteral("SELECT 矿石品级名称 FROM cb03 WHERE 矿产代码=? AND 矿石品级=? LIMIT 1");
const QString Code_Name_Sql = QStringLiteral("SELECT 名称 FROM cb01 WHERE 代码=? LIMIT 1");
const QString Unit_Sql = QStringLiteral("SELECT 金属量单位, 矿石量单位 FROM cb06 WHERE 矿产代码=? LIMIT 1");
const QString Object_Sql = QStringLiteral("SELECT 计算对象名称, 金属量单位, 矿石量单位, 计算单位标识 FROM cb06 "
                                          "WHERE 矿产代码=? AND 统计对象=? LIMIT 1");
const QString Object_Count_Sql = QStringLiteral("SELECT count(*) FROM cb06 WHERE 矿产代码=?");

const QString Two_Blanks = QStringLiteral("  ");
const QString Lf = QStringLiteral("\n");
const QString Rule = QStringLiteral("──");

// Text of a field of the first row; the empty text when there is no row.
QString First_Text(const Recordset &rs, int index) { return rs.Eof() ? QString() : Get_Field_Str(rs.Field(index)); }

QString Single_Name(Connection &conn, const QString &sql, const QVariantList &params)
{
    // The temporary recordset lives until the end of this statement, so First_Text may read it by
    // reference.
    return First_Text(conn.Query(sql, params), 0);
}

// The statistical object's row: name, metal unit, ore unit and flag texts.
struct Object_Row {
    // Tells a missing row from a row with empty texts. Jsdw_Flag_Of depends on it: no row gives 1,
    // but a row with flag 0 gives 0.
    bool Found = false;
    QString Name, Metal, Ore, Flag;
};

Object_Row Read_Object(Connection &conn, qint32 mineralCode, qint16 statObject)
{
    const Recordset rs = conn.Query(Object_Sql, {mineralCode, int(statObject)});
    Object_Row row;
    if (rs.Eof())
        return row;
    row.Found = true;
    // Fields are read by position, so the indexes 0 to 3 must follow the column order of
    // Object_Sql.
    row.Name = Get_Field_Str(rs.Field(0));
    row.Metal = Get_Field_Str(rs.Field(1));
    row.Ore = Get_Field_Str(rs.Field(2));
    row.Flag = Get_Field_Str(rs.Field(3));
    return row;
}

// The stored name of the mineral's ore grade; none when cb03 has no row.
std::optional<QString> Read_Kspj(Connection &conn, qint32 mineralCode, qint32 oreGrade)
{
    const Recordset rs = conn.Query(Kspj_Name_Sql, {mineralCode, oreGrade});
    // No row and an empty stored name are kept apart, because Kspj_Name_Of can add a mark to the
    // second but not to the first.
    if (rs.Eof())
        return std::nullopt;
    return Get_Field_Str(rs.Field(0));
}

// The grade's name as shown: coal's carries its brand mark while the mineral
// rows dialog is open.
QString Kspj_Name_Of(const std::optional<QString> &stored, qint32 mineralCode, qint32 oreGrade)
{
    // Leaves before the mark is added, so a coal grade that is not in cb03 shows nothing rather
    // than a bare mark.
    if (!stored)
        return QString();
    // The mark goes onto a copy, since `stored` may be an entry of the cache. It is chosen by
    // grade alone: with the dialog open, a coal grade stored as "X" becomes "X(86牌号)" for code 14
    // and "X(58牌号)" for code 13.
    QString name = *stored;
    if (FrmEdit_Open == -1 && mineralCode == Coal_Mineral_Code)
        name += oreGrade >= 14 ? QStringLiteral("(86牌号)") : QStringLiteral("(58牌号)");
    return name;
}

// Declared here because the public functions below call them before their definitions. The later
// unnamed namespace blocks are the same namespace within this source file, so these declarations
// and those definitions match.
QString Jsdx_Unit_Text_Of(const Object_Row &row);
qint16 Jsdw_Flag_Of(const Object_Row &row);

// The one unit shown when the two are not both given: metal, else ore.
QString One_Unit(const Object_Row &row) { return row.Metal.isEmpty() ? row.Ore : row.Metal; }

}  // namespace

QString Get_Kc_Name(Connection &conn, qint32 mineralCode) { return Single_Name(conn, Kc_Name_Sql, {mineralCode}); }

QString Get_Kslx_Name(Connection &conn, qint32 mineralCode, qint32 oreType)
{
    return Single_Name(conn, Kslx_Name_Sql, {mineralCode, oreType});
}

QString Get_Kspj_Name(Connection &conn, qint32 mineralCode, qint32 oreGrade)
{
    return Kspj_Name_Of(Read_Kspj(conn, mineralCode, oreGrade), mineralCode, oreGrade);
}

QString Get_Code_Name(Connection &conn, qint32 code) { return Single_Name(conn, Code_Name_Sql, {code}); }

QString Get_Unit_Text(Connection &conn, qint32 mineralCode)
{
    const Recordset rs = conn.Query(Unit_Sql, {mineralCode});
    if (rs.Eof())
        return QString();
    const QString metal = Get_Field_Str(rs.Field(0));
    const QString ore = Get_Field_Str(rs.Field(1));
    if (!metal.isEmpty() && !ore.isEmpty())
        return metal + QLatin1Char('/') + ore;
    return metal.isEmpty() ? ore : metal;
}

QString Get_Jsdx_Unit(Connection &conn, qint32 mineralCode, qint16 statObject)
{
    const Object_Row row = Read_Object(conn, mineralCode, statObject);
    if (!row.Found)
        return QString();
    // With name "A", metal "t" and ore "kt" the result is "A", a line feed and "t/kt"; without the
    // ore unit it is "A  t". When neither unit is given, the two blanks are left at the end of the
    // name and the trim removes them.
    QString text;
    if (!row.Metal.isEmpty() && !row.Ore.isEmpty())
        text = row.Name + Lf + row.Metal + QLatin1Char('/') + row.Ore;
    else
        text = row.Name + Two_Blanks + One_Unit(row);
    return VB_Trim(text);
}

QString Get_Jsdx_Unit_Text(Connection &conn, qint32 mineralCode, qint16 statObject)
{
    return Jsdx_Unit_Text_Of(Read_Object(conn, mineralCode, statObject));
}

qint16 Jsdw_Flag(Connection &conn, qint32 mineralCode, qint16 statObject)
{
    return Jsdw_Flag_Of(Read_Object(conn, mineralCode, statObject));
}

namespace {

QString Jsdx_Unit_Text_Of(const Object_Row &row)
{
    if (!row.Found)
        return QString();
    // The flag is tested before the units: flag 0 shows the ore unit even when a metal unit is
    // stored. For name "A", metal "t" and ore "kt", flag 0 gives "A  kt", while flag 1 gives the
    // four lines "A", "t", "──" and "kt".
    QString text;
    if (Val(row.Flag) == 0)
        text = row.Name + Two_Blanks + row.Ore;
    else if (!row.Metal.isEmpty() && !row.Ore.isEmpty())
        text = (row.Name.isEmpty() ? QString() : row.Name + Lf) + row.Metal + Lf + Rule + Lf + row.Ore;
    else
        text = row.Name + Two_Blanks + One_Unit(row);
    return VB_Trim(text);
}

qint16 Jsdw_Flag_Of(const Object_Row &row)
{
    // A missing row counts as metal shown, although Jsdx_Unit_Text_Of gives the empty text for the
    // same row.
    if (!row.Found)
        return 1;
    return Val(row.Flag) != 0 ? 1 : 0;
}

// The texts the reserves table looks up for every registration shown, kept
// for one opening of one database until that connection writes a row (the
// program edits no code table; a write may be a test's or a repair's).
struct Code_Cache {
    // The serial and change count the entries were read under. Entries are used only while both
    // still equal the connection's own values.
    quint64 Serial = 0;
    long long Changes = -1;
    // Keyed by mineral code and ore type; Kc has no second code and uses 0 there.
    std::map<std::pair<qint32, qint32>, QString> Kc, Kslx;
    // The optional also remembers that a grade has no row, so that answer is not queried again.
    std::map<std::pair<qint32, qint32>, std::optional<QString>> Kspj;
    std::map<std::pair<qint32, qint32>, Object_Row> Objects;
};

// Returns the one cache, emptied first if it does not fit this connection. Emptying destroys the
// entries, so a reference into it must not be kept over another call; the functions here copy or
// format the entry at once.
Code_Cache &Cache_For(Connection &conn)
{
    static Code_Cache cache;
    const quint64 serial = conn.Serial();
    const long long changes = conn.Total_Changes();
    // Either difference drops everything: entries read at change count 10 are gone once the
    // connection reports 11. Serial 0 is never accepted as a match, so such a connection starts
    // empty at each call. Using two connections in turn also empties the cache at each switch.
    if (serial == 0 || cache.Serial != serial || cache.Changes != changes) {
        cache = Code_Cache();
        cache.Serial = serial;
        cache.Changes = changes;
    }
    return cache;
}

// Finds the entry for the two codes, or calls `read` and stores what it returns, empty results
// included. When `read` throws, nothing has been stored yet and the next call tries again. Entries
// of a std::map do not move, so the reference outlives later insertions, until the map itself is
// replaced.
template <class Map, class Read>
const typename Map::mapped_type &Cached(Map &map, qint32 a, qint32 b, Read read)
{
    const auto key = std::make_pair(a, b);
    auto it = map.find(key);
    if (it == map.end())
        it = map.emplace(key, read()).first;
    return it->second;
}

}  // namespace

QString Cached_Kc_Name(Connection &conn, qint32 mineralCode)
{
    // The reader is the uncached lookup on purpose: one that went through Cache_For could replace
    // the map while it is being filled.
    return Cached(Cache_For(conn).Kc, mineralCode, 0, [&] { return Get_Kc_Name(conn, mineralCode); });
}

QString Cached_Kslx_Name(Connection &conn, qint32 mineralCode, qint32 oreType)
{
    return Cached(Cache_For(conn).Kslx, mineralCode, oreType,
                  [&] { return Get_Kslx_Name(conn, mineralCode, oreType); });
}

QString Cached_Kspj_Name(Connection &conn, qint32 mineralCode, qint32 oreGrade)
{
    // The raw name is kept: the coal brand mark depends on FrmEdit_Open.
    return Kspj_Name_Of(
        Cached(Cache_For(conn).Kspj, mineralCode, oreGrade, [&] { return Read_Kspj(conn, mineralCode, oreGrade); }),
        mineralCode, oreGrade);
}

namespace {
// The unit text and the flag share this entry, so asking for both for one object costs a single
// query.
const Object_Row &Cached_Object(Connection &conn, qint32 mineralCode, qint16 statObject)
{
    return Cached(Cache_For(conn).Objects, mineralCode, statObject,
                  [&] { return Read_Object(conn, mineralCode, statObject); });
}
}  // namespace

QString Cached_Jsdx_Unit_Text(Connection &conn, qint32 mineralCode, qint16 statObject)
{
    return Jsdx_Unit_Text_Of(Cached_Object(conn, mineralCode, statObject));
}

qint16 Cached_Jsdw_Flag(Connection &conn, qint32 mineralCode, qint16 statObject)
{
    return Jsdw_Flag_Of(Cached_Object(conn, mineralCode, statObject));
}

qint16 Has_Many_Tjdx(Connection &conn, qint32 mineralCode)
{
    // count(*) gives a row even for an unknown mineral, so 0 and 1 both end as 0, and 2 or more as
    // -1.
    const QVariant count = conn.Scalar(Object_Count_Sql, {mineralCode});
    return count.toLongLong() > 1 ? -1 : 0;
}

qint16 Field_Exists(const QString &fieldName, const Recordset &rs)
{
    // Looks at the column list and not at the current row, so it also answers for a result without
    // rows.
    for (const Column_Info &column : rs.Columns()) {
        if (column.Name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return -1;
    }
    return 0;
}

// On the shared registration database.

QString Get_Kc_Name(qint32 mineralCode) { return Get_Kc_Name(*DB_Conn, mineralCode); }

QString Get_Kslx_Name(qint32 mineralCode, qint32 oreType) { return Get_Kslx_Name(*DB_Conn, mineralCode, oreType); }

QString Get_Kspj_Name(qint32 mineralCode, qint32 oreGrade) { return Get_Kspj_Name(*DB_Conn, mineralCode, oreGrade); }

QString Get_Code_Name(qint32 code) { return Get_Code_Name(*DB_Conn, code); }

QString Get_Unit_Text(qint32 mineralCode) { return Get_Unit_Text(*DB_Conn, mineralCode); }

QString Get_Jsdx_Unit(qint32 mineralCode, qint16 statObject)
{
    return Get_Jsdx_Unit(*DB_Conn, mineralCode, statObject);
}

QString Get_Jsdx_Unit_Text(qint32 mineralCode, qint16 statObject)
{
    return Get_Jsdx_Unit_Text(*DB_Conn, mineralCode, statObject);
}

qint16 Jsdw_Flag(qint32 mineralCode, qint16 statObject) { return Jsdw_Flag(*DB_Conn, mineralCode, statObject); }

qint16 Has_Many_Tjdx(qint32 mineralCode) { return Has_Many_Tjdx(*DB_Conn, mineralCode); }
