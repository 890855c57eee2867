#pragma once
// A registration database made from the template in the test's own program
// folder and opened on DB_Conn, with message boxes and file dialogs answered
// by the test seams, and a way to put registrations of the four kinds (with
// their rows of the common tables) into it or into another file made from
// the template.
#include <QString>
#include <QVariant>

#include <memory>

#include "common/program_folder.h"
#include "db/database.h"
#include "form/form_globals.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "support/fixtures.h"

class RegistrationDbTest : public ProgramFolderTest {
protected:
    void SetUp() override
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

    void TearDown() override
    {
        files_.reset();
        boxes_.reset();
        DB_Conn->Close();
        Reset_Shell_Globals();
        Reset_Form_Globals();
        ProgramFolderTest::TearDown();
    }

    // A registration of kind table `kind` (停办, 查明, 占用 or 压覆) with its
    // region code (Null when invalid); with `common`, one row in each of
    // 登记, 报告 and 坐标 and two rows in each of 质量 and 资源储量. `tag`
    // goes into 登记.填表人, so that a test can tell rows of two files apart.
    static void Add_Reg(Connection &conn, const QString &kind, const QString &djh, const QVariant &region,
                        bool common = true, const QString &tag = QStringLiteral("本库"))
    {
        conn.Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, 行政区代码) VALUES (?, ?)").arg(kind), {djh, region});
        if (!common)
            return;
        conn.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) VALUES (?, ?)"), {djh, tag});
        conn.Execute(QStringLiteral("INSERT INTO 报告 (登记号) VALUES (?)"), {djh});
        conn.Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标) VALUES (?, ?)"), {djh, QStringLiteral("1,2")});
        for (int i = 1; i <= 2; ++i) {
            conn.Execute(QStringLiteral("INSERT INTO 质量 (登记号, 矿产代码, 显示序号) VALUES (?, ?, ?)"),
                         {djh, 100 + i, i});
            conn.Execute(QStringLiteral("INSERT INTO 资源储量 (登记号, 矿产代码, 显示序号) VALUES (?, ?, ?)"),
                         {djh, 100 + i, i});
        }
    }
    void Add_Reg(const QString &kind, const QString &djh, const QVariant &region, bool common = true)
    {
        Add_Reg(*DB_Conn, kind, djh, region, common);
    }

    static long long Count(Connection &conn, const QString &table)
    {
        return conn.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
    }

    std::unique_ptr<MsgBox_Test::Scope> boxes_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
};
