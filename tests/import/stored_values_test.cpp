// Values as other installations and older versions leave them, sent from one
// installation to another by every route: the two exports to database files
// with the three imports, and the XML file. What arrives is what was sent,
// each value with its storage class and its bytes: long decimals, 0, Null
// and '' apart, codes kept as text, a fraction in a whole-number column, a
// yes/no kept as 1, a blob and bytes that are not UTF-8 in text columns,
// characters outside the BMP; registrations without some of their rows.
#include <QCheckBox>
#include <QRadioButton>

#include <functional>

#include "common/program_folder.h"
#include "export/export_by_number.h"
#include "export/export_by_region.h"
#include "export/export_file.h"
#include "export/number_chooser.h"
#include "export/xml_dialogs.h"
#include "export/xml_exchange.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "import/import_by_region.h"
#include "import/import_by_region_dialog.h"
#include "import_source_fixture.h"
#include "services/record_tables.h"

namespace {

const QString Full = QStringLiteral("3110101000001");     // every odd value
const QString Partial = QStringLiteral("3110101000002");  // no 坐标, 质量 or 资源储量 rows
const QString Refused = QStringLiteral("3110101000004");  // a text no number reads in a number column

// Odd values written as other writers leave them: SQL literals, so that each
// is stored exactly so. `rowPathBytes` adds a text of bytes that are not
// UTF-8 to 停办, which the table copy of the database imports reads row by
// row (Refused makes it do so).
void Add_Odd_Registrations(Connection &c, bool rowPathBytes)
{
    const char *sql[] = {
        "INSERT INTO 登记 (登记号, 填表人, 填表负责人, 填表日期, 填报单位, 核实意见, 核实负责人, 核实单位, 核实日期) VALUES "
        "('3110101000001', '', NULL, '2008-3-5 0:00:00', CAST(X'E4B8ADFF' AS TEXT), '𠀀𪚥' || char(13,10), X'0001FF', "
        "'130104', '  ')",
        "INSERT INTO 停办 (登记号, 行政区代码, 邮政编码, 通讯地址, 方位, 至县直距, 中心点Y坐标, 中心点X坐标, 经济类型码, "
        "所属矿山编号, 矿体总数, 剥离系数, 总厚度, 东经止, 选矿能力) VALUES ('3110101000001', 110101, '022102', X'00FF', "
        "3.3333333333333335, 123456.789012345, 1e-7, 0.0, 3.5, 2.5, 0, 1e300, 4.9e-324, -1.5, 0.30000000000000004)",
        "INSERT INTO 报告 (登记号, 报告名称, 未用原因1码, 未用原因2码) VALUES ('3110101000001', NULL, 0, 99999999999)",
        "INSERT INTO 质量 (登记号, 矿产代码, 矿石类型, 组分值, 均值标识, 显示序号) VALUES ('3110101000001', 11001, '022102', 0.1, 1, 1)",
        "INSERT INTO 质量 (登记号, 矿产代码, 矿石类型, 组分值, 均值标识, 显示序号) VALUES ('3110101000001', 11001, '0', 0, -1, 2)",
        "INSERT INTO 资源储量 (登记号, 矿产代码, 矿石量1, 金属量1, 矿石类型, 矿石品级, 显示序号) VALUES "
        "('3110101000001', 11001, 1e-7, 0, 70010.5, 1.5, 1)",
        "INSERT INTO 坐标 (登记号, 矿权面积, 矿权坐标) VALUES ('3110101000001', 0.1, '1,𠀀' || char(13) || '2')",
        "INSERT INTO 登记 (登记号) VALUES ('3110101000002')",
        "INSERT INTO 停办 (登记号, 行政区代码) VALUES ('3110101000002', 110101)",
        "INSERT INTO 报告 (登记号, 报告名称, 未用原因1码) VALUES ('3110101000002', '', 0)",
        "INSERT INTO 登记 (登记号) VALUES ('3110101000004')",
        "INSERT INTO 停办 (登记号, 行政区代码, 采矿能力) VALUES ('3110101000004', 110101, '约12')",
    };
    for (const char *s : sql)
        c.Execute(QString::fromUtf8(s));
    if (rowPathBytes)
        c.Execute("UPDATE 停办 SET 矿山名称 = CAST(X'E4B8ADFF' AS TEXT) WHERE 登记号 = ?", {Full});
}

// The rows of the numbers in the record tables, each value as its storage
// class and its bytes (a real with 17 digits).
QStringList Stored(Connection &conn, const QStringList &numbers)
{
    QStringList out;
    for (const QString &t : Registration_Record_Tables()) {
        QStringList cols;
        for (const Column_Info &c : conn.Columns(t))
            cols << QStringLiteral(
                        "'%1='||typeof(\"%1\")||':'||CASE typeof(\"%1\") WHEN 'real' THEN printf('%!.17g', \"%1\") "
                        "ELSE hex(\"%1\") END")
                        .arg(c.Name);
        for (const QString &djh : numbers)
            for (Recordset r = conn.Query(QStringLiteral("SELECT %1 FROM \"%2\" WHERE 登记号 = ? ORDER BY rowid")
                                              .arg(cols.join("||' '||"), t),
                                          {djh});
                 !r.Eof(); r.Move_Next())
                out << t + ' ' + r.Value(0).toString();
    }
    return out;
}

class StoredValuesTest : public ImportTest {};

// Exported by number and by region, then imported by region, by number and
// as all records: the exports hold every value as stored, and every import
// brings each value of the registrations it brings as the source holds it;
// the registration with a text in a number column is refused, saying why.
TEST_F(StoredValuesTest, EveryDatabaseRouteCarriesEachValueAsStored)
{
    Province_Code = 110000;
    Add_Odd_Registrations(*DB_Conn, false);
    const QStringList sent = Stored(*DB_Conn, {Full, Partial});
    ASSERT_EQ(sent.size(), 10);
    const QString byNumber = Export("by_number.mdb", [](Export_File &f) { Fill_Djh_Export(f, {}, true); });
    const QString byRegion = Export("by_region.mdb", [](Export_File &f) {
        Fill_Xzq_Export(f, Make_Xzq_Condition("110101"), Xzq_Kinds::Stopped_Only);
    });
    const QString sources[] = {byNumber, byRegion};
    for (const QString &file : sources) {
        Connection exported = Connection::Open(file, true);
        EXPECT_EQ(Stored(exported, {Full, Partial, Refused}), Stored(*DB_Conn, {Full, Partial, Refused}))
            << file.toStdString();
    }

    const char *names[] = {"by region", "by number", "all records"};
    const std::function<void(const QString &)> imports[] = {
        [](const QString &file) {
            DataImportXzq d;
            FileDialog_Test::Queue(file);
            d.Command4_Click();
            MsgBox_Test::Queue(vbOK);  // import every region
            d.Command2_Click(0);
        },
        [](const QString &file) {
            DataImport d;
            FileDialog_Test::Queue(file);
            d.Command4_Click();
            d.Chooser()->Command1_Click(2);  // every number
            MsgBox_Test::Queue(vbOK);
            d.Command2_Click(0);
        },
        [](const QString &file) {
            DataImportAll d;
            FileDialog_Test::Queue(file);
            d.Command4_Click();
            d.Command2_Click(0);
        },
    };
    int n = 0;
    for (const QString &file : sources)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(file.toStdString() + ", imported " + names[i]);
            *DB_Conn = Connection::Open(Copy_Template_As(QStringLiteral("target%1.mdb").arg(++n)));
            MsgBox_Test::Clear();
            imports[i](file);
            EXPECT_EQ(Stored(*DB_Conn, {Full, Partial, Refused}), sent);
            const QString done = MsgBox_Test::Shown().last().text;
            EXPECT_TRUE(done.startsWith("数据导入完成！") && done.contains("导入登记 2 个，未导入 1 个")
                        && done.contains(Refused + "  [停办]表：字段“采矿能力”"))
                << done.toStdString();
        }
}

// One XML file of both registrations, imported into another database: every
// value arrives with its storage class and bytes, those the file writes as
// base64 included (a blob, a text of bytes that are not UTF-8).
TEST_F(StoredValuesTest, AnXmlFileCarriesEachValueAsStored)
{
    Add_Odd_Registrations(*DB_Conn, true);
    const QString xml = Program_Folder() + "/two.xml";
    QString result = "1";
    Export_Xml_Registrations(DB_Conn->Path(), Program_Folder(), Xml_Db_Kind, Xml_System_Code, xml, Path("key.sys"),
                             Xml_Tables, Xml_Query, {Full, Partial}, Xml_Header(Full), result);
    ASSERT_EQ(result, "1") << Xml_Last_Error().toStdString();

    const QString target = Copy_Template_As("target.mdb");
    QString file = xml;
    xmlimport(nullptr, target, Program_Folder(), Xml_Db_Kind, Xml_System_Code, file, Path("key.sys"), Path("value.sys"),
              Xml_Tables, Xml_Key, result);
    ASSERT_EQ(result, "1") << Xml_Last_Error().toStdString();
    Connection arrived = Connection::Open(target, true);
    EXPECT_EQ(Stored(arrived, {Full, Partial}), Stored(*DB_Conn, {Full, Partial}));
}

}  // namespace
