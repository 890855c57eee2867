#include "import_by_region_fixture.h"

#include "common/program_folder.h"
#include "form/form_globals.h"
#include "shell/globals.h"

namespace {
const QStringList Record_Tables{"登记", "停办", "报告", "坐标", "质量", "资源储量", "查明", "占用", "压覆"};
}

void RegionDbTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Reset_Shell_Globals();
    Reset_Form_Globals();
    With_Template();
    Copy_Template_As(QStringLiteral("djk.mdb"));
    DB_File = QStringLiteral("djk.mdb");
    DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    boxes_ = std::make_unique<MsgBox_Test::Scope>();
    files_ = std::make_unique<FileDialog_Test::Scope>();
}

void RegionDbTest::TearDown()
{
    files_.reset();
    boxes_.reset();
    DB_Conn->Close();
    Reset_Shell_Globals();
    Reset_Form_Globals();
    ProgramFolderTest::TearDown();
}

void RegionDbTest::Add_Reg(Connection &conn, const QString &kind, const QString &djh, const QVariant &region,
                           bool common, const QString &tag)
{
    conn.Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, 行政区代码) VALUES (?, ?)").arg(kind), {djh, region});
    if (!common) return;
    conn.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) VALUES (?, ?)"), {djh, tag});
    conn.Execute(QStringLiteral("INSERT INTO 报告 (登记号) VALUES (?)"), {djh});
    conn.Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标) VALUES (?, ?)"), {djh, QStringLiteral("1,2")});
    for (int i = 1; i <= 2; ++i) {
        conn.Execute(QStringLiteral("INSERT INTO 质量 (登记号, 矿产代码, 显示序号) VALUES (?, ?, ?)"), {djh, 100 + i, i});
        conn.Execute(QStringLiteral("INSERT INTO 资源储量 (登记号, 矿产代码, 显示序号) VALUES (?, ?, ?)"),
                     {djh, 100 + i, i});
    }
}

QStringList RegionDbTest::Djh(Connection &conn, const QString &table)
{
    Recordset rs = conn.Query(QStringLiteral("SELECT DISTINCT 登记号 FROM \"%1\" ORDER BY 1").arg(table));
    QStringList out;
    for (; !rs.Eof(); rs.Move_Next()) out << rs.Value(0).toString();
    return out;
}

long long RegionDbTest::Count(Connection &conn, const QString &table)
{
    return conn.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

QStringList RegionDbTest::Snapshot(Connection &conn)
{
    QStringList out;
    for (const QString &t : Record_Tables) {
        Recordset rs = conn.Query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        for (; !rs.Eof(); rs.Move_Next()) {
            QStringList cells{t};
            for (int i = 0; i < rs.Field_Count(); ++i) cells << rs.Value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}
