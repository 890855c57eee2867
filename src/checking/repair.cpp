#include "checking/repair.h"

#include "db/database.h"

namespace {

const QStringList Work_Tables = {QStringLiteral("TEMP_QLLX"), QStringLiteral("TEMP_QLPJ"),
                                 QStringLiteral("TEMP_QL_ZYCL"), QStringLiteral("TEMP_QL_ZL")};

// What differs between the two tables: their columns in table order, the
// amounts that add up when rows merge, and whether ore codes are texts.
struct Clear_Table {
    QString table, work;
    QStringList columns;
    QStringList sums;
    bool textCodes = false;
};

const Clear_Table &Table_Of(int kind)
{
    static const Clear_Table zycl{
        QStringLiteral("资源储量"),
        QStringLiteral("TEMP_QL_ZYCL"),
        {QStringLiteral("登记号"),     QStringLiteral("矿产代码"),      QStringLiteral("统计对象"),
         QStringLiteral("矿石类型"),   QStringLiteral("矿石品级"),      QStringLiteral("储量类型"),
         QStringLiteral("金属量1"),    QStringLiteral("矿石量1"),       QStringLiteral("基础储量类型"),
         QStringLiteral("金属量2"),    QStringLiteral("矿石量2"),       QStringLiteral("资源量类型"),
         QStringLiteral("金属量3"),    QStringLiteral("矿石量3"),       QStringLiteral("矿产组合码"),
         QStringLiteral("矿产组合"),   QStringLiteral("原登记号"),      QStringLiteral("显示序号"),
         QStringLiteral("扣矿区编号"), QStringLiteral("扣登记分类编号")},
        {QStringLiteral("金属量1"), QStringLiteral("矿石量1"), QStringLiteral("金属量2"), QStringLiteral("矿石量2"),
         QStringLiteral("金属量3"), QStringLiteral("矿石量3")},
        false};
    static const Clear_Table kszl{QStringLiteral("质量"),
                                  QStringLiteral("TEMP_QL_ZL"),
                                  {QStringLiteral("登记号"), QStringLiteral("矿产代码"), QStringLiteral("统计对象"),
                                   QStringLiteral("矿石类型"), QStringLiteral("矿石品级"), QStringLiteral("组分名"),
                                   QStringLiteral("组分值"), QStringLiteral("组分单位"), QStringLiteral("均值标识"),
                                   QStringLiteral("显示序号")},
                                  {},
                                  true};
    return kind == Clear_Kind_Zycl ? zycl : kszl;
}

// A missing code: Null or 0, and for text codes also "0" and blanks.
QString Missing(const QString &column, bool text)
{
    return text ? QStringLiteral("(%1 IS NULL OR %1 = '0' OR trim(%1) = '')").arg(column)
                : QStringLiteral("(%1 IS NULL OR %1 = 0)").arg(column);
}

// The column holds one of the default codes (our own constants).
QString One_Of(const QString &column, const QStringList &codes, bool text)
{
    QStringList values;
    for (const QString &c : codes)
        values << (text ? QLatin1Char('\'') + c + QLatin1Char('\'') : c);
    return QStringLiteral("%1 IN (%2)").arg(column, values.join(QStringLiteral(", ")));
}

// Statement 16: one row per group of rows equal in every column but the
// amounts; amounts add up. The display order is part of the group: it tells
// the grid row (the coal seam, the ore body) a line belongs to, and reserves
// never move from one grid row to another, so that only lines of one grid
// row merge. A row that merges with no other goes back with its amounts as
// stored. An amount stored as a text (brought in from elsewhere) adds up to
// nothing: its row merges with no other, so that the text is kept.
QString Put_Back(const Clear_Table &t)
{
    QStringList picked, grouped, textAmounts;
    for (const QString &c : t.columns) {
        if (t.sums.contains(c)) {
            picked << QStringLiteral("CASE WHEN count(*) = 1 THEN max(%1) ELSE sum(%1) END").arg(c);
            textAmounts << QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(c);
        } else {
            picked << c;
            grouped << c;
        }
    }
    if (!textAmounts.isEmpty())
        grouped << QStringLiteral("CASE WHEN %1 THEN rowid END").arg(textAmounts.join(QStringLiteral(" OR ")));
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 GROUP BY %5")
        .arg(t.table, t.columns.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")), t.work,
             grouped.join(QStringLiteral(", ")));
}

void Run(Connection &conn, int kind, const std::function<void()> &step)
{
    for (const QString &sql : Get_Clear_SQL(kind)) {
        conn.Execute(sql);
        if (step)
            step();
    }
    conn.Forget_Schema();
}

}  // namespace

QStringList Get_Clear_SQL(int kind)
{
    if (kind != Clear_Kind_Zycl && kind != Clear_Kind_Kszl)
        return {};
    const Clear_Table &t = Table_Of(kind);
    // A mean row of 质量 describes its ores in free text; it keeps what it has.
    const QString onlyComponents = t.textCodes ? QStringLiteral(" AND 均值标识 = 0") : QString();
    const QString takeType = Missing(QStringLiteral("矿石类型"), t.textCodes) + onlyComponents;
    const QString takeGrade = Missing(QStringLiteral("矿石品级"), t.textCodes) + onlyComponents;
    const QString asStored = t.textCodes ? QStringLiteral("CAST(%1 AS TEXT)") : QStringLiteral("%1");
    const QString defaultCoded =
        QStringLiteral("(%1 OR %2 OR (%3 AND 矿产代码 = 11001))")
            .arg(One_Of(QStringLiteral("矿石类型"), {QStringLiteral("70000"), QStringLiteral("70010")}, t.textCodes),
                 One_Of(QStringLiteral("矿石品级"), {QStringLiteral("32"), QStringLiteral("500")}, t.textCodes),
                 One_Of(QStringLiteral("矿石品级"), {QStringLiteral("30")}, t.textCodes));
    QStringList sql;
    // Default type of each mineral: 70010 when cb02 lists exactly one type, else 70000.
    sql << QStringLiteral("CREATE TABLE TEMP_QLLX AS SELECT 矿产代码 AS DM, count(矿石类型) AS LX FROM cb02 "
                          "GROUP BY 矿产代码")
        << QStringLiteral("UPDATE TEMP_QLLX SET LX = 70010 WHERE LX = 1")
        << QStringLiteral("UPDATE TEMP_QLLX SET LX = 70000 WHERE LX <> 70010")
        // Default grade: 32 for exactly one grade in cb03, else 500; coal 30.
        << QStringLiteral("CREATE TABLE TEMP_QLPJ AS SELECT 矿产代码 AS DM, count(矿石品级) AS PJ FROM cb03 "
                          "GROUP BY 矿产代码")
        << QStringLiteral("UPDATE TEMP_QLPJ SET PJ = 32 WHERE PJ = 1")
        << QStringLiteral("UPDATE TEMP_QLPJ SET PJ = 500 WHERE PJ <> 32")
        << QStringLiteral("UPDATE TEMP_QLPJ SET PJ = 30 WHERE DM = 11001");
    sql << QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 WHERE %3").arg(t.work, t.table, takeType)
        << QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, takeType)
        << QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3").arg(t.work, t.table, takeGrade)
        << QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, takeGrade)
        << QStringLiteral("UPDATE %1 SET 矿石类型 = %2 FROM TEMP_QLLX WHERE TEMP_QLLX.DM = %1.矿产代码 AND %3")
               .arg(t.work, asStored.arg(QStringLiteral("TEMP_QLLX.LX")), takeType)
        << QStringLiteral("UPDATE %1 SET 矿石品级 = %2 FROM TEMP_QLPJ WHERE TEMP_QLPJ.DM = %1.矿产代码 AND %3")
               .arg(t.work, asStored.arg(QStringLiteral("TEMP_QLPJ.PJ")), takeGrade)
        // Rows that already carry a default code merge with the repaired ones.
        << QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3").arg(t.work, t.table, defaultCoded)
        << QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, defaultCoded) << Put_Back(t)
        << QStringLiteral("DROP TABLE %1").arg(t.work) << QStringLiteral("DROP TABLE TEMP_QLLX")
        << QStringLiteral("DROP TABLE TEMP_QLPJ");
    return sql;
}

void Clear_Zycl(Connection &conn, const std::function<void()> &step) { Run(conn, Clear_Kind_Zycl, step); }

void Clear_Kszl(Connection &conn, const std::function<void()> &step) { Run(conn, Clear_Kind_Kszl, step); }

void Clear_Ore_Codes(Connection &conn, const std::function<void()> &step)
{
    try {
        Transaction t(conn);
        for (const QString &table : Work_Tables)
            conn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        Clear_Zycl(conn, step);
        Clear_Kszl(conn, step);
        t.Commit();
    } catch (...) {
        conn.Forget_Schema();
        throw;
    }
}
