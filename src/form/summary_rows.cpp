/*
 * Turns one registration's quality and reserve rows into the texts and merges of a ten-column
 * table. Build_Zycl_Body walks the quality rows in display order, gathers the component lines of
 * one group and turns that group into body rows when the key changes and once more at the end.
 * Reserve rows are read once into memory and filtered for each ordinary group, while a mean group
 * runs its own summing queries. Key conversions raise Db_Error, which ends the build, but errors
 * inside Group_Cells are shown there and the build goes on. Merges are worked out last, from the
 * finished rows.
 */
#include "form/summary_rows.h"

#include <QApplication>
#include <QVariant>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/numbers.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/code_lookup.h"
#include "services/field_conversion.h"

// ---------------------------------------------------------------------------
// Layout

int Zycl_Mm_To_Twips(double mm) { return static_cast<int>(Round_Even(mm * 1440.0 / 25.4)); }

const std::array<int, Zycl_Columns> &Zycl_Column_Widths()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::array<int, Zycl_Columns> widths = [] {
        const double mm[Zycl_Columns] = {10, 10, 14, 22, 8, 19, 8, 19, 8, 19};
        std::array<int, Zycl_Columns> w{};
        for (int c = 0; c < Zycl_Columns; ++c)
            w[c] = Zycl_Mm_To_Twips(mm[c]);
        return w;
    }();
    return widths;
}

// Adds the rounded widths rather than rounding the total: 137 mm in one go would give 7767 twips,
// the ten rounded columns give 7768. The table must match its columns.
int Zycl_Table_Width()
{
    int sum = 0;
    for (int w : Zycl_Column_Widths())
        sum += w;
    return sum;
}

Zycl_Align Zycl_Body_Align(int column)
{
    return (column == 2 || column == 3 || column == Zycl_Columns - 1) ? Zycl_Align::Left : Zycl_Align::Centre;
}

const std::array<Zycl_Row, Zycl_Header_Rows> &Zycl_Header_Texts()
{
    static const std::array<Zycl_Row, Zycl_Header_Rows> texts = [] {
        const QString name = QStringLiteral("矿产\r名称");
        const QString combo = QStringLiteral("矿产\r组合");
        const QString object = QStringLiteral("统计对象及单位");
        const QString quality = QStringLiteral("矿石类型、品级（牌号）及主要组份含量");
        const QString reserve = QStringLiteral("储   量");
        const QString basic = QStringLiteral("基础储量");
        const QString resource = QStringLiteral("资源量");
        const QString code = QStringLiteral("编码");
        const QString amount = QStringLiteral("数量");
        // Captions are repeated in cells that a span covers, so both rows are complete even
        // without the merges.
        return std::array<Zycl_Row, Zycl_Header_Rows>{
            Zycl_Row{name, combo, object, quality, reserve, reserve, basic, basic, resource, resource},
            Zycl_Row{name, combo, object, quality, code, amount, code, amount, code, amount}};
    }();
    return texts;
}

const std::vector<Zycl_Span> &Zycl_Header_Spans()
{
    // Row, column, rows, columns: the first four columns merge downwards over both header rows,
    // and in row 0 each category caption covers its code and amount columns (4-5, 6-7, 8-9).
    static const std::vector<Zycl_Span> spans = {
        {0, 0, 2, 1}, {0, 1, 2, 1}, {0, 2, 2, 1}, {0, 3, 2, 1}, {0, 4, 1, 2}, {0, 6, 1, 2}, {0, 8, 1, 2},
    };
    return spans;
}

// ---------------------------------------------------------------------------
// Cell texts

const QString Zycl_Rule = QStringLiteral("\u2500\u2500");

QString Zycl_Amount_Cell(qint16 metalFlag, const QString &metal, const QString &ore)
{
    if (metalFlag != 0)
        return metal + '\n' + Zycl_Rule + '\n' + ore;
    // The leading line feed means the cell is never empty, even when the ore amount is.
    return '\n' + ore;
}

QString Zycl_Component_Line(const QString &name, const QString &value, const QString &unit)
{
    // Ends in a line feed because callers append lines one after another. An empty value leaves
    // two blanks between name and unit.
    return name + ' ' + value + ' ' + unit + '\n';
}

namespace {

// The error a Null key field raises where the key is taken as a number.
[[noreturn]] void Throw_Null_Key(const QString &column)
{
    Db_Error e(94, QStringLiteral("无效使用 Null（质量.%1）").arg(column));
    throw e;
}

[[noreturn]] void Throw_Overflow(const QString &what)
{
    Db_Error e(6, QStringLiteral("溢出（%1）").arg(what));
    throw e;
}

// A number taken as a whole number of the given range, halves to even.
long long Whole_Number(double v, long long lo, long long hi, const QString &what)
{
    // Needed before the range check: every comparison with NaN is false, so NaN would pass it.
    if (!std::isfinite(v))
        Throw_Overflow(what);
    const double r = std::nearbyint(v);  // default rounding mode: halves to even
    // Tests the rounded value, before any conversion to an integer. For a limit of 32767, 32767.4
    // rounds to 32767 and passes, while 32767.5 rounds to 32768 and raises.
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        Throw_Overflow(what);
    return Round_Even(v);
}

qint32 Text_To_Int32(const QString &text, const QString &what)
{
    return static_cast<qint32>(
        Whole_Number(Val(text), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), what));
}

// A key field of a quality row as a whole number; Null raises.
long long Key_Number(const QVariant &v, const QString &column, long long lo, long long hi)
{
    // A Null variant would otherwise convert to 0 and pass for a real key.
    if (v.isNull())
        Throw_Null_Key(column);
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The strict conversion fails for text with a tail such as "12a"; Val then takes the leading
    // number, 12.
    return Whole_Number(ok ? d : Val(v.toString()), lo, hi, column);
}

bool Key_Flag(const QVariant &v)
{
    if (v.isNull())
        Throw_Null_Key(QStringLiteral("均值标识"));
    // Text goes through Val because QVariant's own conversion gives 0 for text that is not wholly
    // a number. Any value other than 0 counts as set, so -1 and 1 are alike.
    if (v.typeId() == QMetaType::QString)
        return Val(v.toString()) != 0;
    return v.toDouble() != 0;
}

// Column names of one category in 资源储量. The two sums are not stored columns but the aliases
// Read_Mean_Lines gives its totals.
struct Category {
    const char *code;
    const char *metal;
    const char *ore;
    const char *metalSum;
    const char *oreSum;
};
// The order is fixed by the table: entry c fills cells 2c and 2c+1 of a line, so entry 1 lands in
// table columns 6 and 7.
constexpr Category Categories[3] = {
    {"储量类型", "金属量1", "矿石量1", "金属合计1", "矿石合计1"},
    {"基础储量类型", "金属量2", "矿石量2", "金属合计2", "矿石合计2"},
    {"资源量类型", "金属量3", "矿石量3", "金属合计3", "矿石合计3"},
};

void Restore_Pointer()
{
    // Override cursors form a stack and each restore removes one, so the loop runs until none is
    // left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

}  // namespace

QString Zycl_Quality_Head(Connection &conn, qint32 mineralCode, bool isMean, const QString &oreType,
                          const QString &oreGrade)
{
    QString type = oreType;
    QString grade = oreGrade;
    // Only here are type and grade treated as codes; a number outside the 32-bit range raises
    // error 6 before the lookup.
    if (!isMean) {
        type = Cached_Kslx_Name(conn, mineralCode, Text_To_Int32(oreType, QStringLiteral("矿石类型")));
        grade = Cached_Kspj_Name(conn, mineralCode, Text_To_Int32(oreGrade, QStringLiteral("矿石品级")));
    }
    return QStringLiteral("(1)") + type + '\n' + QStringLiteral("(2)") + grade + '\n' + QStringLiteral("(3)") + '\n';
}

// ---------------------------------------------------------------------------
// One group's cells

bool Zycl_Line_Empty(const Zycl_Line &line)
{
    for (const QString &s : line)
        if (!s.isEmpty())
            return false;
    return true;
}

namespace {

// A reserve row of the registration with the texts the table shows.
struct Reserve_Row {
    QVariant Mineral, Stat, Type, Grade;  // as stored, to compare as the query would
    bool Deducted = false;                // 扣矿区编号 given
    QString Combo;
    // Indexed by category, in the order of Categories.
    std::array<QString, 3> Code, Metal, Ore;
};
using Reserve_Rows = std::vector<Reserve_Row>;

// The registration's reserve rows in display order, read once for all its groups.
Reserve_Rows Read_Reserve_Rows(Connection &conn, const QString &djh)
{
    // Deducted rows are read too: Ordinary_Lines skips them, but Group_Cells may take the
    // combination text from one.
    Recordset rs =
        conn.Query(QStringLiteral("SELECT * FROM \"资源储量\" WHERE \"登记号\"=? ORDER BY \"显示序号\""), {djh});
    Reserve_Rows rows;
    for (; !rs.Eof(); rs.Move_Next()) {
        Reserve_Row r;
        r.Mineral = rs.Value(QStringLiteral("矿产代码"));
        r.Stat = rs.Value(QStringLiteral("统计对象"));
        r.Type = rs.Value(QStringLiteral("矿石类型"));
        r.Grade = rs.Value(QStringLiteral("矿石品级"));
        // Tests for Null only, so an empty text counts as given, just as IS NULL treats it in the
        // mean query.
        r.Deducted = !rs.Value(QStringLiteral("扣矿区编号")).isNull();
        r.Combo = Get_Field_Str(rs.Field(QStringLiteral("矿产组合")));
        for (int c = 0; c < 3; ++c) {
            r.Code[c] = Get_Field_Str(rs.Field(QString::fromUtf8(Categories[c].code)));
            r.Metal[c] = Get_Field_Num(rs.Field(QString::fromUtf8(Categories[c].metal)));
            r.Ore[c] = Get_Field_Num(rs.Field(QString::fromUtf8(Categories[c].ore)));
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// A stored key equals the number as SQLite compares a numeric column with a
// bound number: Null and text never do.
bool Same_Number(const QVariant &stored, double number)
{
    // Without this test a Null would convert to 0 and match key 0, and the text "3" would match 3.
    if (stored.isNull() || stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray)
        return false;
    return stored.toDouble() == number;
}

bool Of_Mineral(const Reserve_Row &r, qint32 mineralCode, qint16 statObject)
{
    return Same_Number(r.Mineral, mineralCode) && Same_Number(r.Stat, statObject);
}

// Fills out.Lines from the top without gaps, in display order, from rows already in memory.
void Ordinary_Lines(const Reserve_Rows &rows, qint32 mineralCode, qint16 statObject, const QString &oreType,
                    const QString &oreGrade, qint16 metalFlag, Zycl_Group_Cells &out)
{
    // Type and grade are numbers in 资源储量; a text that is not one reads as 0.
    const double type = Val(oreType);
    const double grade = Val(oreGrade);
    int k = 0;
    for (const Reserve_Row &r : rows) {
        // Six is the size of out.Lines, so this also keeps the index k within the array.
        if (k >= 6)
            break;
        if (r.Deducted || !Of_Mineral(r, mineralCode, statObject) || !Same_Number(r.Type, type)
            || !Same_Number(r.Grade, grade))
            continue;
        Zycl_Line line;
        for (int c = 0; c < 3; ++c) {
            // The code decides: without one, both cells of the category stay empty, even if
            // amounts are stored.
            if (r.Code[c].isEmpty())
                continue;
            line[2 * c] = r.Code[c];
            line[2 * c + 1] = Zycl_Amount_Cell(metalFlag, r.Metal[c], r.Ore[c]);
        }
        // A row with no code in any category takes up none of the six lines.
        if (Zycl_Line_Empty(line))
            continue;
        out.Lines[k++] = line;
    }
}

void Read_Mean_Lines(Connection &conn, const QString &djh, qint32 mineralCode, qint16 statObject, qint16 metalFlag,
                     Zycl_Group_Cells &out)
{
    for (int c = 0; c < 3; ++c) {
        const Category &cat = Categories[c];
        const QString code = QString::fromUtf8(cat.code);
        const QString metalSum = QString::fromUtf8(cat.metalSum);
        const QString oreSum = QString::fromUtf8(cat.oreSum);
        // Column names are the program's own constants.
        const QString sql =
            QStringLiteral("SELECT \"%1\", SUM(\"%2\") AS \"%3\", SUM(\"%4\") AS \"%5\" FROM \"资源储量\" "
                           "WHERE \"矿产代码\"=? AND \"统计对象\"=? AND \"登记号\"=? AND \"扣矿区编号\" IS NULL "
                           "GROUP BY \"%1\" COLLATE NOCASE ORDER BY \"%1\" COLLATE NOCASE")
                .arg(code, QString::fromUtf8(cat.metal), metalSum, QString::fromUtf8(cat.ore), oreSum);
        // The values follow the order of the question marks: mineral, object, registration.
        Recordset rs = conn.Query(sql, {mineralCode, statObject, djh});
        int k = 0;
        for (; !rs.Eof() && k < 6; rs.Move_Next()) {
            const QString text = Get_Field_Str(rs.Field(code));
            // The group of rows with a Null or empty code is passed over without using a line.
            if (text.isEmpty())
                continue;
            out.Lines[k][2 * c] = text;
            out.Lines[k][2 * c + 1] =
                Zycl_Amount_Cell(metalFlag, Get_Field_Num(rs.Field(metalSum)), Get_Field_Num(rs.Field(oreSum)));
            ++k;
        }
    }
}

}  // namespace

namespace {

// One group's cells from the registration's reserve rows, read on the first
// group that needs them.
Zycl_Group_Cells Group_Cells(Connection &conn, const QString &djh, std::optional<Reserve_Rows> &rows,
                             qint32 mineralCode, qint16 statObject, qint16 isMean, const QString &oreType,
                             const QString &oreGrade)
{
    // Declared outside the try block so that whatever was filled before an error is still
    // returned.
    Zycl_Group_Cells out;
    try {
        // If the read throws, rows stays unset and the next group tries again. Mean groups need
        // these rows as well, for the combination text.
        if (!rows)
            rows = Read_Reserve_Rows(conn, djh);
        QString comboText;
        // The first row of this mineral and object in display order gives the text, whatever its
        // ore type or grade. With no such row it stays empty.
        for (const Reserve_Row &r : *rows) {
            if (Of_Mineral(r, mineralCode, statObject)) {
                comboText = r.Combo;
                break;
            }
        }
        const QString name = Cached_Kc_Name(conn, mineralCode);
        const QString unit = Cached_Jsdx_Unit_Text(conn, mineralCode, statObject);
        // Set only after both lookups succeed: if either throws, all three cells stay empty.
        out.Mineral_Cells = {name, comboText, unit};
        const qint16 metalFlag = Cached_Jsdw_Flag(conn, mineralCode, statObject);
        if (isMean == 0)
            Ordinary_Lines(*rows, mineralCode, statObject, oreType, oreGrade, metalFlag, out);
        else
            Read_Mean_Lines(conn, djh, mineralCode, statObject, metalFlag, out);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
    // Reached after an error box too, so no busy pointer remains once the group is done.
    Restore_Pointer();
    return out;
}

}  // namespace

Zycl_Group_Cells Get_Zycl_Rows(Connection &conn, const QString &djh, qint32 mineralCode, qint16 statObject,
                               qint16 isMean, const QString &oreType, const QString &oreGrade)
{
    // Lives for this call only, so each call reads the reserve rows afresh.
    std::optional<Reserve_Rows> rows;
    return Group_Cells(conn, djh, rows, mineralCode, statObject, isMean, oreType, oreGrade);
}

bool Zycl_Listed_Keys::First(qint32 mineralCode, qint16 statObject, bool isMean, const QString &oreType,
                             const QString &oreGrade)
{
    // A mean group's type and grade are descriptions, so they are zeroed and all mean groups of
    // one mineral and object share a key. For other groups "1" and "1.0" give the same key. The
    // mean flag keeps a mean group apart from an ordinary one of type 0 and grade 0.
    const double type = isMean ? 0 : Val(oreType);
    const double grade = isMean ? 0 : Val(oreGrade);
    // The insertion succeeds only for a key not yet in the set, so asking also records it: a
    // second call with the same key returns false.
    return listed_.insert({mineralCode, statObject, isMean, type, grade}).second;
}

qint32 Zycl_Mineral_Key(const QVariant &value)
{
    return static_cast<qint32>(Key_Number(value, QStringLiteral("矿产代码"), std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max()));
}

qint16 Zycl_Object_Key(const QVariant &value)
{
    // The limits are those of qint16, so the cast cannot lose digits.
    return static_cast<qint16>(Key_Number(value, QStringLiteral("统计对象"), -32768, 32767));
}

bool Zycl_Mean_Key(const QVariant &value) { return Key_Flag(value); }

// ---------------------------------------------------------------------------
// The body

std::vector<Zycl_Span> Zycl_Body_Spans(const std::vector<Zycl_Row> &rows)
{
    std::vector<Zycl_Span> spans;
    const int n = static_cast<int>(rows.size());
    // Each column is scanned on its own, so a mineral name can merge across several groups while
    // their quality cells stay apart.
    for (int c = 0; c <= 3; ++c) {
        int start = 0;
        // Runs one past the last row to close the final run. For texts A, A, B, r = 2 records a
        // span of two rows from row 0, and r = 3 ends a run of one, which needs no span.
        for (int r = 1; r <= n; ++r) {
            // The bound is tested first because rows[n] does not exist.
            if (r < n && rows[r][c] == rows[start][c])
                continue;
            if (r - start > 1)
                spans.push_back({start, c, r - start, 1});
            start = r;
        }
    }
    return spans;
}

namespace {

// Key of the previous quality row. Type and grade are compared as text here, so "1" followed by
// "1.0" starts a new group, though Zycl_Listed_Keys then sees the same key and its reserve lines
// are left out.
struct Quality_Key {
    qint32 mineral = 0;
    qint16 stat = 0;
    QString type;
    QString grade;
    bool mean = false;
};

}  // namespace

void Build_Zycl_Body(Connection &conn, const QString &djh, Zycl_Body &body)
{
    body.Rows.clear();
    body.Spans.clear();

    Quality_Key prev;
    Zycl_Listed_Keys listed;
    std::optional<Reserve_Rows> reserveRows;
    // group and quality hold the group still being gathered; nothing of it is in body.Rows until
    // emitGroup runs.
    Zycl_Group_Cells group;
    QString quality;

    auto emitGroup = [&] {
        // Empty only before the first group, since every quality cell begins with its head lines.
        if (quality.isEmpty())
            return;
        bool any = false;
        for (const Zycl_Line &line : group.Lines) {
            if (Zycl_Line_Empty(line))
                continue;
            Zycl_Row row{group.Mineral_Cells[0],
                         group.Mineral_Cells[1],
                         group.Mineral_Cells[2],
                         quality,
                         line[0],
                         line[1],
                         line[2],
                         line[3],
                         line[4],
                         line[5]};
            body.Rows.push_back(row);
            any = true;
        }
        // A group without reserve lines still gets one row to show its quality text; the six cells
        // not named here are empty.
        if (!any)
            body.Rows.push_back(
                Zycl_Row{group.Mineral_Cells[0], group.Mineral_Cells[1], group.Mineral_Cells[2], quality});
    };

    const QString mineralCol = QStringLiteral("矿产代码");
    const QString statCol = QStringLiteral("统计对象");
    const QString meanCol = QStringLiteral("均值标识");
    try {
        Recordset rs =
            conn.Query(QStringLiteral("SELECT * FROM \"质量\" WHERE \"登记号\"=? ORDER BY \"显示序号\""), {djh});
        for (; !rs.Eof(); rs.Move_Next()) {
            const QVariant mineralV = rs.Value(mineralCol);
            const QVariant statV = rs.Value(statCol);
            const QVariant meanV = rs.Value(meanCol);
            const QString type = Get_Field_Str(rs.Field(QStringLiteral("矿石类型")));
            const QString grade = Get_Field_Str(rs.Field(QStringLiteral("矿石品级")));
            const QString line = Zycl_Component_Line(Get_Field_Str(rs.Field(QStringLiteral("组分名"))),
                                                     Get_Field_Num4(rs.Field(QStringLiteral("组分值"))),
                                                     Get_Field_Str(rs.Field(QStringLiteral("组分单位"))));
            // Converted only on use, because a Null raises; the comparison below checks for Null
            // first.
            auto mineral = [&] { return Zycl_Mineral_Key(mineralV); };
            auto stat = [&] { return Zycl_Object_Key(statV); };

            // A Null key field counts as unchanged in the comparison.
            const bool changed = (!mineralV.isNull() && mineral() != prev.mineral)
                                 || (!statV.isNull() && stat() != prev.stat) || type != prev.type || grade != prev.grade
                                 || (!meanV.isNull() && Key_Flag(meanV) != prev.mean);
            if (!changed) {
                quality += line;
            } else if (type == QLatin1String("10002") && prev.type == QLatin1String("10001")) {
                // The second ore type of a pair stays in the first one's cell,
                // with its own head; the reserve lines stay those of the first.
                quality += Zycl_Quality_Head(conn, mineral(), Key_Flag(meanV), type, grade) + line;
            } else {
                // Must come before group and quality are replaced, or the finished group would be
                // lost.
                emitGroup();
                const bool mean = Key_Flag(meanV);
                group = Group_Cells(conn, djh, reserveRows, mineral(), stat(), mean ? -1 : 0, type, grade);
                // A repeated key keeps its mineral cells and quality text but loses its lines, so
                // emitGroup gives it a single row and no amount is listed twice.
                if (!listed.First(mineral(), stat(), mean, type, grade))
                    group.Lines = {};
                quality = Zycl_Quality_Head(conn, mineral(), mean, type, grade) + line;
            }
            // Here a Null key field that passed as unchanged raises after all. The key is also
            // updated after a joined "10002" row, so further rows of that type and grade simply
            // append their lines without another head.
            prev = Quality_Key{mineral(), stat(), type, grade, Key_Flag(meanV)};
        }
        // No key change follows the last row, so its group is written here.
        emitGroup();
    } catch (...) {
        // The rows finished so far get their merges before the error goes on, as the caller still
        // displays them. The group being gathered is not among them.
        body.Spans = Zycl_Body_Spans(body.Rows);
        throw;
    }
    body.Spans = Zycl_Body_Spans(body.Rows);
}
