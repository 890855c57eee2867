/*
 * Builds the SQL fragments that select a region's rows, and looks up region names and the codes in
 * use. Make_Xzq_Condition interprets the code text, Xzq_Code_Condition renders the result with
 * placeholders, and the two functions after it wrap that in a WHERE clause or a sub-select. Text
 * and Params belong together: the placeholders are positional, so a caller joining several parts
 * must join their values in the same order. Without a region level no WHERE is added and all rows
 * are selected.
 */
#include "services/region_sql.h"

#include <algorithm>

#include "common/numbers.h"
#include "db/database.h"
#include "services/field_conversion.h"

namespace {

const QString Code_Column = QStringLiteral("\"行政区代码\"");

}  // namespace

// ---------------------------------------------------------------------------
// Kinds choice

QStringList Xzq_Kind_Tables(Xzq_Kinds kinds)
{
    if (kinds == Xzq_Kinds::Stopped_Only)
        return {QStringLiteral("停办")};
    return All_Kind_Tables();
}

// ---------------------------------------------------------------------------
// Region condition

QString Reduce_Xzq_Code(const QString &trimmedCode)
{
    // Four zeros must be tested before two, because such a code ends in both: 110000 would
    // otherwise become 1100 and pass for a city.
    if (trimmedCode.endsWith(QLatin1String("0000")))
        return trimmedCode.left(2);
    if (trimmedCode.endsWith(QLatin1String("00")))
        return trimmedCode.left(4);
    return trimmedCode;
}

Xzq_Condition Make_Xzq_Condition(const QString &codeBoxText)
{
    Xzq_Condition c;
    c.Code = codeBoxText.trimmed();
    c.Reduced = Reduce_Xzq_Code(c.Code);
    // The level follows from the length left after the reduction: 110000 leaves 11 and is a
    // province, 110100 leaves 1101 and is a city, 110101 stays whole and is a county.
    switch (c.Reduced.size()) {
    case 2: c.Level = Xzq_Level::Province; break;
    case 4: c.Level = Xzq_Level::City; break;
    case 6:
        c.Level = Xzq_Level::County;
        c.Valid = Is_Numeric(c.Reduced);
        break;
    // Other lengths, the empty code included, keep Valid true and set no condition, so a caller
    // that must not touch all rows has to ask Has_Condition.
    default: c.Level = Xzq_Level::None; break;
    }
    return c;
}

Sql_Part Xzq_Code_Condition(const Xzq_Condition &cond, const QString &column)
{
    // The cast lets the prefix be compared for codes stored as numbers too: 131081 is compared by
    // "13" for a province and by "1310" for a city.
    switch (cond.Level) {
    case Xzq_Level::Province: return {QStringLiteral("substr(CAST(%1 AS TEXT),1,2) = ?").arg(column), {cond.Reduced}};
    case Xzq_Level::City: return {QStringLiteral("substr(CAST(%1 AS TEXT),1,4) = ?").arg(column), {cond.Reduced}};
    case Xzq_Level::County:
        // The code matches whether a file stores it as a number or as text
        // ('131081' in a column declared as text, or without a type). A code
        // that is not a number binds Null, which equals no row.
        if (!cond.Valid)
            return {QStringLiteral("%1 = ?").arg(column), {QVariant()}};
        // For 131081 the two placeholders receive the integer 131081 and the text "131081", in
        // that order.
        return {QStringLiteral("%1 IN (?, ?)").arg(column), {QVariant(qint64(Val(cond.Reduced))), cond.Reduced}};
    case Xzq_Level::None: break;
    }
    return {};
}

Sql_Part Xzq_Kind_Rows_Where(const Xzq_Condition &cond, const QString &kindTable, const QString &qualifier)
{
    // The table name does not enter the text, so it is checked by the assertion alone; where
    // assertions are compiled out, Q_UNUSED prevents a warning about the parameter.
    Q_ASSERT(Is_Kind_Table(kindTable));
    Q_UNUSED(kindTable);
    const QString column = qualifier.isEmpty() ? Code_Column : qualifier + QLatin1Char('.') + Code_Column;
    Sql_Part part = Xzq_Code_Condition(cond, column);
    if (!part.Text.isEmpty())
        part.Text = QStringLiteral(" WHERE ") + part.Text;
    return part;
}

Sql_Part Xzq_Djh_Subquery(const Xzq_Condition &cond, const QString &kindTable, const QString &schema)
{
    Q_ASSERT(Is_Kind_Table(kindTable));
    const QString table = schema.isEmpty() ? Sql_Name(kindTable) : schema + QLatin1Char('.') + Sql_Name(kindTable);
    // No qualifier is needed, since the sub-select names a single table and the bare column
    // resolves to it.
    Sql_Part where = Xzq_Kind_Rows_Where(cond, kindTable);
    return {QStringLiteral("SELECT \"登记号\" FROM ") + table + where.Text, where.Params};
}

// ---------------------------------------------------------------------------
// Names and codes

QString Get_Xzq_Mc(Connection &conn, const QString &code)
{
    Recordset rs = conn.Query(QStringLiteral("SELECT MC FROM cb08 WHERE DM = ?"), {Val(code)});
    // Eof has to be tested first, because without a row there is no value to ask for Null.
    if (rs.Eof() || rs.Value(0).isNull())
        return code;
    return rs.Value(0).toString();
}

QStringList Used_Xzq_Codes(Connection &conn, Xzq_Kinds kinds)
{
    QStringList codes;
    if (kinds == Xzq_Kinds::Stopped_Only) {
        Recordset rs = conn.Query(QStringLiteral("SELECT DISTINCT \"行政区代码\" FROM \"停办\" ORDER BY 1"));
        for (; !rs.Eof(); rs.Move_Next()) {
            const QString text = Get_Field_Str(rs.Field(0));
            if (!text.isEmpty())
                codes << text;
        }
        return codes;
    }
    // Four tables have to be merged, so the codes are collected as integers: one found in several
    // tables, or as a number in one and as text in another, comes out once, and the sort is
    // numeric.
    QList<qint64> numbers;
    for (const QString &table : All_Kind_Tables()) {
        Recordset rs = conn.Query(QStringLiteral("SELECT DISTINCT \"行政区代码\" FROM ") + Sql_Name(table));
        for (; !rs.Eof(); rs.Move_Next()) {
            const double value = Val(Get_Field_Str(rs.Field(0)));
            // Null becomes empty text and then 0, so it is left out here together with a stored
            // zero.
            if (value == 0)
                continue;
            const qint64 n = qint64(value);
            if (!numbers.contains(n))
                numbers << n;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (qint64 n : numbers)
        codes << QString::number(n);
    return codes;
}
