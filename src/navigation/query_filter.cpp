#include "navigation/query_filter.h"

#include "common/text.h"

Query_Filter Query_Conditions;

bool Query_Filter::Is_Empty() const
{
    for (const QString *v : {&Year, &Number, &Holder, &Area_Name, &Mine_Name, &Region, &Area_Number, &Mineral})
        if (!v->trimmed().isEmpty())
            return false;
    return true;
}

void Reset_Navigation_Globals() { Query_Conditions = Query_Filter(); }

bool Filter_Sql::Reads_Beyond(const QStringList &covered) const
{
    for (const QString &column : Columns)
        if (!covered.contains(column))
            return true;
    return false;
}

namespace {

// The region condition: the codes whose decimal text begins with the typed
// digits. A code of six digits begins with the k digits p exactly when it
// lies in [p × 10^(6−k), (p + 1) × 10^(6−k)); written as that range the
// condition can use the index on the code. The codes that are not six-digit
// numbers (texts, other lengths), where the range says nothing, are found by
// the LIKE in a lookup of their own over the two ends of the code's index
// (below 100000, from 1000000 on, texts included), which is empty in the
// common case; as a list of codes it leaves the range to serve the query
// (an OR of the range and LIKEs on the row made the region tree's DISTINCT
// walk the whole index). A code of that list equals no six-digit number, so
// the two parts select the same rows as the LIKE would on every row. A whole
// province or more is read from end to end anyway, so its range stays off
// the index, which would fetch the rows one by one.
void Add_Region(Filter_Sql &out, const QString &region)
{
    const bool digits = !region.isEmpty() && region.size() <= 6 && All_Digits(region) && region[0] != QLatin1Char('0');
    if (!digits) {
        out.Where += QStringLiteral(" AND 停办.行政区代码 LIKE ? || '%'");
        out.Params.append(region);
        return;
    }
    qlonglong scale = 1;
    for (qsizetype i = region.size(); i < 6; ++i)
        scale *= 10;
    const qlonglong low = region.toLongLong() * scale;
    const QString c = region.size() >= 4 ? QStringLiteral("停办.行政区代码") : QStringLiteral("+停办.行政区代码");
    out.Where += QStringLiteral(" AND ((%1 >= ? AND %1 < ?) OR %1 IN ("
                                "SELECT odd.行政区代码 FROM 停办 AS odd WHERE odd.行政区代码 < 100000"
                                " AND odd.行政区代码 LIKE ? || '%' UNION ALL "
                                "SELECT odd.行政区代码 FROM 停办 AS odd WHERE odd.行政区代码 >= 1000000"
                                " AND odd.行政区代码 LIKE ? || '%'))")
                     .arg(c);
    out.Params << low << low + scale << region << region;
}

}  // namespace

Filter_Sql Filter_Condition(const Query_Filter &filter)
{
    Filter_Sql out;
    auto add = [&](const QString &value, const char *condition, const QVariant &param, const char *column) {
        if (value.isEmpty())
            return;
        out.Where += QString::fromUtf8(condition);
        out.Params.append(param);
        out.Columns.append(QString::fromUtf8(column));
    };
    // The same order as the dialog's boxes. "%" and "_" typed by the user keep
    // their pattern meaning, as a typed pattern always has here.
    const QString year = filter.Year.trimmed();
    add(year, " AND substr(停办.登记号, 8, 2) = ?", year.right(2), "登记号");
    const QString number = filter.Number.trimmed();
    add(number, " AND 停办.登记号 LIKE '%' || ? || '%'", number, "登记号");
    const QString holder = filter.Holder.trimmed();
    add(holder, " AND 停办.采矿权人 LIKE '%' || ? || '%'", holder, "采矿权人");
    const QString areaName = filter.Area_Name.trimmed();
    add(areaName, " AND 停办.矿区名称 LIKE '%' || ? || '%'", areaName, "矿区名称");
    const QString mineName = filter.Mine_Name.trimmed();
    add(mineName, " AND 停办.矿山名称 LIKE '%' || ? || '%'", mineName, "矿山名称");
    // The region code is stored as a number; the typed digits begin its
    // decimal text.
    const QString region = filter.Region.trimmed();
    if (!region.isEmpty()) {
        Add_Region(out, region);
        out.Columns.append(QStringLiteral("行政区代码"));
    }
    const QString areaNumber = filter.Area_Number.trimmed();
    add(areaNumber, " AND 停办.矿区编号 LIKE '%' || ? || '%'", areaNumber, "矿区编号");
    // A registration qualifies once, however many reserve rows of the
    // mineral it has.
    const QString mineral = filter.Mineral.trimmed();
    add(mineral, " AND EXISTS (SELECT 1 FROM 资源储量 WHERE 资源储量.登记号 = 停办.登记号 AND 资源储量.矿产代码 = ?)",
        All_Digits(mineral) ? QVariant(mineral.toLongLong()) : QVariant(mineral), "登记号");
    return out;
}
