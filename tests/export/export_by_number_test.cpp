/*
 * Drives the export dialog against a small database and then reads the exported file back to check
 * which rows arrived and in what order. Each test opens a dialog, moves numbers across in its
 * chooser, queues the answer to the coming message box and starts the export. The answer has to be
 * queued before the click, because the click runs the export through to its end. The message texts
 * shown, the target file and the work file are then compared with what that path should leave.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "common/program_folder.h"
#include "db/database.h"
#include "export/export_by_number.h"
#include "export/export_file.h"
#include "export/number_chooser.h"
#include "export_fixture.h"
#include "platform/filedialog.h"
#include "services/globals.h"

namespace {

// Selects the offered numbers at the given rows and presses "→".
void Choose(Number_Chooser *chooser, const QList<int> &rows)
{
    QListWidget *offered = chooser->List1(0);
    // One press per row makes the order of `rows` the order of choice. Rows count in the list as
    // first filled: {1, 3, 0} gives the numbers ending in 2, 4 and 1, so a chosen number must keep
    // its row.
    for (int r : rows) {
        // Without this the row from the previous round would be sent across again.
        offered->clearSelection();
        offered->item(r)->setSelected(true);
        chooser->Command1_Click(0);
    }
}

}  // namespace

class DjhExportTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        Province_Code = 430000;
        Transaction t(*DB_Conn);
        for (const char *djh : {"3110101000001", "3110101000002", "3110101000003", "3110101000004"})
            Add_Reg("停办", djh, 110101);
        // This number must not be offered: the dialog lists four numbers, not five.
        Add_Reg("查明", "1110101000001", 110101);
        // Rows of a closed-mine number that has no 登记 row.
        DB_Conn->Execute("INSERT INTO 报告 (登记号) VALUES ('3999999999999')");
        t.Commit();
    }

    std::unique_ptr<DataExport> Open_Dialog()
    {
        auto d = std::make_unique<DataExport>();
        // Replaces the default export path, so the tests write to the fixture's target file.
        d->Text1()->setText(target_);
        return d;
    }
};

TEST_F(DjhExportTest, OpensWithTheOfferedNumbers)
{
    DataExport d;
    EXPECT_EQ(d.windowTitle(), "数据导出");
    EXPECT_EQ(d.Text1()->text(), Default_Export_Path());
    EXPECT_EQ(d.Chooser()->Offered_Count(), 4);
    EXPECT_FALSE(d.PBar()->isVisible());
}

TEST_F(DjhExportTest, OneNumberOfSeveral)
{
    auto d = Open_Dialog();
    Choose(d->Chooser(), {2});
    MsgBox_Test::Queue(vbYes);
    QTest::mouseClick(d->Command2(0), Qt::LeftButton);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    for (const char *table : {"登记", "停办", "报告", "坐标"})
        EXPECT_EQ(Djh_Rows(target_, table), QStringList{"3110101000003"}) << table;
    // Each registration has two rows here and in 资源储量, so one chosen number gives 2.
    EXPECT_EQ(Count(target_, "质量"), 2);
    EXPECT_EQ(Count(target_, "资源储量"), 2);
    EXPECT_EQ(Count(target_, "查明"), 0);
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("SELECT 省代码 FROM 参数表").toInt(), 430000);
    EXPECT_EQ(out.Scalar("SELECT 填表人 FROM 登记").toString(), "本库");
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
    EXPECT_FALSE(d->PBar()->isVisible());
}

TEST_F(DjhExportTest, ChosenNumbersKeepTheirOrder)
{
    auto d = Open_Dialog();
    Choose(d->Chooser(), {1, 3, 0});
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    const QStringList order{"3110101000002", "3110101000004", "3110101000001"};
    EXPECT_EQ(Djh_Rows(target_, "登记"), order);
    // The detail rows follow the order of choice too, two for each number.
    EXPECT_EQ(Djh_Rows(target_, "资源储量"), (QStringList{order[0], order[0], order[1], order[1], order[2], order[2]}));
    EXPECT_EQ(Count(target_, "报告"), 3);
}

// With everything chosen, the order of choice (3, 2, 1, 0) no longer counts. The report without a
// registration comes along as well, making 4 + 1 = 5 reports.
TEST_F(DjhExportTest, AllChosenTakesEveryClosedMineRowAscending)
{
    auto d = Open_Dialog();
    Choose(d->Chooser(), {3, 2, 1, 0});  // one by one: the same as "全选"
    ASSERT_TRUE(d->Chooser()->All_Chosen());
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    EXPECT_EQ(Djh_Rows(target_, "登记"),
              (QStringList{"3110101000001", "3110101000002", "3110101000003", "3110101000004"}));
    EXPECT_EQ(Djh_Rows(target_, "报告").last(), "3999999999999");
    EXPECT_EQ(Count(target_, "报告"), 5);
}

// The checks run in a fixed order: no number chosen, blank path, missing folder, and only then the
// question. A path of one space counts as blank.
TEST_F(DjhExportTest, RefusalsAndTheSecondExport)
{
    auto d = Open_Dialog();
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList{"请先指定导出数据登记号！"});
    Choose(d->Chooser(), {0});
    MsgBox_Test::Clear();
    d->Text1()->setText(" ");
    d->Command2_Click(0);
    d->Text1()->setText(Program_Folder() + "/无此目录/a.mdb");
    d->Command2_Click(0);
    d->Text1()->setText(target_);
    // Answering no must leave neither a target nor a work file.
    MsgBox_Test::Queue(vbNo);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(),
              (QStringList{"请先指定导出文件名！", "指定的导出文件路径不存在！", "确定要导出数据吗?"}));
    EXPECT_FALSE(QFile::exists(target_));
    EXPECT_FALSE(QFile::exists(Export_Work_File()));

    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    // Adds to the earlier choice, so the second export holds two numbers. As the target now
    // exists, the overwrite question takes the place of the usual one. Had the old rows been kept,
    // the first number would appear twice.
    Choose(d->Chooser(), {1});
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(),
              (QStringList{"确定要导出数据吗?", "数据导出完成！", "文件已经存在,是否覆盖?", "数据导出完成！"}));
    EXPECT_EQ(Djh_Rows(target_, "登记"), (QStringList{"3110101000001", "3110101000002"}));
    EXPECT_EQ(d->Chooser()->Chosen_Count(), 2);  // the choice stays
}

// The database in use is refused before "文件已经存在,是否覆盖?" is asked,
// whether it is typed into the path box or chosen with "...".
TEST_F(DjhExportTest, TheDatabaseInUseIsRefusedBeforeTheOverwriteQuestion)
{
    const QString refusal = "导出文件不能是正在使用的登记数据库、模板文件或导出工作文件，请重新指定导出文件！";
    const QStringList before = Djh_Rows(DB_Full_Path(), "登记");
    auto d = Open_Dialog();
    Choose(d->Chooser(), {0});
    d->Text1()->setText(DB_Full_Path());
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList{refusal});

    MsgBox_Test::Clear();
    // Reset first, so the check below can show that a refused pick leaves the path box as it was.
    d->Text1()->setText(target_);
    FileDialog_Test::Scope files;
    FileDialog_Test::Queue(DB_Full_Path());
    d->Command3_Click();
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList{refusal});
    EXPECT_EQ(d->Text1()->text(), target_);
    EXPECT_EQ(Djh_Rows(DB_Full_Path(), "登记"), before);
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
}

TEST_F(DjhExportTest, BarStepsOncePerNumberAndStopsShortOfItsEnd)
{
    auto d = Open_Dialog();
    // A child widget counts as visible only while its window is shown.
    d->show();
    Choose(d->Chooser(), {0, 1, 2});
    // The bar is looked at while the province code is written: after the rows.
    int max = -1, value = -1;
    bool visible = false;
    // Each signal overwrites the last, so the values left are those of the final step: 1 out of 2
    // for three numbers.
    QObject::connect(d->PBar(), &QProgressBar::valueChanged, [&](int v) {
        max = d->PBar()->maximum();
        value = v;
        visible = d->PBar()->isVisible();
    });
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    EXPECT_EQ(max, 2);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(d->PBar()->isVisible());
}

TEST_F(DjhExportTest, FiftyThousandRegistrationsInOneGo)
{
    Add_Many_Regs(50000, 110101);
    auto d = Open_Dialog();
    QListWidget *offered = d->Chooser()->List1(0);
    // All but the first: the numbers go one by one, not as a whole table.
    offered->selectAll();
    // 50000 + 4 numbers are offered; leaving one out gives 50003 and keeps All_Chosen() false.
    offered->item(0)->setSelected(false);
    d->Chooser()->Command1_Click(0);
    ASSERT_EQ(d->Chooser()->Chosen_Count(), 50003);
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts().last(), "数据导出完成！");
    EXPECT_EQ(Count(target_, "登记"), 50003);
    // Two rows for each of the 50003 numbers.
    EXPECT_EQ(Count(target_, "资源储量"), 100000 + 6);
}
