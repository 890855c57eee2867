/*
 * Finds, reads, saves, renumbers and deletes the stored 质量 and 资源储量 rows behind one row of the
 * mineral rows dialog. A Row_Key is first turned into an Sql_Condition: for 质量 by decoding the
 * registration's rows and listing the matching rowids, for 资源储量 by comparing the code columns in
 * SQL. The read functions return lines together with Shown_Row snapshots; the save functions need
 * those snapshots back, because Write_Line decides from them whether to insert, update or leave a
 * row alone. The hand-over globals are shared state between dialogs, but the database functions
 * take their key and order base as arguments and do not look at them.
 */
#include "reserves/reserve_rows.h"

#include <QRegularExpression>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "services/code_lookup.h"
#include "services/field_conversion.h"

qint32 Row_Mineral_Code = 0;
qint16 Row_Stat_Object = 0;
qint32 Row_Ore_Type = 0;
qint16 Row_Ore_Grade = 0;
QString Row_Mean_Type;
QString Row_Mean_Grade;
QString Row_Combo_Name;
qint16 Row_Combo_Code = 0;
qint32 Row_Order_Base = 0;
QString Kszl_Result;
QString Zycl_Result;

void Reset_Reserves_Globals()
{
    Row_Mineral_Code = 0;
    Row_Stat_Object = 0;
    Row_Ore_Type = 0;
    Row_Ore_Grade = 0;
    Row_Mean_Type.clear();
    Row_Mean_Grade.clear();
    Row_Combo_Name.clear();
    Row_Combo_Code = 0;
    Row_Order_Base = 0;
    Kszl_Result.clear();
    Zycl_Result.clear();
}

// Returns a copy, so changing the globals afterwards, as happens row by row while renumbering,
// does not alter a key already taken.
Row_Key Handed_Over_Key()
{
    return Row_Key{Row_Mineral_Code, Row_Stat_Object, Row_Ore_Type, Row_Ore_Grade, Row_Mean_Type, Row_Mean_Grade};
}

// Sets only the six key values. The combination, the order base and both answers keep what they
// held and must be set separately.
void Hand_Over_Key(const Row_Key &key)
{
    Row_Mineral_Code = key.Mineral;
    Row_Stat_Object = key.Stat;
    Row_Ore_Type = key.Type;
    Row_Ore_Grade = key.Grade;
    Row_Mean_Type = key.Mean_Type;
    Row_Mean_Grade = key.Mean_Grade;
}

namespace {

const QString Quality_Table = QStringLiteral("质量");
const QString Reserve_Table = QStringLiteral("资源储量");

// Booleans are stored as -1 and 0.
constexpr int Stored_True = -1;
constexpr int Stored_False = 0;

QString Digits(qint64 code) { return QString::number(code); }

QString Where(const Sql_Condition &c) { return QStringLiteral(" WHERE ") + c.Sql; }

// The leading number of a stored field's text, as a whole number.
qint32 Code_Of(const QString &text)
{
    const double v = Val(text);
    // The test is written as a negation so that a NaN fails it too. Converting a double outside
    // the range of qint32 is undefined in C++, so such a number becomes 0: "022102" gives 22102,
    // "3000000000" gives 0.
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    return qint32(v);
}

// A Null flag counts as no, and a value other than -1 still counts as yes as long as its whole
// number is not 0.
bool Is_True(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }

// The key of a stored 质量 row as the mineral rows dialog reads it: the
// codes as the leading numbers of their texts, the descriptions of a mean
// row as they stand.
struct Quality_Row_Key {
    Row_Key Key;
    bool Mean = false;
};
// Fills only the half of the key that fits the row's kind: descriptions for a mean row, codes for
// a typed one. The other half keeps its defaults, so a key built here can be used for lookups
// without clearing anything.
Quality_Row_Key Key_Of_Quality_Row(const Recordset &rs)
{
    Quality_Row_Key k;
    k.Key.Mineral = Code_Of(Get_Field_Str(rs.Field(QStringLiteral("矿产代码"))));
    k.Key.Stat = qint16(Code_Of(Get_Field_Str(rs.Field(QStringLiteral("统计对象")))));
    k.Mean = Is_True(rs.Value(QStringLiteral("均值标识")));
    const QString type = Get_Field_Str(rs.Field(QStringLiteral("矿石类型")));
    const QString grade = Get_Field_Str(rs.Field(QStringLiteral("矿石品级")));
    if (k.Mean) {
        k.Key.Mean_Type = type;
        k.Key.Mean_Grade = grade;
    } else {
        k.Key.Type = Code_Of(type);
        k.Key.Grade = qint16(Code_Of(grade));
    }
    return k;
}

// Compares only the fields that count for the kind, unlike Row_Key's operator==, which compares
// all six. A typed lookup therefore still matches when the caller's key carries leftover
// descriptions, and a mean lookup ignores its type and grade codes.
bool Same_Quality_Key(const Quality_Row_Key &stored, const Row_Key &key, bool mean)
{
    if (stored.Mean != mean || stored.Key.Mineral != key.Mineral || stored.Key.Stat != key.Stat)
        return false;
    if (mean)
        return stored.Key.Mean_Type == key.Mean_Type && stored.Key.Mean_Grade == key.Mean_Grade;
    return stored.Key.Type == key.Type && stored.Key.Grade == key.Grade;
}

// The columns the key of a 质量 row is read from, with its rowid.
const QString Quality_Key_Columns = QStringLiteral("rowid, 矿产代码, 统计对象, 矿石类型, 矿石品级, 均值标识");

Sql_Condition Rowid_Condition(const std::vector<qint64> &rowids)
{
    // An empty list must still give a valid condition. "0" is false for every row, so a DELETE or
    // UPDATE built on it changes nothing, whereas an empty text after WHERE would be a syntax
    // error.
    if (rowids.empty())
        return {QStringLiteral("0"), {}};
    Sql_Condition c{QStringLiteral("rowid IN ("), {}};
    for (size_t i = 0; i < rowids.size(); ++i) {
        // One placeholder for each rowid, in the order of Params: three rowids give "rowid IN (?,
        // ?, ?)".
        c.Sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
        c.Params << rowids[i];
    }
    c.Sql += QLatin1Char(')');
    return c;
}

// ---------------------------------------------------------------------------
// Writing a line of a sub-dialog into the row it was shown from

// One box of a line as it is saved: its column, the value its text makes
// and the text.
struct Box_Write {
    QString Column;
    QVariant Value;
    QString Text;
};

void Delete_Row(Connection &conn, const QString &table, qint64 rowid)
{
    conn.Execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Sql_Name(table)), {rowid});
}

// Writes a line into the row it was shown from: the boxes the user changed,
// `keptFields` and the line's 显示序号 when the row holds another; a box
// left untouched is not written. A line shown without a row adds one with
// all its boxes and `addedFields`. Returns the row as the line shows it now.
Shown_Row Write_Line(Connection &conn, const QString &table, const Shown_Row &row, const std::vector<Box_Write> &boxes,
                     const QList<QPair<QString, QVariant>> &addedFields,
                     const QList<QPair<QString, QVariant>> &keptFields, int order)
{
    // Rowid 0 is the mark of a line without a stored row, so this one test chooses between the
    // insert and the update path.
    const bool added = row.Rowid == 0;
    // Starting from the old snapshot lets untouched boxes keep their stored value and shown text
    // in the result; only written boxes are replaced below.
    Shown_Row now = added ? Empty_Shown_Row(int(boxes.size())) : row;
    QList<QPair<QString, QVariant>> fields = added ? addedFields : keptFields;
    for (size_t b = 0; b < boxes.size(); ++b) {
        // Skipping applies to existing rows only. An added row writes its empty boxes as well,
        // although they equal the empty snapshot.
        if (!added && row.Untouched(int(b), boxes[b].Text))
            continue;
        fields.append({boxes[b].Column, boxes[b].Value});
        now.Boxes[b] = Shown_Column{boxes[b].Value, {boxes[b].Text}};
    }
    const QVariant number(order);
    // A stored Null or a different number makes the position count as changed, so a row can be
    // updated for its 显示序号 alone while its boxes stay as they are.
    if (added || row.Order != number)
        fields.append({QStringLiteral("显示序号"), number});
    now.Order = number;
    if (added) {
        Record_Writer w(conn, table, {});
        for (const auto &f : fields)
            w.Set(f.first, f.second);
        w.Update();
        // Must be read directly after the insert, before another one on this connection replaces
        // it. With the new rowid in the snapshot, the next save updates this row instead of adding
        // it again.
        now.Rowid = conn.Last_Insert_Id();
        return now;
    }
    // No box, kept field or position differs, so no statement is sent at all.
    if (fields.isEmpty())
        return now;
    // The column list supplies the type against which each value is checked. An unknown column
    // raises the error while the statement is still being built, before anything of this row is
    // written.
    const QList<Column_Info> columns = conn.Columns(table);
    QString sets;
    QVariantList params;
    for (const auto &f : fields) {
        const Column_Info *column = nullptr;
        for (const Column_Info &c : columns)
            if (c.Name == f.first)
                column = &c;
        if (!column)
            throw Db_Error(Db_Err_No_Field, QStringLiteral("表“%1”中没有字段“%2”").arg(table, f.first), 0, f.first);
        // The SET parts and the parameters grow in step, and the rowid is bound last because its
        // placeholder stands in the WHERE part.
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + Sql_Name(column->Name) + QStringLiteral(" = ?");
        params << Checked_Column_Value(*column, f.second);
    }
    params << row.Rowid;
    conn.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(Sql_Name(table), sets), params);
    return now;
}

// The current row of a recordset (read with its rowid) as a line shows it:
// `texts` gives the text each box of the current row shows.
Shown_Row Shown_From(const Recordset &rs, const QStringList &columns, const QStringList &texts)
{
    Shown_Row row;
    row.Rowid = rs.Value(QStringLiteral("rowid")).toLongLong();
    row.Order = rs.Value(QStringLiteral("显示序号"));
    // Boxes are matched by position, so `texts` must hold at least as many entries as `columns`,
    // in the same order.
    for (int k = 0; k < columns.size(); ++k)
        row.Boxes.push_back(Shown_Column{rs.Value(columns[k]), {texts[k]}});
    return row;
}

// Sets no component columns. The row exists only so that the key has something in 质量 from which
// Load_Mineral_Rows can build a grid row.
void Add_Key_Row(Connection &conn, const QString &djh, const Row_Key &key, int base)
{
    Record_Writer w(conn, Quality_Table, {});
    w.Set(QStringLiteral("登记号"), djh);
    w.Set(QStringLiteral("矿产代码"), key.Mineral);
    w.Set(QStringLiteral("统计对象"), key.Stat);
    // 质量 takes the ore type and grade as text, since a mean row keeps descriptions in the same
    // columns; code 0 is written as "0".
    w.Set(QStringLiteral("矿石类型"), Digits(key.Type));
    w.Set(QStringLiteral("矿石品级"), Digits(key.Grade));
    w.Set(QStringLiteral("均值标识"), Stored_False);
    w.Set(QStringLiteral("显示序号"), base + 1);
    w.Update();
}

// Any row of the key that is not a mean row counts, the key row included. The scalar is Null only
// when the query finds no row, since it selects the constant 1.
bool Has_Typed_Quality_Row(Connection &conn, const QString &djh, const Row_Key &key)
{
    const Sql_Condition c = Quality_Key_Condition(conn, djh, key, false);
    return !conn.Scalar(QStringLiteral("SELECT 1 FROM 质量") + Where(c) + QStringLiteral(" LIMIT 1"), c.Params)
                .isNull();
}

// Component rows gone but reserves left: the key row keeps the key in the
// mineral rows dialog, the summary and the printout.
void Keep_Key_Row_For_Reserves(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int base)
{
    // A reserve row is found by type and grade codes, which a mean run does not have, so there is
    // no key row to keep for it.
    if (mean)
        return;
    if (Has_Reserve_Rows(conn, djh, key))
        Ensure_Key_Row(conn, djh, key, base);
}

}  // namespace

// Compares decoded keys in memory because a text comparison in SQL would treat "022102" and
// "22102" as different codes. The result is a snapshot of rowids: rows added later are not
// covered, while rows whose key columns change afterwards still are.
Sql_Condition Quality_Key_Condition(Connection &conn, const QString &djh, const Row_Key &key, bool mean)
{
    std::vector<qint64> rowids;
    Recordset rs = conn.Query(QStringLiteral("SELECT %1 FROM 质量 WHERE 登记号 = ?").arg(Quality_Key_Columns), {djh});
    for (; !rs.Eof(); rs.Move_Next())
        if (Same_Quality_Key(Key_Of_Quality_Row(rs), key, mean))
            rowids.push_back(rs.Value(QStringLiteral("rowid")).toLongLong());
    return Rowid_Condition(rowids);
}

// Reads Mineral and Stat from the key and overwrites only its two descriptions. When no mean row
// matches, the key is left exactly as it came in.
bool First_Mean_Run(Connection &conn, const QString &djh, Row_Key &key)
{
    Recordset rs = conn.Query(
        QStringLiteral("SELECT %1 FROM 质量 WHERE 登记号 = ? ORDER BY 显示序号, rowid").arg(Quality_Key_Columns),
        {djh});
    for (; !rs.Eof(); rs.Move_Next()) {
        const Quality_Row_Key stored = Key_Of_Quality_Row(rs);
        if (stored.Mean && stored.Key.Mineral == key.Mineral && stored.Key.Stat == key.Stat) {
            key.Mean_Type = stored.Key.Mean_Type;
            key.Mean_Grade = stored.Key.Mean_Grade;
            return true;
        }
    }
    return false;
}

// Leaves the mean descriptions out. Rows that carry a 扣矿区编号 never match, so reads, saves and
// deletes built on this condition pass them by.
Sql_Condition Reserve_Key_Condition(const QString &djh, const Row_Key &key)
{
    return {QStringLiteral("登记号 = ? AND 矿产代码 = ? AND 统计对象 = ? AND 矿石类型 = ? AND 矿石品级 = ? "
                           "AND 扣矿区编号 IS NULL"),
            {djh, key.Mineral, int(key.Stat), key.Type, int(key.Grade)}};
}

// ---------------------------------------------------------------------------

void Get_Kczh(Connection &conn, const QString &djh, qint32 mineral, QString &comboCode, QString &comboName)
{
    // Cleared before the query so that a mineral without reserve rows does not leave the caller
    // with the names of the previous one.
    comboCode.clear();
    comboName.clear();
    Recordset rs =
        conn.Query(QStringLiteral("SELECT 矿产组合码, 矿产组合 FROM 资源储量 WHERE 登记号 = ? AND 矿产代码 = ? "
                                  "LIMIT 1"),
                   {djh, mineral});
    if (rs.Eof())
        return;
    comboCode = Get_Field_Str(rs.Field(QStringLiteral("矿产组合码")));
    comboName = Get_Field_Str(rs.Field(QStringLiteral("矿产组合")));
}

bool Has_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key)
{
    const Sql_Condition c = Reserve_Key_Condition(djh, key);
    return !conn.Scalar(QStringLiteral("SELECT 1 FROM 资源储量") + Where(c) + QStringLiteral(" LIMIT 1"), c.Params)
                .isNull();
}

QString Has_Zycl(Connection &conn, const QString &djh, const Row_Key &key)
{
    return Has_Reserve_Rows(conn, djh, key) ? Has_Data_Text() : QString();
}

// Makes one pass in display order and compares each row with the one before it. Only neighbours
// are compared, so the same key coming back after a different one starts a second grid row.
std::vector<Mineral_Row> Load_Mineral_Rows(Connection &conn, const QString &djh)
{
    std::vector<Mineral_Row> rows;
    Recordset rs = conn.Query(QStringLiteral("SELECT 登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 均值标识, 组分名 "
                                             "FROM 质量 WHERE 登记号 = ? ORDER BY 显示序号, rowid"),
                              {djh});
    QString prevMineral, prevType, prevGrade;
    double prevMineralValue = 0, prevStat = 0;
    QVariant prevMean = Stored_False;
    for (; !rs.Eof(); rs.Move_Next()) {
        const QString mineral = Get_Field_Str(rs.Field(QStringLiteral("矿产代码")));
        const QString stat = Get_Field_Str(rs.Field(QStringLiteral("统计对象")));
        const QString type = Get_Field_Str(rs.Field(QStringLiteral("矿石类型")));
        const QString grade = Get_Field_Str(rs.Field(QStringLiteral("矿石品级")));
        const QVariant mean = rs.Value(QStringLiteral("均值标识"));
        // A Null flag on either side counts as no difference.
        const bool meanDiffers = !mean.isNull() && !prevMean.isNull() && Is_True(mean) != Is_True(prevMean);
        // 矿产代码, 矿石类型 and 矿石品级 are compared as texts, 统计对象 only by its number. Neighbours with 统计对象
        // "1" and "01" stay in one run, while ore types "1" and "01" start two, though both decode
        // to code 1.
        const bool starts = mineral != prevMineral || Val(mineral) != prevMineralValue || Val(stat) != prevStat
                            || type != prevType || grade != prevGrade || meanDiffers;
        if (starts) {
            // Code names through the shared cache, which a write of the
            // connection drops.
            Mineral_Row row;
            // Decoded by the same function that Quality_Key_Condition uses, so the codes put into
            // the grid row later find the stored rows it was built from.
            const Quality_Row_Key stored = Key_Of_Quality_Row(rs);
            const qint32 code = stored.Key.Mineral;
            const qint16 object = stored.Key.Stat;
            row.Text[1] = Cached_Kc_Name(conn, code);
            row.Text[3] = Get_Jsdx_Unit(conn, code, object);
            row.Code[1] = code;
            row.Code[3] = object;
            const bool isMean = stored.Mean;
            if (!isMean) {
                row.Code[4] = stored.Key.Type;
                row.Code[5] = stored.Key.Grade;
                row.Text[4] = Cached_Kslx_Name(conn, code, row.Code[4]);
                row.Text[5] = Cached_Kspj_Name(conn, code, row.Code[5]);
            } else {
                row.Mean_Type = stored.Key.Mean_Type;
                row.Mean_Grade = stored.Key.Mean_Grade;
            }
            QString comboCode, comboName;
            Get_Kczh(conn, djh, code, comboCode, comboName);
            row.Text[2] = comboName;
            row.Code[2] = qint16(Code_Of(comboCode));
            if (isMean) {
                row.Text[6] = Mean_Content_Text();
            } else {
                // Judged on the first row of the run, the one in hand. A key row has no 组分名, so a
                // key that holds only reserves shows nothing in this column.
                if (!Get_Field_Str(rs.Field(QStringLiteral("组分名"))).isEmpty())
                    row.Text[6] = Has_Data_Text();
                // The key is rebuilt from the decoded codes, which makes the answer agree with
                // what Read_Reserve_Rows will find when the reserves dialog opens.
                row.Text[7] = Has_Zycl(conn, djh, Row_Key{code, object, row.Code[4], qint16(row.Code[5])});
            }
            rows.push_back(row);
        }
        // Updated for every row, not just for those that start a run, because the next comparison
        // is with the direct neighbour.
        prevMineral = mineral;
        prevMineralValue = Val(mineral);
        prevStat = Val(stat);
        prevType = type;
        prevGrade = grade;
        prevMean = mean;
    }
    return rows;
}

QStringList Code_List_Items(Connection &conn, qint16 tableNo, const QString &codeTable)
{
    // Table names come from the program's own constants; anything else is refused.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    // An identifier cannot be bound as a parameter, so the name is pasted into the statement
    // below. This check therefore has to stay ahead of the query.
    if (!name.match(codeTable).hasMatch())
        throw Db_Error(Db_Err_No_Table, QStringLiteral("无效的代码表名：%1").arg(codeTable));
    QStringList items;
    if (tableNo != 16)
        items << QString();
    Recordset rs = conn.Query(QStringLiteral("SELECT 表内码, 名称 FROM \"%1\" WHERE 表号 = ? AND 表内码 <> 0 "
                                             "ORDER BY 表内码")
                                  .arg(codeTable),
                              {int(tableNo)});
    for (; !rs.Eof(); rs.Move_Next())
        items << Get_Field_Str(rs.Field(QStringLiteral("表内码"))) + QStringLiteral(". ")
                     + Get_Field_Str(rs.Field(QStringLiteral("名称")));
    return items;
}

QStringList Ore_Code_Items(Connection &conn, int index, qint32 mineral)
{
    QStringList items{QString()};
    // Runs one query with the mineral as its only parameter and appends to `items`, so the order
    // of the calls is the order of the list. The code passes through Val and is listed as a
    // number, not as its stored text.
    auto add = [&](const QString &sql, const QString &codeField, const QString &nameField) {
        Recordset rs = conn.Query(sql, {mineral});
        for (; !rs.Eof(); rs.Move_Next())
            items << Num_Text(Val(Get_Field_Str(rs.Field(codeField)))) + QStringLiteral(". ")
                         + Get_Field_Str(rs.Field(nameField));
    };
    // Index 1 reads ore types from cb02; every other index falls through to the grades in cb03.
    if (index == 1) {
        add(QStringLiteral("SELECT 矿产代码, 矿石类型, 矿石类型名称 FROM cb02 WHERE 矿产代码 = ?"),
            QStringLiteral("矿石类型"), QStringLiteral("矿石类型名称"));
    } else if (mineral == Coal_Mineral_Code) {
        // The 1986 brands first, then the 1958 ones.
        add(QStringLiteral("SELECT 矿产代码, 矿石品级, 矿石品级名称 FROM cb03 WHERE 矿产代码 = ? AND 矿石品级 > 13 "
                           "ORDER BY 矿石品级"),
            QStringLiteral("矿石品级"), QStringLiteral("矿石品级名称"));
        // Appended after the first part: stored grades 2, 13, 14 and 20 are listed as 14, 20, 2,
        // 13. The limits "> 13" and "< 14" must move together, or whole-number grades would be
        // lost or listed twice.
        add(QStringLiteral("SELECT 矿产代码, 矿石品级, 矿石品级名称 FROM cb03 WHERE 矿产代码 = ? AND 矿石品级 < 14 "
                           "ORDER BY 矿石品级"),
            QStringLiteral("矿石品级"), QStringLiteral("矿石品级名称"));
    } else {
        add(QStringLiteral("SELECT 矿产代码, 矿石品级, 矿石品级名称 FROM cb03 WHERE 矿产代码 = ?"),
            QStringLiteral("矿石品级"), QStringLiteral("矿石品级名称"));
    }
    return items;
}

// ---------------------------------------------------------------------------

bool Shown_Row::Untouched(int box, const QString &text) const
{
    // A box index outside the snapshot counts as touched, so a save writes such a box instead of
    // skipping it.
    return box >= 0 && box < int(Boxes.size()) && Boxes[box].Untouched({text});
}

bool Shown_Row::Untouched(const QStringList &texts) const
{
    // Checks as many boxes as there are texts; with an empty list the answer is true.
    for (int k = 0; k < texts.size(); ++k)
        if (!Untouched(k, texts[k]))
            return false;
    return true;
}

Shown_Row Empty_Shown_Row(int boxes)
{
    Shown_Row row;
    // Each box pairs a Null value with an empty shown text, which makes an empty box on an unused
    // line read as unchanged.
    row.Boxes.assign(boxes, Shown_Column{QVariant(), {QString()}});
    return row;
}

// ---------------------------------------------------------------------------

bool Quality_Line::Filled() const
{
    // One box is enough: a line with nothing but a unit is filled and gets saved.
    return !VB_Trim(Name).isEmpty() || !VB_Trim(Value).isEmpty() || !VB_Trim(Unit).isEmpty();
}

namespace {

const QStringList &Quality_Box_Columns()
{
    // The order must stay that of Quality_Line::Texts(), since snapshots pair the two by position
    // and Save_Quality_Rows picks the columns by index 0 to 2.
    static const QStringList columns{QStringLiteral("组分名"), QStringLiteral("组分值"), QStringLiteral("组分单位")};
    return columns;
}

}  // namespace

Stored_Quality Read_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean)
{
    Stored_Quality stored;
    const Sql_Condition c = Quality_Key_Condition(conn, djh, key, mean);
    Recordset rs = conn.Query(
        QStringLiteral("SELECT rowid, * FROM 质量") + Where(c) + QStringLiteral(" ORDER BY 显示序号, rowid"), c.Params);
    for (; !rs.Eof(); rs.Move_Next()) {
        const Quality_Line line{
            Get_Field_Str(rs.Field(QStringLiteral("组分名"))), Get_Field_Num4(rs.Field(QStringLiteral("组分值"))),
            Get_Field_Str(rs.Field(QStringLiteral("组分单位"))), Get_Field_Str(rs.Field(QStringLiteral("矿石类型"))),
            Get_Field_Str(rs.Field(QStringLiteral("矿石品级")))};
        // Both lists grow together, so index i means the same stored row in each. A key row comes
        // back as a line with empty component boxes but a real rowid, and filling that line in
        // turns the key row into a component row.
        stored.Lines.push_back(line);
        stored.Rows.push_back(Shown_From(rs, Quality_Box_Columns(), line.Texts()));
    }
    return stored;
}

int Save_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean,
                      const std::vector<Quality_Line> &lines, std::vector<Shown_Row> &shown, const QString &typeText,
                      const QString &gradeText, bool descriptionsChanged, int base)
{
    Transaction t(conn);
    // Rows added to the key take the 矿石类型 and 矿石品级 of the rows shown, so
    // that they stay one run with them whatever form those texts have.
    const bool newDescriptions = mean && descriptionsChanged;
    // Fallbacks for added rows, used when the loop below finds no stored row to copy from or when
    // new descriptions replace the old ones.
    QVariant addType = mean ? typeText : Digits(key.Type);
    QVariant addGrade = mean ? gradeText : Digits(key.Grade);
    for (const Shown_Row &row : shown) {
        if (row.Rowid == 0 || newDescriptions)
            continue;
        // Copies the raw texts of the first shown row that is stored. If that row holds type "01",
        // an added row with the digits "1" would be split off as a run of its own by
        // Load_Mineral_Rows.
        Recordset rs = conn.Query(QStringLiteral("SELECT 矿石类型, 矿石品级 FROM 质量 WHERE rowid = ?"), {row.Rowid});
        if (!rs.Eof()) {
            addType = rs.Value(0);
            addGrade = rs.Value(1);
        }
        break;
    }
    QList<QPair<QString, QVariant>> added{
        {QStringLiteral("登记号"), djh},        {QStringLiteral("矿产代码"), key.Mineral},
        {QStringLiteral("统计对象"), key.Stat}, {QStringLiteral("矿石类型"), addType},
        {QStringLiteral("矿石品级"), addGrade}, {QStringLiteral("均值标识"), mean ? Stored_True : Stored_False}};
    QList<QPair<QString, QVariant>> kept;
    // These go into every existing row whose line is still filled, even when none of its boxes
    // changed, so that the run is not torn into old and new descriptions.
    if (newDescriptions)
        kept = {{QStringLiteral("矿石类型"), typeText}, {QStringLiteral("矿石品级"), gradeText}};

    // Collected apart from `shown`, which is replaced only after the commit. If a write throws,
    // the caller's snapshots still describe the rows as stored.
    std::vector<Shown_Row> now(lines.size());
    int held = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Quality_Line &line = lines[i];
        const Shown_Row row = i < int(shown.size()) ? shown[i] : Empty_Shown_Row(3);
        if (!line.Filled()) {
            // An emptied line loses its row, and this includes a key row shown as an empty line.
            // The check after the loop writes the key row again if reserves need it.
            if (row.Rowid != 0)
                Delete_Row(conn, Quality_Table, row.Rowid);
            now[i] = Empty_Shown_Row(3);
            continue;
        }
        // A value of blanks only is no number: stored as Null. Names and
        // units are stored as typed.
        const std::vector<Box_Write> boxes{
            {Quality_Box_Columns()[0], line.Name, line.Name},
            {Quality_Box_Columns()[1], Text_To_Field_Value(Ado_Double, VB_Trim(line.Value)), line.Value},
            {Quality_Box_Columns()[2], line.Unit, line.Unit}};
        now[i] = Write_Line(conn, Quality_Table, row, boxes, added, kept, base + i + 1);
        ++held;
    }
    if (held == 0)
        Keep_Key_Row_For_Reserves(conn, djh, key, mean, base);
    t.Commit();
    shown = std::move(now);
    return held;
}

void Delete_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int base)
{
    Transaction t(conn);
    const Sql_Condition c = Quality_Key_Condition(conn, djh, key, mean);
    conn.Execute(QStringLiteral("DELETE FROM 质量") + Where(c), c.Params);
    // Has to follow the delete: before it, Ensure_Key_Row would still find the old rows and add
    // nothing. The shared transaction keeps the reserves from being left without a key in between.
    Keep_Key_Row_For_Reserves(conn, djh, key, mean, base);
    t.Commit();
}

// Opens no transaction itself; the callers here run it inside theirs, so the check and the insert
// belong to the same unit of work.
bool Ensure_Key_Row(Connection &conn, const QString &djh, const Row_Key &key, int base)
{
    if (Has_Typed_Quality_Row(conn, djh, key))
        return false;
    Add_Key_Row(conn, djh, key, base);
    return true;
}

// ---------------------------------------------------------------------------

const std::array<QString, Zycl_Boxes_Per_Line> &Reserve_Line_Fields()
{
    // Three groups of a code followed by two amounts. The order carries meaning: Line_Has_Code and
    // Is_Code_Box find the codes by position, at 0, 3 and 6.
    static const std::array<QString, Zycl_Boxes_Per_Line> fields{
        QStringLiteral("储量类型"),     QStringLiteral("金属量1"), QStringLiteral("矿石量1"),
        QStringLiteral("基础储量类型"), QStringLiteral("金属量2"), QStringLiteral("矿石量2"),
        QStringLiteral("资源量类型"),   QStringLiteral("金属量3"), QStringLiteral("矿石量3")};
    return fields;
}

// Amounts alone do not count. Save_Reserve_Rows treats a line with amounts but no code as empty
// and deletes the row it was shown from.
bool Line_Has_Code(const Reserve_Line &line)
{
    for (int k = 0; k < Zycl_Boxes_Per_Line; k += 3)
        if (!VB_Trim(line[k]).isEmpty())
            return true;
    return false;
}

std::vector<Reserve_Line> Read_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key,
                                            std::vector<Shown_Row> *shown)
{
    std::vector<Reserve_Line> lines;
    if (shown)
        shown->clear();
    const QStringList columns(Reserve_Line_Fields().begin(), Reserve_Line_Fields().end());
    const Sql_Condition c = Reserve_Key_Condition(djh, key);
    Recordset rs = conn.Query(QStringLiteral("SELECT rowid, * FROM 资源储量") + Where(c)
                                  + QStringLiteral(" ORDER BY 显示序号, rowid"),
                              c.Params);
    for (; !rs.Eof(); rs.Move_Next()) {
        Reserve_Line line;
        for (int k = 0; k < Zycl_Boxes_Per_Line; ++k) {
            const Field f = rs.Field(Reserve_Line_Fields()[k]);
            QString text = Field_To_Text(f.Type(), f);
            // Only the exact text "0" is blanked. The snapshot below is taken with the blanked
            // text but the stored value, so an untouched box does not turn a stored 0 into Null on
            // saving.
            if (text == QLatin1String("0"))
                text.clear();
            line[k] = text;
        }
        lines.push_back(line);
        if (shown)
            shown->push_back(Shown_From(rs, columns, QStringList(line.begin(), line.end())));
    }
    return lines;
}

int Save_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key, const std::vector<Reserve_Line> &lines,
                      std::vector<Shown_Row> &shown, const QString &comboName, qint16 comboCode, int base)
{
    Transaction t(conn);
    const QList<Column_Info> columns = conn.Columns(Reserve_Table);
    // Gives the type that decides how a box's text is converted; a column missing from the list is
    // treated as text.
    auto typeOf = [&](const QString &name) {
        for (const Column_Info &c : columns)
            if (c.Name == name)
                return c.Type;
        return int(Ado_VarWChar);
    };
    // Used for new rows only, so saving does not change the combination of existing rows;
    // Update_Combo_Rows does that. 扣矿区编号 is not set here and has to be Null for
    // Reserve_Key_Condition to find the row again.
    const QList<QPair<QString, QVariant>> added{
        {QStringLiteral("登记号"), djh},          {QStringLiteral("矿产代码"), key.Mineral},
        {QStringLiteral("统计对象"), key.Stat},   {QStringLiteral("矿石类型"), key.Type},
        {QStringLiteral("矿石品级"), key.Grade},  {QStringLiteral("矿产组合"), comboName},
        {QStringLiteral("矿产组合码"), comboCode}};
    std::vector<Shown_Row> now(lines.size());
    int held = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Reserve_Line &line = lines[i];
        const Shown_Row row = i < int(shown.size()) ? shown[i] : Empty_Shown_Row(Zycl_Boxes_Per_Line);
        if (!Line_Has_Code(line)) {
            if (row.Rowid != 0)
                Delete_Row(conn, Reserve_Table, row.Rowid);
            now[i] = Empty_Shown_Row(Zycl_Boxes_Per_Line);
            continue;
        }
        // A box of blanks only holds nothing: Null.
        std::vector<Box_Write> boxes;
        for (int k = 0; k < Zycl_Boxes_Per_Line; ++k) {
            const QString &field = Reserve_Line_Fields()[k];
            const QVariant value =
                VB_Trim(line[k]).isEmpty() ? QVariant() : Text_To_Field_Value(typeOf(field), line[k]);
            boxes.push_back({field, value, line[k]});
        }
        now[i] = Write_Line(conn, Reserve_Table, row, boxes, added, {}, base + i + 1);
        ++held;
    }
    // Runs however many lines are held, so a typed 质量 row exists for the key even when every
    // reserves line was left empty.
    Ensure_Key_Row(conn, djh, key, base);
    t.Commit();
    shown = std::move(now);
    return held;
}

void Delete_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key)
{
    const Sql_Condition c = Reserve_Key_Condition(djh, key);
    conn.Execute(QStringLiteral("DELETE FROM 资源储量") + Where(c), c.Params);
}

// ---------------------------------------------------------------------------

void Delete_Mineral_Row(Connection &conn, const QString &djh, const Row_Key &key, bool mean)
{
    // No key row is kept here, unlike in Delete_Quality_Rows, because the reserve rows of the key
    // go in the same transaction.
    Transaction t(conn);
    const Sql_Condition q = Quality_Key_Condition(conn, djh, key, mean);
    conn.Execute(QStringLiteral("DELETE FROM 质量") + Where(q), q.Params);
    Delete_Reserve_Rows(conn, djh, key);
    t.Commit();
}

void Renumber_Quality_Rows(Connection &conn, const QString &djh, const std::vector<Renumber_Entry> &rows)
{
    Transaction t(conn);
    for (const Renumber_Entry &e : rows) {
        const Sql_Condition c = Quality_Key_Condition(conn, djh, e.Key, e.Mean);
        // The base is bound first because its placeholder stands in the SET part, ahead of the
        // rowids in the condition.
        QVariantList params{Order_Number(e.Row, 0)};
        params += c.Params;
        // The remainder is the position within the grid row: a row stored at 305 whose entry now
        // stands at grid row 4 becomes 400 + 5 = 405. This holds only while positions stay below
        // 100. The key does not contain 显示序号, so earlier updates in the loop do not disturb later
        // lookups.
        conn.Execute(QStringLiteral("UPDATE 质量 SET 显示序号 = ? + 显示序号 % 100") + Where(c), params);
    }
    t.Commit();
}

void Update_Combo_Rows(Connection &conn, const QString &djh, qint32 mineral, qint16 comboCode, const QString &comboName)
{
    // Matches by mineral alone, without 统计对象, type or grade, because Get_Kczh reads the
    // combination per mineral and all its grid rows must show the same one.
    conn.Execute(QStringLiteral("UPDATE 资源储量 SET 矿产组合码 = ?, 矿产组合 = ? WHERE 登记号 = ? AND 矿产代码 = ? "
                                "AND 扣矿区编号 IS NULL"),
                 {int(comboCode), comboName, djh, mineral});
}

void Update_Key_Code(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int which, qint32 newCode)
{
    // Any value of `which` other than 1 means the grade. The column name is one of two constants,
    // so it can be placed into the statement with arg.
    const QString column = which == 1 ? QStringLiteral("矿石类型") : QStringLiteral("矿石品级");
    Transaction t(conn);
    const Sql_Condition q = Quality_Key_Condition(conn, djh, key, mean);
    // The new code goes in as text here and as a number into 资源储量 below, matching how each table's
    // rows are written elsewhere.
    QVariantList qp{Digits(newCode)};
    qp += q.Params;
    conn.Execute(QStringLiteral("UPDATE 质量 SET %1 = ?").arg(column) + Where(q), qp);
    // The reserve rows follow by the same key, so none stay under the old code.
    const Sql_Condition r = Reserve_Key_Condition(djh, key);
    QVariantList rp{newCode};
    rp += r.Params;
    conn.Execute(QStringLiteral("UPDATE 资源储量 SET %1 = ?").arg(column) + Where(r), rp);
    t.Commit();
}
