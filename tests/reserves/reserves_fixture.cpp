/*
 * Gives each reserves test a database of its own, copied from the template, with helpers to fill
 * it and to read it back. SetUp clears the globals and opens the copy as DB_Conn, and the row
 * helpers reach it through Db(). The Add overloads insert rows directly, without the code under
 * test, and Quality_Rows and Reserve_Rows turn the stored rows into text that a test can compare
 * whole. A statistics database is separate and is created only by the tests that ask for it.
 */
#include "reserves/reserves_fixture.h"

#include "common/numbers.h"
#include "records/record_globals.h"
#include "reserves/reserve_rows.h"
#include "services/code_lookup.h"
#include "services/globals.h"

const QString DJH = QStringLiteral("3110000082001");
const QString Other_DJH = QStringLiteral("3110000082002");

void ReservesTest::SetUp()
{
    ProgramFolderTest::SetUp();
    // Globals outlive a single test, so what an earlier one left is cleared before the database is
    // opened, and again in TearDown.
    Reset_Shell_Globals();
    Reset_Records_Globals();
    Reset_Code_Lookup_Globals();
    Reset_Reserves_Globals();
    const QString db = Copy_Template_As(QStringLiteral("djk.mdb"));
    DB_Conn = std::make_unique<Connection>(Connection::Open(db));
}

void ReservesTest::TearDown()
{
    // The connection is closed first and the base class torn down last, the reverse of SetUp.
    DB_Conn->Close();
    Reset_Shell_Globals();
    Reset_Records_Globals();
    Reset_Code_Lookup_Globals();
    Reset_Reserves_Globals();
    ProgramFolderTest::TearDown();
}

Connection &ReservesTest::Db() { return *DB_Conn; }

void ReservesTest::Add(const Q_Row &q)
{
    // Values are bound by position, so their order must follow the column list. A default
    // QVariant() goes in as null, which is how a test stores a key row.
    Db().Execute(
        QStringLiteral(
            "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
            "VALUES (?,?,?,?,?,?,?,?,?,?)"),
        {q.djh, q.mineral, q.stat, q.type, q.grade, q.mean, q.name, q.value, q.unit, q.order});
}

void ReservesTest::Add(const R_Row &r)
{
    Db().Execute(QStringLiteral(
                     "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,储量类型,金属量1,矿石量1,"
                     "基础储量类型,金属量2,矿石量2,资源量类型,金属量3,矿石量3,矿产组合码,矿产组合,显示序号,扣矿区编号) "
                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {r.djh, r.mineral, r.stat, r.type, r.grade, r.code1, r.metal1, r.ore1, r.code2, r.metal2, r.ore2,
                  r.code3, r.metal3, r.ore3, r.comboCode, r.combo, r.order, r.deducted});
}

// Adds a computed column that fails for the row with the given order number and is null for the
// others, so a query that reads it breaks off at that row. The number is part of the column name,
// so a second call with another number can add its own column.
void ReservesTest::Make_Unreadable(const QString &table, int order)
{
    // abs() of the smallest integer is an integer overflow.
    Db().Execute(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN 读不出%2 AS "
                                "(CASE WHEN 显示序号 = %2 THEN abs(-9223372036854775807 - 1) END)")
                     .arg(table)
                     .arg(order));
}

void ReservesTest::Add_Mine(const QString &djh, const QVariant &area, const QVariant &mine)
{
    Db().Execute(QStringLiteral("INSERT INTO 停办 (登记号, 矿区编号, 所属矿山编号) VALUES (?, ?, ?)"),
                 {djh, area, mine});
}

// Null is written as "~" to tell it from an empty text, and is tested first because toString()
// would give an empty text for it too. Example: "S", 12.0, "" and 1204 give "S|12||1204".
QString Row_Text(const QVariantList &values)
{
    QStringList parts;
    for (const QVariant &v : values) {
        if (v.isNull())
            parts << QStringLiteral("~");
        else if (v.typeId() == QMetaType::Double)
            parts << Num_Text(v.toDouble());
        else
            parts << v.toString();
    }
    return parts.join(QLatin1Char('|'));
}

namespace {

// The query must have exactly one parameter, the registration number. Rows keep the order of the
// query, so its ORDER BY decides what the tests compare.
QStringList Texts(Connection &db, const QString &sql, const QString &djh)
{
    QStringList rows;
    Recordset rs = db.Query(sql, {djh});
    for (; !rs.Eof(); rs.Move_Next()) {
        QVariantList values;
        for (int i = 0; i < rs.Field_Count(); ++i)
            values << rs.Value(i);
        rows << Row_Text(values);
    }
    return rows;
}

}  // namespace

QStringList ReservesTest::Quality_Rows(const QString &djh)
{
    // rowid settles equal order numbers, so the result does not depend on how the database happens
    // to read the rows.
    return Texts(
        Db(),
        QStringLiteral("SELECT 矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号 FROM 质量 "
                       "WHERE 登记号 = ? ORDER BY 显示序号, rowid"),
        djh);
}

QStringList ReservesTest::Reserve_Rows(const QString &djh)
{
    return Texts(Db(),
                 QStringLiteral(
                     "SELECT 矿产代码,统计对象,矿石类型,矿石品级,储量类型,金属量1,矿石量1,基础储量类型,金属量2,矿石量2,"
                     "资源量类型,金属量3,矿石量3,矿产组合码,矿产组合,显示序号,扣矿区编号 FROM 资源储量 "
                     "WHERE 登记号 = ? ORDER BY 矿产代码, 统计对象, 矿石类型, 矿石品级, 显示序号, rowid"),
                 djh);
}

Connection ReservesTest::Make_Statistics_Database()
{
    // Both globals must be set before TJK_Full_Path() is called, which builds the path from them.
    // The open connection passes to the caller.
    TJK_Path = dir_.path();
    TJK_File = QStringLiteral("tjk.mdb");
    Connection tjk = Connection::Create(TJK_Full_Path());
    tjk.Execute_Script(QStringLiteral(
        "CREATE TABLE KCL_KS (KQBH TEXT(20), DJFLBH LONG, ND LONG);"
        "CREATE TABLE KCL_ZYCL (ND LONG, KQBH TEXT(20), DJFLBH LONG, KCDM LONG, TJDX LONG, KSLX LONG, KSPJ LONG,"
        " ZYCLLB LONG, ZYCLLX TEXT(10), JSL DOUBLE, KSL DOUBLE, KCZHM LONG, KCZH TEXT(50));"
        "CREATE TABLE KCL_SJKCS (BBH TEXT(10));"
        "INSERT INTO KCL_SJKCS VALUES ('1.44');"));
    return tjk;
}
