// The program folder as scripts/install lays it out (what scripts/run brings
// before it starts the program), then start-up on it: the first export of
// each database export goes to the path the dialog proposes.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

#include "app/program_fixture.h"
#include "common/program_folder.h"
#include "export/export_by_number.h"
#include "export/export_by_region.h"
#include "export/number_chooser.h"

namespace {

// Fills the test's program folder as scripts/run does before it starts the
// program; the build is this test's own.
void Install_Program_Files()
{
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUARNEL_BUILD_DIR"), QDir(QStringLiteral(QUARNEL_PROGRAM_DIR "/..")).absolutePath());
    env.insert(QStringLiteral("QUARNEL_PROGRAM_FOLDER"), Program_Folder());
    install.setProcessEnvironment(env);
    install.start(QStringLiteral("bash"), {QStringLiteral(QUARNEL_SOURCE_DIR "/scripts/install")});
    ASSERT_TRUE(install.waitForFinished(120000)) << "scripts/install did not finish";
    ASSERT_EQ(install.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
}

TEST_F(ProgramTest, BothDatabaseExportsTakeTheirProposedPathInAFreshProgramFolder)
{
    QDir(Program_Folder()).removeRecursively();  // nothing but what the script brings
    ASSERT_NO_FATAL_FAILURE(Install_Program_Files());
    EXPECT_TRUE(QFileInfo(Program_File(QStringLiteral("导出数据"))).isDir());
    // The reader the program starts for each Access file, beside it.
    EXPECT_TRUE(QFileInfo(Program_File(QStringLiteral("quarnel-access-reader"))).isExecutable());
    ASSERT_EQ(Run_Startup(), Startup_Go_On);
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 行政区代码) VALUES ('3110101262001', 110101)");
    DB_Conn->Execute("INSERT INTO 登记 (登记号) VALUES ('3110101262001')");

    {
        DataExportXzq d;
        const QString proposed = d.Text1()->text();
        EXPECT_TRUE(proposed.startsWith(Program_Folder() + QStringLiteral("/导出数据/"))) << proposed.toStdString();
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbOK);  // every region
        d.Command2_Click(0);
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"行政区未选择,导出全库数据吗?", "数据导出完成！"}));
        EXPECT_TRUE(QFile::exists(proposed));
        QFile::remove(proposed);
    }
    {
        DataExport d;
        const QString proposed = d.Text1()->text();
        EXPECT_TRUE(proposed.startsWith(Program_Folder() + QStringLiteral("/导出数据/"))) << proposed.toStdString();
        d.Chooser()->Command1_Click(2);  // every number
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbYes);
        d.Command2_Click(0);
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
        EXPECT_TRUE(QFile::exists(proposed));
    }
}

}  // namespace
