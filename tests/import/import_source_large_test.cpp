// The imports on a large source. Runs only when QUARNEL_LARGE_DB
// names a registration database (for example one of the benchmark
// generator's); the file is copied first and never changed.
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "export/number_chooser.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "import_source_fixture.h"

namespace {

class LargeImport : public ImportTest {
protected:
    void SetUp() override
    {
        large_ = qEnvironmentVariable("QUARNEL_LARGE_DB");
        if (large_.isEmpty())
            GTEST_SKIP() << "QUARNEL_LARGE_DB not set";
        ImportTest::SetUp();
        source_ = Path(QStringLiteral("large.mdb"));
        ASSERT_TRUE(QFile::copy(large_, source_));
        QFile::setPermissions(source_, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        if (!large_.isEmpty())
            ImportTest::TearDown();
    }
    // The registration database replaced by a copy of the large one.
    void Database_Is_The_Large_One()
    {
        DB_Conn->Close();
        QFile::remove(DB_Full_Path());
        ASSERT_TRUE(QFile::copy(large_, DB_Full_Path()));
        QFile::setPermissions(DB_Full_Path(), QFile::ReadOwner | QFile::WriteOwner);
        *DB_Conn = Connection::Open(DB_Full_Path());
    }
    // The first `count` offered numbers chosen with "→".
    static void Choose_First(DataImport &d, int count)
    {
        QListWidget *offered = d.Chooser()->List1(0);
        offered->selectionModel()->select(
            QItemSelection(offered->model()->index(0, 0), offered->model()->index(count - 1, 0)),
            QItemSelectionModel::Select);
        d.Chooser()->Command1_Click(0);
        ASSERT_EQ(d.Chooser()->Chosen_Count(), count);
    }
    void Import_By_Number(int count)
    {
        DataImport d;
        FileDialog_Test::Queue(source_);
        d.Command4_Click();
        Choose_First(d, count);
        const long long before = Count(*DB_Conn, QStringLiteral("登记"));
        MsgBox_Test::Queue(vbOK);
        d.Command2_Click(0);
        EXPECT_EQ(Texts(MsgBox_Test::Shown()).last(),
                  QStringLiteral("数据导入完成！\n导入登记 %1 个，未导入 0 个。").arg(count));
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), before + count);
    }
    QString large_, source_;
};

}  // namespace

TEST_F(LargeImport, AllRecordsIntoAnEmptyDatabase)
{
    Connection src = Connection::Open(source_, true);
    const long long registrations = Count(src, QStringLiteral("登记"));
    src.Close();
    DataImportAll d;
    FileDialog_Test::Queue(source_);
    d.Command4_Click();
    d.Option1(1)->setChecked(true);
    d.Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()),
              QStringList{QStringLiteral("数据导入完成！\n导入登记 %1 个，未导入 0 个。").arg(registrations)});
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), registrations);
}

TEST_F(LargeImport, TenThousandNumbersIntoAnEmptyDatabase) { Import_By_Number(10000); }

// Every chosen number exists already: each one is renumbered.
TEST_F(LargeImport, TenThousandNumbersThatExistAlready)
{
    Database_Is_The_Large_One();
    Import_By_Number(10000);
}
