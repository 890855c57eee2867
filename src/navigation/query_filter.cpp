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


Filter_Sql Filter_Condition(const Query_Filter &filter)
{
    Filter_Sql out;
    auto add = [&](const QString &value, const char *condition, const QVariant &param) {
        if (value.isEmpty())
            return;
        out.Where += QString::fromUtf8(condition);
        out.Params.append(param);
    };
    // The same order as the dialog's boxes. "%" and "_" typed by the user keep
    // their pattern meaning, as a typed pattern always has here.
    const QString year = filter.Year.trimmed();
    add(year, " AND substr(停办.登记号, 8, 2) = ?", year.right(2));
    const QString number = filter.Number.trimmed();
    add(number, " AND 停办.登记号 LIKE '%' || ? || '%'", number);
    const QString holder = filter.Holder.trimmed();
    add(holder, " AND 停办.采矿权人 LIKE '%' || ? || '%'", holder);
    const QString areaName = filter.Area_Name.trimmed();
    add(areaName, " AND 停办.矿区名称 LIKE '%' || ? || '%'", areaName);
    const QString mineName = filter.Mine_Name.trimmed();
    add(mineName, " AND 停办.矿山名称 LIKE '%' || ? || '%'", mineName);
    // The region code is stored as a number; LIKE compares its decimal text.
    const QString region = filter.Region.trimmed();
    add(region, " AND 停办.行政区代码 LIKE ? || '%'", region);
    const QString areaNumber = filter.Area_Number.trimmed();
    add(areaNumber, " AND 停办.矿区编号 LIKE '%' || ? || '%'", areaNumber);
    // A registration qualifies once, however many reserve rows of the
    // mineral it has.
    const QString mineral = filter.Mineral.trimmed();
    add(mineral,
        " AND EXISTS (SELECT 1 FROM 资源储量 WHERE 资源储量.登记号 = 停办.登记号 AND 资源储量.矿产代码 = ?)",
        All_Digits(mineral) ? QVariant(mineral.toLongLong()) : QVariant(mineral));
    return out;
}
