#pragma once
// The conditions of the query dialog that filter the navigator's lists and
// trees. They stay in force for every later rebuild until the query button
// is pressed again. Each field left empty (or blank) sets no condition; with
// every field empty the navigator shows every registration.
//
// The conditions reach SQL only as bound values: Filter_Sql() writes the
// condition text from the program's own fragments and hands the values back
// as parameters.
#include <QString>
#include <QStringList>
#include <QVariantList>

struct Query_Filter {
    QString Year;         // 登记年度: four digits; characters 8-9 of 登记号 carry its last two
    QString Number;       // part of 登记号
    QString Holder;       // part of 采矿权人
    QString Area_Name;    // part of 矿区名称
    QString Mine_Name;    // part of 矿山名称
    QString Region;       // leading digits of 行政区代码: 2 a province, 4 a city, 6 a county
    QString Area_Number;  // part of 矿区编号
    QString Mineral;      // 矿产代码 of at least one 资源储量 row of the registration

    bool Is_Empty() const;
    bool operator==(const Query_Filter &) const = default;
};

// The conditions in force (the query dialog sets them). Start value: empty.
extern Query_Filter Query_Conditions;

// Puts the navigator's globals back to their start values (tests, start-up).
void Reset_Navigation_Globals();

// A condition on the rows of 停办, as SQL text to append after a WHERE
// condition (empty, or a run of " AND ..." terms that name 停办's columns
// qualified by "停办.") and the values its "?" stand for, in order, with the
// columns of 停办 it reads.
struct Filter_Sql {
    QString Where;
    QVariantList Params;
    QStringList Columns;

    // Whether the condition reads a column of 停办 that `covered` (the
    // columns of the index a query walks) does not hold. A query that
    // walks an index in its order then fetches the rows of the table one by
    // one in that order, a page read for almost every row; it does better
    // to read the table from end to end and sort what it selects.
    bool Reads_Beyond(const QStringList &covered) const;
};
Filter_Sql Filter_Condition(const Query_Filter &filter);
