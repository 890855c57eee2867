#include "reserves/reserve_rows.h"

#include <QRegularExpression>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "shell/code_lookup.h"
#include "shell/field_conversion.h"

qint32 Row_Mineral_Code = 0;
qint16 Row_Stat_Object = 0;
qint32 Row_Ore_Type = 0;
qint16 Row_Ore_Grade = 0;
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
    Row_Combo_Name.clear();
    Row_Combo_Code = 0;
    Row_Order_Base = 0;
    Kszl_Result.clear();
    Zycl_Result.clear();
}

Row_Key Handed_Over_Key() { return Row_Key{Row_Mineral_Code, Row_Stat_Object, Row_Ore_Type, Row_Ore_Grade}; }

void Hand_Over_Key(const Row_Key &key)
{
    Row_Mineral_Code = key.Mineral;
    Row_Stat_Object = key.Stat;
    Row_Ore_Type = key.Type;
    Row_Ore_Grade = key.Grade;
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
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    return qint32(v);
}

bool Is_True(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }

void Add_Key_Row(Connection &conn, const QString &djh, const Row_Key &key, int base)
{
    Record_Writer w(conn, Quality_Table, {});
    w.Set(QStringLiteral("登记号"), djh);
    w.Set(QStringLiteral("矿产代码"), key.Mineral);
    w.Set(QStringLiteral("统计对象"), key.Stat);
    w.Set(QStringLiteral("矿石类型"), Digits(key.Type));
    w.Set(QStringLiteral("矿石品级"), Digits(key.Grade));
    w.Set(QStringLiteral("均值标识"), Stored_False);
    w.Set(QStringLiteral("显示序号"), base + 1);
    w.Update();
}

bool Has_Typed_Quality_Row(Connection &conn, const QString &djh, const Row_Key &key)
{
    const Sql_Condition c = Quality_Key_Condition(djh, key, false);
    return !conn.Scalar(QStringLiteral("SELECT 1 FROM 质量") + Where(c) + QStringLiteral(" LIMIT 1"), c.Params)
                .isNull();
}

// Component rows gone but reserves left: the key row keeps the key in the
// mineral rows dialog, the summary and the printout.
void Keep_Key_Row_For_Reserves(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int base)
{
    if (mean)
        return;
    if (Has_Reserve_Rows(conn, djh, key))
        Ensure_Key_Row(conn, djh, key, base);
}

} // namespace

Sql_Condition Quality_Key_Condition(const QString &djh, const Row_Key &key, bool mean)
{
    if (mean)
        return {QStringLiteral("登记号 = ? AND 矿产代码 = ? AND 统计对象 = ? AND 均值标识 <> 0"),
                {djh, key.Mineral, int(key.Stat)}};
    return {QStringLiteral("登记号 = ? AND 矿产代码 = ? AND 统计对象 = ? AND 矿石类型 = ? AND 矿石品级 = ? "
                           "AND 均值标识 = 0"),
            {djh, key.Mineral, int(key.Stat), Digits(key.Type), Digits(key.Grade)}};
}

Sql_Condition Reserve_Key_Condition(const QString &djh, const Row_Key &key)
{
    return {QStringLiteral("登记号 = ? AND 矿产代码 = ? AND 统计对象 = ? AND 矿石类型 = ? AND 矿石品级 = ? "
                           "AND 扣矿区编号 IS NULL"),
            {djh, key.Mineral, int(key.Stat), key.Type, int(key.Grade)}};
}

// ---------------------------------------------------------------------------

void Get_Kczh(Connection &conn, const QString &djh, qint32 mineral, QString &comboCode, QString &comboName)
{
    comboCode.clear();
    comboName.clear();
    Recordset rs = conn.Query(QStringLiteral("SELECT 矿产组合码, 矿产组合 FROM 资源储量 WHERE 登记号 = ? AND 矿产代码 = ? "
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
        const bool starts = mineral != prevMineral || Val(mineral) != prevMineralValue || Val(stat) != prevStat
                            || type != prevType || grade != prevGrade || meanDiffers;
        if (starts) {
            // Code names through the shared cache, which a write of the
            // connection drops.
            Mineral_Row row;
            const qint32 code = Code_Of(mineral);
            const qint16 object = qint16(Code_Of(stat));
            row.Text[1] = Cached_Kc_Name(conn, code);
            row.Text[3] = Get_Jsdx_Unit(conn, code, object);
            row.Code[1] = code;
            row.Code[3] = object;
            const bool isMean = Is_True(mean);
            if (!isMean) {
                row.Code[4] = Code_Of(type);
                row.Code[5] = qint16(Code_Of(grade));
                row.Text[4] = Cached_Kslx_Name(conn, code, row.Code[4]);
                row.Text[5] = Cached_Kspj_Name(conn, code, row.Code[5]);
            }
            QString comboCode, comboName;
            Get_Kczh(conn, djh, code, comboCode, comboName);
            row.Text[2] = comboName;
            row.Code[2] = qint16(Code_Of(comboCode));
            if (isMean) {
                row.Text[6] = Mean_Content_Text();
            } else {
                if (!Get_Field_Str(rs.Field(QStringLiteral("组分名"))).isEmpty())
                    row.Text[6] = Has_Data_Text();
                row.Text[7] = Has_Zycl(conn, djh, Row_Key{code, object, row.Code[4], qint16(row.Code[5])});
            }
            rows.push_back(row);
        }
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
    auto add = [&](const QString &sql, const QString &codeField, const QString &nameField) {
        Recordset rs = conn.Query(sql, {mineral});
        for (; !rs.Eof(); rs.Move_Next())
            items << Num_Text(Val(Get_Field_Str(rs.Field(codeField)))) + QStringLiteral(". ")
                         + Get_Field_Str(rs.Field(nameField));
    };
    if (index == 1) {
        add(QStringLiteral("SELECT 矿产代码, 矿石类型, 矿石类型名称 FROM cb02 WHERE 矿产代码 = ?"),
            QStringLiteral("矿石类型"), QStringLiteral("矿石类型名称"));
    } else if (mineral == Coal_Mineral_Code) {
        // The 1986 brands first, then the 1958 ones.
        add(QStringLiteral("SELECT 矿产代码, 矿石品级, 矿石品级名称 FROM cb03 WHERE 矿产代码 = ? AND 矿石品级 > 13 "
                           "ORDER BY 矿石品级"),
            QStringLiteral("矿石品级"), QStringLiteral("矿石品级名称"));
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

bool Quality_Line::Filled() const
{
    return !VB_Trim(Name).isEmpty() || !VB_Trim(Value).isEmpty() || !VB_Trim(Unit).isEmpty();
}

Stored_Quality Read_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean)
{
    Stored_Quality stored;
    const Sql_Condition c = Quality_Key_Condition(djh, key, mean);
    Recordset rs = conn.Query(QStringLiteral("SELECT * FROM 质量") + Where(c) + QStringLiteral(" ORDER BY 显示序号, rowid"),
                              c.Params);
    for (; !rs.Eof(); rs.Move_Next()) {
        stored.Lines.push_back({Get_Field_Str(rs.Field(QStringLiteral("组分名"))),
                                Get_Field_Num4(rs.Field(QStringLiteral("组分值"))),
                                Get_Field_Str(rs.Field(QStringLiteral("组分单位"))),
                                Get_Field_Str(rs.Field(QStringLiteral("矿石类型"))),
                                Get_Field_Str(rs.Field(QStringLiteral("矿石品级")))});
    }
    return stored;
}

int Save_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean,
                      const std::vector<Quality_Line> &lines, const QString &typeText, const QString &gradeText,
                      int base)
{
    Transaction t(conn);
    const Sql_Condition c = Quality_Key_Condition(djh, key, mean);
    conn.Execute(QStringLiteral("DELETE FROM 质量") + Where(c), c.Params);
    int written = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Quality_Line &line = lines[i];
        if (!line.Filled())
            continue;
        Record_Writer w(conn, Quality_Table, {});
        w.Set(QStringLiteral("登记号"), djh);
        w.Set(QStringLiteral("矿产代码"), key.Mineral);
        w.Set(QStringLiteral("统计对象"), key.Stat);
        w.Set(QStringLiteral("矿石类型"), mean ? typeText : Digits(key.Type));
        w.Set(QStringLiteral("矿石品级"), mean ? gradeText : Digits(key.Grade));
        w.Set(QStringLiteral("均值标识"), mean ? Stored_True : Stored_False);
        w.Set(QStringLiteral("组分名"), line.Name);
        // A value of blanks only is no number: stored as Null.
        w.Set(QStringLiteral("组分值"), Text_To_Field_Value(Ado_Double, VB_Trim(line.Value)));
        w.Set(QStringLiteral("组分单位"), line.Unit);
        w.Set(QStringLiteral("显示序号"), base + i + 1);
        w.Update();
        ++written;
    }
    if (written == 0)
        Keep_Key_Row_For_Reserves(conn, djh, key, mean, base);
    t.Commit();
    return written;
}

void Delete_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int base)
{
    Transaction t(conn);
    const Sql_Condition c = Quality_Key_Condition(djh, key, mean);
    conn.Execute(QStringLiteral("DELETE FROM 质量") + Where(c), c.Params);
    Keep_Key_Row_For_Reserves(conn, djh, key, mean, base);
    t.Commit();
}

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
    static const std::array<QString, Zycl_Boxes_Per_Line> fields{
        QStringLiteral("储量类型"), QStringLiteral("金属量1"), QStringLiteral("矿石量1"),
        QStringLiteral("基础储量类型"), QStringLiteral("金属量2"), QStringLiteral("矿石量2"),
        QStringLiteral("资源量类型"), QStringLiteral("金属量3"), QStringLiteral("矿石量3")};
    return fields;
}

bool Line_Has_Code(const Reserve_Line &line)
{
    for (int k = 0; k < Zycl_Boxes_Per_Line; k += 3)
        if (!VB_Trim(line[k]).isEmpty())
            return true;
    return false;
}

std::vector<Reserve_Line> Read_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key)
{
    std::vector<Reserve_Line> lines;
    const Sql_Condition c = Reserve_Key_Condition(djh, key);
    Recordset rs = conn.Query(QStringLiteral("SELECT * FROM 资源储量") + Where(c) + QStringLiteral(" ORDER BY 显示序号, rowid"),
                              c.Params);
    for (; !rs.Eof(); rs.Move_Next()) {
        Reserve_Line line;
        for (int k = 0; k < Zycl_Boxes_Per_Line; ++k) {
            const Field f = rs.Field(Reserve_Line_Fields()[k]);
            QString text = Field_To_Text(f.Type(), f);
            if (text == QLatin1String("0"))
                text.clear();
            line[k] = text;
        }
        lines.push_back(line);
    }
    return lines;
}

int Save_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key, const std::vector<Reserve_Line> &lines,
                      const QString &comboName, qint16 comboCode, int base)
{
    Transaction t(conn);
    Delete_Reserve_Rows(conn, djh, key);
    const QList<Column_Info> columns = conn.Columns(Reserve_Table);
    auto typeOf = [&](const QString &name) {
        for (const Column_Info &c : columns)
            if (c.Name == name)
                return c.Type;
        return int(Ado_VarWChar);
    };
    int written = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Reserve_Line &line = lines[i];
        if (!Line_Has_Code(line))
            continue;
        Record_Writer w(conn, Reserve_Table, {});
        w.Set(QStringLiteral("登记号"), djh);
        w.Set(QStringLiteral("矿产代码"), key.Mineral);
        w.Set(QStringLiteral("统计对象"), key.Stat);
        w.Set(QStringLiteral("矿石类型"), key.Type);
        w.Set(QStringLiteral("矿石品级"), key.Grade);
        for (int k = 0; k < Zycl_Boxes_Per_Line; ++k) {
            if (VB_Trim(line[k]).isEmpty())
                continue;
            const QString &field = Reserve_Line_Fields()[k];
            w.Set(field, Text_To_Field_Value(typeOf(field), line[k]));
        }
        w.Set(QStringLiteral("矿产组合"), comboName);
        w.Set(QStringLiteral("矿产组合码"), comboCode);
        w.Set(QStringLiteral("显示序号"), base + i + 1);
        w.Update();
        ++written;
    }
    Ensure_Key_Row(conn, djh, key, base);
    t.Commit();
    return written;
}

void Delete_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key)
{
    const Sql_Condition c = Reserve_Key_Condition(djh, key);
    conn.Execute(QStringLiteral("DELETE FROM 资源储量") + Where(c), c.Params);
}

// ---------------------------------------------------------------------------

void Delete_Mineral_Row(Connection &conn, const QString &djh, const Row_Key &key, bool mean)
{
    Transaction t(conn);
    const Sql_Condition q = Quality_Key_Condition(djh, key, mean);
    conn.Execute(QStringLiteral("DELETE FROM 质量") + Where(q), q.Params);
    Delete_Reserve_Rows(conn, djh, key);
    t.Commit();
}

void Renumber_Quality_Rows(Connection &conn, const QString &djh, const std::vector<Renumber_Entry> &rows)
{
    Transaction t(conn);
    for (const Renumber_Entry &e : rows) {
        const Sql_Condition c = Quality_Key_Condition(djh, e.Key, e.Mean);
        QVariantList params{Order_Number(e.Row, 0)};
        params += c.Params;
        conn.Execute(QStringLiteral("UPDATE 质量 SET 显示序号 = ? + 显示序号 % 100") + Where(c), params);
    }
    t.Commit();
}

void Update_Combo_Rows(Connection &conn, const QString &djh, qint32 mineral, qint16 comboCode, const QString &comboName)
{
    conn.Execute(QStringLiteral("UPDATE 资源储量 SET 矿产组合码 = ?, 矿产组合 = ? WHERE 登记号 = ? AND 矿产代码 = ? "
                                "AND 扣矿区编号 IS NULL"),
                 {int(comboCode), comboName, djh, mineral});
}

void Update_Key_Code(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int which, qint32 newCode)
{
    const QString column = which == 1 ? QStringLiteral("矿石类型") : QStringLiteral("矿石品级");
    Transaction t(conn);
    const Sql_Condition q = Quality_Key_Condition(djh, key, mean);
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
