/*
 * Fills the registration database in bulk for the export tests and reads results back from files.
 * The row readers open a file by its path with a connection of their own, so they see what is
 * stored there and not the state of DB_Conn. Add_Many_Regs writes through the shared DB_Conn
 * instead, in its own transaction.
 */
#include "export_fixture.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "common/program_folder.h"
#include "db/database.h"
#include "export/xzq_picker.h"
#include "services/globals.h"

QStringList Dump_Tree(QTreeWidget *tree)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        // The depth is the number of parents, so a top item has 0 and its child is indented by two
        // blanks.
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0) + QStringLiteral(" [") + Xzq_Tree::Key_Of(*it)
                     + QLatin1Char(']');
    }
    return lines;
}

QString ExportDbTest::Export_Folder_File(const QString &name)
{
    QDir(Program_Folder()).mkpath(QStringLiteral("导出数据"));
    return Program_Folder() + QStringLiteral("/导出数据/") + name;
}

void ExportDbTest::Add_Many_Regs(int count, int region)
{
    // Takes effect only with the Commit at the end.
    Transaction t(*DB_Conn);
    DB_Conn->Execute(QStringLiteral("CREATE TEMP TABLE many (djh TEXT)"));
    // Counts from 0 to count - 1: for 3 the numbers are 3200000000000 to 3200000000002. The first
    // row is made before the limit is tested, so count must be at least 1. Every call starts again
    // at 0.
    DB_Conn->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                    "INSERT INTO temp.many SELECT '32' || printf('%011d', i) FROM n"),
                     {count});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码) SELECT djh, ? FROM temp.many"), {region});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) SELECT djh, '张三' FROM temp.many"));
    DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号) SELECT djh FROM temp.many"));
    DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标) SELECT djh, '1,2' FROM temp.many"));
    // The two rows of a registration differ in 矿产代码 (101 and 102) and 显示序号 (1 and 2).
    for (int i = 1; i <= 2; ++i) {
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 质量 (登记号, 矿产代码, 显示序号) SELECT djh, ?, ? FROM temp.many"),
            {100 + i, i});
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 资源储量 (登记号, 矿产代码, 显示序号) SELECT djh, ?, ? FROM temp.many"),
            {100 + i, i});
    }
    // Lets a later call on the same connection create the table again.
    DB_Conn->Execute(QStringLiteral("DROP TABLE temp.many"));
    t.Commit();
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
    return Count(c, table);
}

void ExportDbTest::Write_File(const QString &path, const QByteArray &bytes)
{
    // Opening for writing empties an existing file first.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray ExportDbTest::Read_File(const QString &path)
{
    QFile f(path);
    // An absent file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
