#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "export/export_by_region.h"
#include "export/export_file.h"
#include "export_fixture.h"
#include "shell/globals.h"

namespace {

QStringList Texts(const QList<MsgBox_Test::Box> &boxes)
{
    QStringList t;
    for (const auto &b : boxes)
        t << b.text;
    return t;
}

} // namespace

TEST(XzqExportPlan, TablesInTheOrderTheyAreFilled)
{
    auto names = [](Xzq_Kinds k) {
        QStringList s;
        for (const Xzq_Export_Step &step : Xzq_Export_Plan(k))
            s << step.Table + "/" + step.Kind;
        return s;
    };
    EXPECT_EQ(names(Xzq_Kinds::Stopped_Only),
              (QStringList{"登记/停办", "停办/停办", "报告/停办", "质量/停办", "资源储量/停办", "坐标/停办"}));
    const QStringList four = names(Xzq_Kinds::All_Four);
    ASSERT_EQ(four.size(), 24);
    EXPECT_EQ(four.mid(0, 9), (QStringList{"登记/停办", "停办/停办", "占用/占用", "查明/查明", "压覆/压覆", "报告/停办",
                                           "质量/停办", "资源储量/停办", "坐标/停办"}));
    EXPECT_EQ(four[9], "登记/查明");
    EXPECT_EQ(four[14], "登记/占用");
    EXPECT_EQ(four[19], "登记/压覆");
    EXPECT_EQ(four[23], "坐标/压覆");
}

TEST(XzqExportPaths, DefaultPathIsTheDateUnderTheExportFolder)
{
    EXPECT_EQ(Export_Date_File_Name(QDate(2024, 3, 5)), "2024年3月5日.mdb");
    EXPECT_EQ(Export_Date_File_Name(QDate(2008, 11, 13)), "2008年11月13日.mdb");
    EXPECT_TRUE(Default_Export_Path(QDate(2024, 3, 5)).endsWith("/导出数据/2024年3月5日.mdb"));
}

class XzqExportTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        Province_Code = 430000;
        Transaction t(*DB_Conn);
        DB_Conn->Execute("DELETE FROM 参数表");
        DB_Conn->Execute("INSERT INTO 参数表 (省代码) VALUES (110000)");
        Add_Reg("停办", "3110101000001", 110101);
        Add_Reg("停办", "3110102000001", 110102);
        Add_Reg("停办", "3120101000001", 120101);
        Add_Reg("停办", "1110101000009", 110101);  // a 停办 row whose number is not of a closed mine
        Add_Reg("查明", "1110101000001", 110101);
        Add_Reg("占用", "2110201000001", 110201);
        Add_Reg("压覆", "5120101000001", 120101);
        t.Commit();
        QDir(Program_Folder()).mkdir("导出数据");
        target_ = Program_Folder() + "/导出数据/out.mdb";
    }

    std::unique_ptr<DataExportXzq> Open_Dialog(const QString &code, Xzq_Kinds kinds)
    {
        auto d = std::make_unique<DataExportXzq>();
        d->Picker()->Code_Box()->setText(code);
        d->Picker()->Option1(kinds == Xzq_Kinds::All_Four ? 1 : 0)->click();
        d->Text1()->setText(target_);
        return d;
    }

    QString target_;
};

TEST_F(XzqExportTest, OpensWithTheDefaultPathAndTheTree)
{
    DataExportXzq d;
    EXPECT_EQ(d.windowTitle(), "行政区数据导出");
    EXPECT_EQ(d.Text1()->text(), Default_Export_Path());
    EXPECT_TRUE(d.Picker()->Option1(0)->isChecked());
    EXPECT_NE(d.Picker()->TreeView2()->Node("C110101"), nullptr);
    EXPECT_EQ(d.Picker()->TreeView2()->Node("C110201"), nullptr);  // 占用 only
    EXPECT_FALSE(d.PBar()->isVisible());
}

TEST_F(XzqExportTest, NoRegionStoppedOnly)
{
    auto d = Open_Dialog("", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbOK);
    QTest::mouseClick(d->Command2(0), Qt::LeftButton);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"行政区未选择,导出全库数据吗?", "数据导出完成！"}));
    EXPECT_EQ(Djh_Rows(target_, "停办"),
              (QStringList{"3110101000001", "3110102000001", "3120101000001", "1110101000009"}));
    EXPECT_EQ(Djh_Rows(target_, "登记"), (QStringList{"3110101000001", "3110102000001", "3120101000001"}));
    EXPECT_EQ(Count(target_, "质量"), 6);
    EXPECT_EQ(Count(target_, "查明"), 0);
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("SELECT 省代码 FROM 参数表").toInt(), 430000);
    EXPECT_EQ(out.Scalar("SELECT count(*) FROM cb08").toInt(), DB_Conn->Scalar("SELECT count(*) FROM cb08").toInt());
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
}

TEST_F(XzqExportTest, RegionStoppedOnlyTakesCommonRowsOfClosedMinesOnly)
{
    auto d = Open_Dialog("110100", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    EXPECT_EQ(Djh_Rows(target_, "停办"), (QStringList{"3110101000001", "3110102000001", "1110101000009"}));
    EXPECT_EQ(Djh_Rows(target_, "登记"), (QStringList{"3110101000001", "3110102000001"}));
    EXPECT_EQ(Djh_Rows(target_, "资源储量"),
              (QStringList{"3110101000001", "3110101000001", "3110102000001", "3110102000001"}));
}

TEST_F(XzqExportTest, RegionAllFourKinds)
{
    // A registration standing in two kind tables keeps one copy of its rows.
    Add_Reg("查明", "3110101000001", 110101, false);
    auto d = Open_Dialog("11", Xzq_Kinds::All_Four);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    EXPECT_EQ(Djh_Rows(target_, "查明"), (QStringList{"1110101000001", "3110101000001"}));
    EXPECT_EQ(Djh_Rows(target_, "占用"), (QStringList{"2110201000001"}));
    EXPECT_EQ(Count(target_, "压覆"), 0);
    EXPECT_EQ(Djh_Rows(target_, "登记"), (QStringList{"1110101000009", "3110101000001", "3110102000001",
                                                       "1110101000001", "2110201000001"}));
    EXPECT_EQ(Count(target_, "质量"), 10);
}

TEST_F(XzqExportTest, NoRegionAllFourCopiesTheDatabaseFile)
{
    auto d = Open_Dialog("  ", Xzq_Kinds::All_Four);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"行政区未选择,导出全库数据吗?", "数据导出完成！"}));
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("SELECT 省代码 FROM 参数表").toInt(), 110000);  // the database's own
    EXPECT_EQ(Count(target_, "停办"), 4);
    EXPECT_EQ(Count(target_, "压覆"), 1);
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
}

TEST_F(XzqExportTest, CodeWithoutALevelExportsEverythingWithoutAsking)
{
    auto d = Open_Dialog("11011", Xzq_Kinds::All_Four);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("SELECT 省代码 FROM 参数表").toInt(), 430000);  // the template route
    EXPECT_EQ(Count(target_, "停办"), 4);
    EXPECT_EQ(Count(target_, "压覆"), 1);
}

TEST_F(XzqExportTest, RefusalsWriteNothing)
{
    struct Case {
        QString code, path;
        QList<int> answers;
        QStringList shown;
    };
    QFile existing(target_);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    const Case cases[] = {
        {"11", "  ", {}, {"请先指定导出文件名！"}},
        {"", target_, {vbCancel}, {"行政区未选择,导出全库数据吗?"}},
        {"11", Program_Folder() + "/无此目录/x.mdb", {}, {"指定的导出文件路径不存在！"}},
        {"11", target_, {vbNo}, {"文件已经存在,是否覆盖?"}},
        {"11", Program_Folder() + "/导出数据/new.mdb", {vbCancel}, {"确定要导出数据吗?"}},
        {"11a1b1", target_, {}, {"行政区代码不是数字,请重新选择行政区！"}},
        {"11", DB_Full_Path(), {vbYes}, {"文件已经存在,是否覆盖?",
                                         "导出文件不能是正在使用的登记数据库、模板文件或导出工作文件，请重新指定导出文件！"}},
    };
    for (const Case &c : cases) {
        MsgBox_Test::Clear();
        auto d = Open_Dialog(c.code, Xzq_Kinds::Stopped_Only);
        d->Text1()->setText(c.path);
        for (int a : c.answers)
            MsgBox_Test::Queue(a);
        d->Command2_Click(0);
        EXPECT_EQ(Texts(MsgBox_Test::Shown()), c.shown) << c.code.toStdString() << " " << c.path.toStdString();
        EXPECT_FALSE(QFile::exists(Export_Work_File()));
        EXPECT_FALSE(QFile::exists(Program_Folder() + "/导出数据/new.mdb"));
    }
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep");
    EXPECT_EQ(Count(DB_Full_Path(), "停办"), 4);
}

TEST_F(XzqExportTest, DefaultPathWithoutTheExportFolder)
{
    QDir(Program_Folder() + "/导出数据").removeRecursively();
    DataExportXzq d;
    d.Picker()->Code_Box()->setText("11");
    d.Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"指定的导出文件路径不存在！"});
}

TEST_F(XzqExportTest, MissingTemplateIsReportedAndNothingIsWritten)
{
    QFile::remove(Program_File("djk.sys"));
    auto d = Open_Dialog("11", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, "Error");
    EXPECT_TRUE(shown[1].text.contains("djk.sys"));
    EXPECT_FALSE(QFile::exists(target_));
}

TEST_F(XzqExportTest, FailureHalfWayKeepsTheOldFileAndReportsNoSuccess)
{
    // A 坐标 table with fewer fields than the template's.
    DB_Conn->Execute("DROP TABLE 坐标");
    DB_Conn->Execute("CREATE TABLE 坐标 (登记号 TEXT(13), 矿权面积 DOUBLE)");
    DB_Conn->Execute("INSERT INTO 坐标 VALUES ('3110101000001', 1.5)");
    DB_Conn->Forget_Schema();
    QFile existing(target_);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    auto d = Open_Dialog("11", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "文件已经存在,是否覆盖?");
    EXPECT_EQ(shown[1].title, "Error");
    EXPECT_TRUE(shown[1].text.startsWith("Error #  3265 was generated by ")) << shown[1].text.toStdString();
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep");
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
    EXPECT_FALSE(d->PBar()->isVisible());
}

TEST_F(XzqExportTest, ChooseTheExportFile)
{
    DataExportXzq d;
    const QString before = d.Text1()->text();
    FileDialog_Test::Queue_Cancel();
    d.Command3_Click();
    EXPECT_EQ(d.Text1()->text(), before);
    const auto req = FileDialog_Test::Requests();
    ASSERT_EQ(req.size(), 1);
    EXPECT_EQ(req[0].title, "选择导出文件");
    EXPECT_EQ(req[0].filter, "MS Access Files(*.mdb)|*.mdb");
    EXPECT_EQ(req[0].initialPath, Get_File_Name(before));

    QFile existing(target_);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    FileDialog_Test::Queue(target_);
    MsgBox_Test::Queue(vbNo);
    d.Command3_Click();
    EXPECT_EQ(d.Text1()->text(), before);
    FileDialog_Test::Queue(target_);
    MsgBox_Test::Queue(vbYes);
    d.Command3_Click();
    EXPECT_EQ(d.Text1()->text(), target_);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"文件已经存在,是否覆盖?", "文件已经存在,是否覆盖?"}));
}
