#pragma once
// The registration database the region import and deletion tests share, on
// DB_Conn in the test's own program folder, and helpers to put registrations
// of the four kinds (with their common rows) into it or into an import
// source.
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include "import_source_fixture.h"

class RegionDbTest : public ImportTest {
protected:
    // A registration of kind table `kind` with its region code, one row in
    // each of 登记, 报告 and 坐标 and two in each of 质量 and 资源储量.
    // `tag` goes into 登记.填表人 so a test can tell rows of the source from
    // rows of the database.
    static void Add_Reg(Connection &conn, const QString &kind, const QString &djh, const QVariant &region,
                        const QString &tag = QStringLiteral("本库"))
    {
        ImportTest::Add_Reg(conn, djh, tag, kind, region);
    }
    void Add_Reg(const QString &kind, const QString &djh, const QVariant &region)
    {
        Add_Reg(*DB_Conn, kind, djh, region);
    }
    using ImportTest::Djh;
    QStringList Djh(const QString &table) { return Djh(*DB_Conn, table); }

    // The shared database: 停办 registrations in the counties 110101 (two),
    // 110102, 110201 and 120101; 查明 and 占用 in 110101 and 压覆 in 120101;
    // 3990101052001 filed under 110101 and 3110101052009 under 120101, whose
    // numbers carry other region digits; and rows of 3110101052777 in 登记
    // and 质量 without any kind row.
    void Fill_Region_Db();
    // The numbers of the registrations Fill_Region_Db makes, kind rows and all.
    static QStringList Region_Db_Numbers();

    // Puts `code` into a region dialog's code box, presses its button 0
    // (导入 or 删除) and answers OK to its question: the boxes shown
    // meanwhile.
    template <typename Region_Dialog>
    static QList<MsgBox_Test::Box> Press_With_Code(Region_Dialog &dlg, const QString &code)
    {
        dlg.Picker()->Code_Box()->setText(code);
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbOK);
        QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
        return MsgBox_Test::Shown();
    }
};
