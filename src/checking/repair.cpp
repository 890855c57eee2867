#include "checking/repair.h"

#include "db/database.h"

namespace {

const QStringList Work_Tables = {QStringLiteral("TEMP_QLLX"), QStringLiteral("TEMP_QLPJ"),
                                 QStringLiteral("TEMP_QL_ZYCL"), QStringLiteral("TEMP_QL_ZL")};

// What differs between the two tables.
struct Clear_Table {
    QString table, work;
    QString missingType, missingGrade;  // on the table's own columns
    QString onlyComponents;             // rows the defaults are given to
    QString typeValue, gradeValue;      // the default as stored in the table
    QString defaultCoded;
    QString putBack;                    // statement 16
};

Clear_Table Zycl()
{
    Clear_Table t;
    t.table = QStringLiteral("资源储量");
    t.work = QStringLiteral("TEMP_QL_ZYCL");
    t.missingType = QStringLiteral("(矿石类型 IS NULL OR 矿石类型 = 0)");
    t.missingGrade = QStringLiteral("(矿石品级 IS NULL OR 矿石品级 = 0)");
    t.typeValue = QStringLiteral("TEMP_QLLX.LX");
    t.gradeValue = QStringLiteral("TEMP_QLPJ.PJ");
    t.defaultCoded = QStringLiteral(
        "(矿石类型 IN (70000, 70010) OR 矿石品级 IN (32, 500) OR (矿石品级 = 30 AND 矿产代码 = 11001))");
    t.putBack = QStringLiteral(
        "INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 金属量1, 矿石量1, "
        "基础储量类型, 金属量2, 矿石量2, 资源量类型, 金属量3, 矿石量3, 矿产组合码, 矿产组合, 原登记号, 显示序号, "
        "扣矿区编号, 扣登记分类编号) "
        "SELECT 登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, sum(金属量1), sum(矿石量1), "
        "基础储量类型, sum(金属量2), sum(矿石量2), 资源量类型, sum(金属量3), sum(矿石量3), 矿产组合码, 矿产组合, "
        "原登记号, max(显示序号), 扣矿区编号, 扣登记分类编号 FROM TEMP_QL_ZYCL "
        "GROUP BY 登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 基础储量类型, 资源量类型, "
        "矿产组合码, 矿产组合, 原登记号, 扣矿区编号, 扣登记分类编号");
    return t;
}

Clear_Table Kszl()
{
    Clear_Table t;
    t.table = QStringLiteral("质量");
    t.work = QStringLiteral("TEMP_QL_ZL");
    // Codes are texts here: "0" and blanks mean none as well.
    t.missingType = QStringLiteral("(矿石类型 IS NULL OR 矿石类型 = '0' OR trim(矿石类型) = '')");
    t.missingGrade = QStringLiteral("(矿石品级 IS NULL OR 矿石品级 = '0' OR trim(矿石品级) = '')");
    // A mean row describes its ores in free text; it keeps what it has.
    t.onlyComponents = QStringLiteral(" AND 均值标识 = 0");
    t.typeValue = QStringLiteral("CAST(TEMP_QLLX.LX AS TEXT)");
    t.gradeValue = QStringLiteral("CAST(TEMP_QLPJ.PJ AS TEXT)");
    t.defaultCoded = QStringLiteral(
        "(矿石类型 IN ('70000', '70010') OR 矿石品级 IN ('32', '500') OR (矿石品级 = '30' AND 矿产代码 = 11001))");
    t.putBack = QStringLiteral(
        "INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 组分单位, 均值标识, 显示序号) "
        "SELECT 登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 组分单位, 均值标识, max(显示序号) "
        "FROM TEMP_QL_ZL "
        "GROUP BY 登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 组分单位, 均值标识");
    return t;
}

void Run(Connection &conn, int kind, const std::function<void()> &step)
{
    for (const QString &sql : Get_Clear_SQL(kind)) {
        conn.Execute(sql);
        if (step) step();
    }
    conn.Forget_Schema();
}

} // namespace

QStringList Get_Clear_SQL(int kind)
{
    if (kind != Clear_Kind_Zycl && kind != Clear_Kind_Kszl) return {};
    const Clear_Table t = kind == Clear_Kind_Zycl ? Zycl() : Kszl();
    const QString takeType = t.missingType + t.onlyComponents;
    const QString takeGrade = t.missingGrade + t.onlyComponents;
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
               .arg(t.work, t.typeValue, takeType)
        << QStringLiteral("UPDATE %1 SET 矿石品级 = %2 FROM TEMP_QLPJ WHERE TEMP_QLPJ.DM = %1.矿产代码 AND %3")
               .arg(t.work, t.gradeValue, takeGrade)
    // Rows that already carry a default code merge with the repaired ones.
        << QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3").arg(t.work, t.table, t.defaultCoded)
        << QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, t.defaultCoded)
        << t.putBack
        << QStringLiteral("DROP TABLE %1").arg(t.work)
        << QStringLiteral("DROP TABLE TEMP_QLLX")
        << QStringLiteral("DROP TABLE TEMP_QLPJ");
    return sql;
}

void Clear_Zycl(Connection &conn, const std::function<void()> &step) { Run(conn, Clear_Kind_Zycl, step); }

void Clear_Kszl(Connection &conn, const std::function<void()> &step) { Run(conn, Clear_Kind_Kszl, step); }

void Clear_Ore_Codes(Connection &conn, const std::function<void()> &step)
{
    try {
        Transaction t(conn);
        for (const QString &table : Work_Tables) conn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        Clear_Zycl(conn, step);
        Clear_Kszl(conn, step);
        t.Commit();
    } catch (...) {
        conn.Forget_Schema();
        throw;
    }
}
