#include "export_fixture.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "common/program_folder.h"
#include "db/database.h"
#include "export/region_picker.h"
#include "shell/globals.h"

QStringList Dump_Tree(QTreeWidget *tree)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0) + QStringLiteral(" [")
                     + Xzq_Tree::Key_Of(*it) + QLatin1Char(']');
    }
    return lines;
}

void ExportDbTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Reset_Shell_Globals();
    With_Template();
    Copy_Template_As(QStringLiteral("djk.mdb"));
    DB_File = QStringLiteral("djk.mdb");
    DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    boxes_ = std::make_unique<MsgBox_Test::Scope>();
    files_ = std::make_unique<FileDialog_Test::Scope>();
}

void ExportDbTest::TearDown()
{
    files_.reset();
    boxes_.reset();
    DB_Conn->Close();
    Reset_Shell_Globals();
    ProgramFolderTest::TearDown();
}

void ExportDbTest::Add_Reg(const QString &kind, const QString &djh, const QVariant &region, bool common)
{
    DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, 行政区代码) VALUES (?, ?)").arg(kind), {djh, region});
    if (!common)
        return;
    DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) VALUES (?, ?)"), {djh, QStringLiteral("张三")});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号) VALUES (?)"), {djh});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标) VALUES (?, ?)"), {djh, QStringLiteral("1,2")});
    for (int i = 1; i <= 2; ++i) {
        DB_Conn->Execute(QStringLiteral("INSERT INTO 质量 (登记号, 矿产代码, 显示序号) VALUES (?, ?, ?)"), {djh, 100 + i, i});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 资源储量 (登记号, 矿产代码, 显示序号) VALUES (?, ?, ?)"),
                         {djh, 100 + i, i});
    }
}

QStringList ExportDbTest::Djh_Rows(const QString &path, const QString &table)
{
    Connection c = Connection::Open(path, true);
    Recordset rs = c.Query(QStringLiteral("SELECT 登记号 FROM \"%1\" ORDER BY rowid").arg(table));
    QStringList rows;
    for (; !rs.Eof(); rs.Move_Next())
        rows << rs.Value(0).toString();
    return rows;
}

long long ExportDbTest::Count(const QString &path, const QString &table)
{
    Connection c = Connection::Open(path, true);
    return c.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}
