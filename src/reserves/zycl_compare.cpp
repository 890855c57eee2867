#include "reserves/zycl_compare.h"

#include <QDate>

#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "shell/field_conversion.h"

namespace {

// The number the statistics database is asked for: the amount's leading
// number to fifteen significant digits.
double Amount_Of(const QString &text) { return Num_Text(Val(text)).toDouble(); }

// The text with its ASCII letters in upper or lower case, as SQLite's NOCASE
// folds them: every text equal to it under NOCASE lies between the two in
// binary order.
QString Ascii_Case(const QString &text, bool upper)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return out;
}

} // namespace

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
                               qint16 comboCode, const QString &comboName, const std::vector<Reserve_Line> &lines,
                               int currentYear)
{
    const int year = Statistics_Year(djh, currentYear);
    const Mine_Numbers mine = Read_Mine_Numbers(reg, djh);
    if (mine.Area.isEmpty() || mine.Class == 0)
        return Zycl_Comparison::Not_Made;
    // Each filled code box with the amounts of its line.
    QStringList wanted;
    QVariantList params{year, Ascii_Case(mine.Area, true), Ascii_Case(mine.Area, false), mine.Area, mine.Class,
                        key.Mineral, int(key.Stat), key.Type, int(key.Grade), int(comboCode), comboName};
    for (const Reserve_Line &line : lines) {
        for (int k = 0; k < Zycl_Boxes_Per_Line; k += 3) {
            if (line[k].isEmpty())
                continue;
            wanted << QStringLiteral("(?, ?, ?)");
            params << line[k] << Amount_Of(line[k + 1]) << Amount_Of(line[k + 2]);
        }
    }
    if (wanted.isEmpty())
        return Zycl_Comparison::Same;
    // One statement for all boxes: the mine's rows of the year and key are
    // read once (a statistics file converted from Access has no index, and
    // each box read the whole table on its own), then each box looks for its
    // row among them. Texts compare without regard to letter case, as the
    // statistics files do. The case-insensitive area number cannot search an
    // index of KQBH (kept in binary order); the range between its upper- and
    // lower-case forms, which holds every spelling of it, can.
    const QString sql = QStringLiteral(
        "WITH mine AS MATERIALIZED (SELECT ZYCLLX, JSL, KSL FROM KCL_ZYCL WHERE ND = ? AND KQBH >= ? AND KQBH <= ? "
        "AND KQBH = ? COLLATE NOCASE AND DJFLBH = ? AND KCDM = ? AND TJDX = ? AND KSLX = ? AND KSPJ = ? "
        "AND ZYCLLB = 19001 AND KCZHM = ? AND KCZH = ? COLLATE NOCASE), "
        "wanted (code, jsl, ksl) AS (VALUES %1) "
        "SELECT 1 FROM wanted WHERE NOT EXISTS (SELECT 1 FROM mine WHERE mine.ZYCLLX = wanted.code COLLATE NOCASE "
        "AND mine.JSL = wanted.jsl AND mine.KSL = wanted.ksl) LIMIT 1")
                              .arg(wanted.join(QStringLiteral(", ")));
    return tjk.Scalar(sql, params).isNull() ? Zycl_Comparison::Same : Zycl_Comparison::Differs;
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
