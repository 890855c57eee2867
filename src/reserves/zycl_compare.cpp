#include "reserves/zycl_compare.h"

#include <QDate>

#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "services/field_conversion.h"
#include "services/statistics_values.h"

namespace {

// The number the statistics database is asked for: the amount's leading
// number to fifteen significant digits.
double Amount_Of(const QString &text) { return Num_Text(Val(text)).toDouble(); }

// Whether a stored amount is the amount asked for: Null, and a text that is
// no number, are no amount, not even 0.
bool Same_Amount(const QVariant &stored, double wanted)
{
    const std::optional<double> value = Statistics_Amount(stored);
    return value && *value == wanted;
}

}  // namespace

int Statistics_Year(const QString &djh, int currentYear)
{
    const double v = Val(VB_Trim(djh.mid(7, 2)));
    const int yy = int(v);
    return yy <= currentYear % 100 ? 2000 + yy : 1900 + yy;
}

int Statistics_Year(const QString &djh) { return Statistics_Year(djh, QDate::currentDate().year()); }

Mine_Numbers Read_Mine_Numbers(Connection &reg, const QString &djh)
{
    Mine_Numbers m;
    Recordset rs = reg.Query(QStringLiteral("SELECT 矿区编号, 所属矿山编号 FROM 停办 WHERE 登记号 = ?"), {djh});
    if (rs.Eof())
        return m;
    m.Area = Get_Field_Str(rs.Field(QStringLiteral("矿区编号")));
    const QVariant mine = rs.Value(QStringLiteral("所属矿山编号"));
    if (!mine.isNull())
        m.Class = qint16(Round_Even(Val(Get_Field_Str(rs.Field(QStringLiteral("所属矿山编号"))))) + 2000);
    return m;
}

Zycl_Comparison Reserves_Match_Statistics(Connection &reg, Connection &tjk, const QString &djh, const Row_Key &key,
                                          qint16 comboCode, const QString &comboName,
                                          const std::vector<Reserve_Line> &lines, int currentYear)
{
    const int year = Statistics_Year(djh, currentYear);
    const Mine_Numbers mine = Read_Mine_Numbers(reg, djh);
    if (mine.Area.isEmpty() || mine.Class == 0)
        return Zycl_Comparison::Not_Made;
    QVariantList params = Statistics_Number_Params({mine.Class, year});
    params << Statistics_Area_Params(mine.Area)
           << Statistics_Number_Params({key.Mineral, key.Stat, key.Type, key.Grade, 19001, comboCode})
           << Statistics_Text(comboName);
    // The mine's rows of the year and key are read once; each filled code
    // box, in line order, then looks for its row among them.
    Recordset rows;
    bool read = false;
    for (const Reserve_Line &line : lines) {
        for (int k = 0; k < Zycl_Boxes_Per_Line; k += 3) {
            if (line[k].isEmpty())
                continue;
            if (!read) {
                rows = tjk.Query(Statistics_Match_Sql(), params);
                read = true;
            }
            const double metal = Amount_Of(line[k + 1]), ore = Amount_Of(line[k + 2]);
            bool found = false;
            for (rows.Move_First(); !found && !rows.Eof(); rows.Move_Next())
                found = Statistics_Text_Equal(Get_Field_Str(rows.Field(0)), line[k])
                        && Same_Amount(rows.Value(1), metal) && Same_Amount(rows.Value(2), ore);
            if (!found)
                return Zycl_Comparison::Differs;
        }
    }
    return Zycl_Comparison::Same;
}

QString Statistics_Match_Sql()
{
    // Numbers compare as numbers and texts without regard to letter case or
    // trailing blanks, whatever storage the file gives them; the class
    // number, the year and the area number search the index of a cached
    // copy.
    return QStringLiteral(
               "SELECT ZYCLLX, JSL, KSL FROM KCL_ZYCL WHERE %1 AND %2 AND %3 AND %4 AND %5 AND %6 AND %7 AND "
               "%8 AND %9 AND rtrim(KCZH) = ? COLLATE NOCASE")
        .arg(Statistics_Number_Condition(QStringLiteral("DJFLBH")), Statistics_Number_Condition(QStringLiteral("ND")),
             Statistics_Area_Condition(), Statistics_Number_Condition(QStringLiteral("KCDM")),
             Statistics_Number_Condition(QStringLiteral("TJDX")), Statistics_Number_Condition(QStringLiteral("KSLX")),
             Statistics_Number_Condition(QStringLiteral("KSPJ")), Statistics_Number_Condition(QStringLiteral("ZYCLLB")),
             Statistics_Number_Condition(QStringLiteral("KCZHM")));
}

QStringList Base_Reserve_Failures(const std::vector<Reserve_Line> &lines)
{
    static const char *const pairs[][2] = {{"111", "111b"}, {"121", "121b"}, {"122", "122b"}};
    QStringList failures;
    for (const auto &pair : pairs) {
        const QString reserve = QString::fromLatin1(pair[0]);
        const QString base = QString::fromLatin1(pair[1]);
        // The last line that holds the code counts.
        int reserveLine = -1, baseLine = -1;
        for (int i = 0; i < int(lines.size()); ++i) {
            if (lines[i][0] == reserve)
                reserveLine = i;
            if (lines[i][3] == base)
                baseLine = i;
        }
        if (reserveLine < 0 || baseLine < 0)
            continue;
        const Reserve_Line &r = lines[reserveLine];
        const Reserve_Line &b = lines[baseLine];
        if (std::abs(Val(b[4])) < std::abs(Val(r[1])) || std::abs(Val(b[5])) < std::abs(Val(r[2])))
            failures << reserve + QStringLiteral("数据比") + reserve + QStringLiteral("b数据绝对值大");
    }
    return failures;
}
