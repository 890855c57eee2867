// The exports on a large registration database. Runs only when
// QUARNEL_LARGE_DB names one (for example one of the benchmark generator's);
// the file is copied first and never changed.
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "export/export_by_number.h"
#include "export/export_by_region.h"
#include "export/export_file.h"
#include "export/number_chooser.h"
#include "export_fixture.h"

namespace {

class LargeExport : public ExportDbTest {
protected:
    // Replaces the fixture's small database with a copy of the large one, so the exports run
    // through the usual paths.
    void SetUp() override
    {
        large_ = qEnvironmentVariable("QUARNEL_LARGE_DB");
        // The skip leaves SetUp before the base class has prepared anything; TearDown still runs,
        // and checks large_ for that reason.
        if (large_.isEmpty())
            GTEST_SKIP() << "QUARNEL_LARGE_DB not set";
        ExportDbTest::SetUp();
        // The connection is closed before its file is removed and replaced.
        DB_Conn->Close();
        QFile::remove(DB_Full_Path());
        ASSERT_TRUE(QFile::copy(large_, DB_Full_Path()));
        // The copy takes over the source's permissions, so a write-protected source would
        // otherwise give a database that cannot be written.
        QFile::setPermissions(DB_Full_Path(), QFile::ReadOwner | QFile::WriteOwner);
        *DB_Conn = Connection::Open(DB_Full_Path());
    }
    void TearDown() override
    {
        if (!large_.isEmpty())
            ExportDbTest::TearDown();
    }
    static long long Rows(const QString &sql) { return DB_Conn->Scalar(sql).toLongLong(); }

    QString large_;
};

TEST_F(LargeExport, WholeProvinceOfAllKinds)
{
    // Takes the province from the data: the first two digits of some region in 停办, for example 11
    // from 110101.
    const QString province = DB_Conn
                                 ->Scalar("SELECT substr(行政区代码,1,2) FROM 停办 WHERE 行政区代码 IS NOT NULL "
                                          "LIMIT 1")
                                 .toString();
    DataExportXzq d;
    d.Picker()->Code_Box()->setText(province);
    d.Picker()->Option1(1)->click();
    d.Text1()->setText(target_);
    MsgBox_Test::Queue(vbOK);
    d.Command2_Click(0);
    ASSERT_EQ(MsgBox_Test::Shown_Texts().last(), "数据导出完成！");
    for (const char *kind : {"停办", "查明", "占用", "压覆"})
        EXPECT_EQ(
            Count(target_, kind),
            Rows(QStringLiteral("SELECT count(*) FROM %1 WHERE substr(行政区代码,1,2) = '%2'").arg(kind, province)))
            << kind;
    // UNION drops duplicates, so a registration standing in two kind tables is expected only once,
    // as in the export.
    EXPECT_EQ(Count(target_, "资源储量"),
              Rows(QStringLiteral("SELECT count(*) FROM 资源储量 WHERE 登记号 IN (SELECT 登记号 FROM 停办 WHERE "
                                  "substr(行政区代码,1,2) = '%1' UNION SELECT 登记号 FROM 查明 WHERE "
                                  "substr(行政区代码,1,2) = '%1' UNION SELECT 登记号 FROM 占用 WHERE "
                                  "substr(行政区代码,1,2) = '%1' UNION SELECT 登记号 FROM 压覆 WHERE "
                                  "substr(行政区代码,1,2) = '%1')")
                       .arg(province)));
}

TEST_F(LargeExport, AllButOneNumber)
{
    DataExport d;
    d.Text1()->setText(target_);
    QListWidget *offered = d.Chooser()->List1(0);
    offered->selectAll();
    // Everything is selected and the first number taken out again, which gives the longest list
    // that is still not the whole.
    offered->item(0)->setSelected(false);
    d.Chooser()->Command1_Click(0);
    MsgBox_Test::Queue(vbYes);
    d.Command2_Click(0);
    ASSERT_EQ(MsgBox_Test::Shown_Texts().last(), "数据导出完成！");
    // The chooser offers the closed mines, whose numbers begin with 3, so one row fewer than those
    // in 登记 is expected.
    EXPECT_EQ(Count(target_, "登记"), Rows("SELECT count(*) FROM 登记 WHERE substr(登记号,1,1) = '3'") - 1);
}

}  // namespace
