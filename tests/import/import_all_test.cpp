#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "import/import_all.h"
#include "import/import_source.h"
#include "import_source_fixture.h"

using ImportAllTest = SourceDialogTest<DataImportAll>;

TEST_F(ImportAllTest, OpensWithTheClosedMineChoiceAndAnEmptyPath)
{
    DataImportAll d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("全部导入"));
    EXPECT_TRUE(d.Text1()->text().isEmpty());
    EXPECT_TRUE(d.Option1(0)->isChecked());
    EXPECT_TRUE(d.PBar()->isHidden());
    d.Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"请先指定导入文件名！"});
    EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
}

TEST_F(ImportAllTest, KindsChoiceDecidesWhichRegistrationsComeAlong)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("1110101062001"), QStringLiteral("源"), QStringLiteral("查明"));
    Add_Reg(src_, QStringLiteral("2110101062001"), QStringLiteral("源"), QStringLiteral("占用"));
    // A common row whose number has no kind row is never imported.
    src_.Execute(QStringLiteral("INSERT INTO 报告 (登记号) VALUES ('3110101062777')"));
    struct Case {
        int option;
        QStringList registrations;
    };
    const Case cases[] = {
        {0, {"3110101062001"}},
        {1, {"1110101062001", "2110101062001", "3110101062001"}},
    };
    for (const Case &c : cases) {
        for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标", "查明", "占用", "压覆"})
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        MsgBox_Test::Clear();
        auto d = Open_With_Source();
        d->Option1(c.option)->setChecked(true);
        d->Command2_Click(0);
        EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"数据导入完成！"});
        EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), c.registrations);
        EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("报告")), c.registrations);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("质量")), 2 * c.registrations.size());
        EXPECT_FALSE(d->Source_Conn.Is_Open());
        EXPECT_TRUE(d->PBar()->isHidden());
    }
}

// Numbers are kept: a row the database already holds is refused on its own,
// rows of tables without a key are added again.
TEST_F(ImportAllTest, ImportingTheSameFileTwiceRefusesEveryKeyedRow)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("3110101062002"));
    auto d = Open_With_Source();
    d->Command2_Click(0);
    MsgBox_Test::Clear();
    d->Command2_Click(0);
    const auto shown = MsgBox_Test::Shown();
    QStringList expected;
    for (int table = 0; table < 4; ++table)  // 停办, 登记, 报告, 坐标
        expected << "数据重复或其它错误：登记号【3110101062001】" << "数据重复或其它错误：登记号【3110101062002】";
    expected << "数据导入完成！";
    EXPECT_EQ(Texts(shown), expected);
    EXPECT_EQ(shown[0].flags, vbExclamation);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), 2);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("质量")), 8);
    // The safety copy holds the database as it was before the second run.
    Connection copy = Connection::Open(Safety_Copy_Path(), true);
    EXPECT_EQ(Count(copy, QStringLiteral("登记")), 2);
    EXPECT_EQ(Count(copy, QStringLiteral("质量")), 4);
}

TEST_F(ImportAllTest, ANumberInBothDatabasesJoinsTheExistingRegistrationWhereKeysAdmit)
{
    DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人) VALUES ('3110101062001', '本库')"));
    Add_Reg(src_, QStringLiteral("3110101062001"));
    auto d = Open_With_Source();
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()),
              (QStringList{"数据重复或其它错误：登记号【3110101062001】", "数据导入完成！"}));
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT 采矿权人 FROM 停办")).toString(), QStringLiteral("本库"));
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), 1);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("资源储量")), 2);
}

// A source without 压覆 while all four kinds are chosen: the run stops with
// the error box and leaves the database as it was.
TEST_F(ImportAllTest, AFailureOutsideARowLeavesTheDatabaseAsItWas)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062009"), QStringLiteral("本库"));
    const QStringList before = Snapshot(*DB_Conn);
    Add_Reg(src_, QStringLiteral("3110101062001"));
    src_.Execute(QStringLiteral("DROP TABLE 压覆"));
    auto d = Open_With_Source();
    d->Option1(1)->setChecked(true);
    d->Command2_Click(0);
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Error"));
    EXPECT_EQ(Snapshot(*DB_Conn), before);
    EXPECT_TRUE(d->Source_Conn.Is_Open());
    EXPECT_TRUE(d->PBar()->isHidden());
}

// The registration database chosen as its own source: every keyed row is
// refused, the rest is added, and the run still ends.
TEST_F(ImportAllTest, TheDatabaseItselfAsSource)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"), QStringLiteral("本库"));
    DataImportAll d;
    FileDialog_Test::Queue(DB_Full_Path());
    d.Command4_Click();
    d.Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()).last(), QStringLiteral("数据导入完成！"));
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), 1);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("质量")), 4);
}

// The last safety copy as the source brings back what it held; the new
// safety copy, taken during the run, holds the database before the run.
TEST_F(ImportAllTest, TheSafetyCopyAsSource)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"), QStringLiteral("本库"));
    ASSERT_TRUE(Make_Safety_Copy());
    DB_Conn->Execute(QStringLiteral("DELETE FROM 停办"));
    DB_Conn->Execute(QStringLiteral("DELETE FROM 登记"));
    Add_Reg(*DB_Conn, QStringLiteral("3110101062002"), QStringLiteral("本库"));
    DataImportAll d;
    FileDialog_Test::Queue(Safety_Copy_Path());
    d.Command4_Click();
    d.Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()).last(), QStringLiteral("数据导入完成！"));
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), (QStringList{"3110101062001", "3110101062002"}));
    Connection copy = Connection::Open(Safety_Copy_Path(), true);
    EXPECT_EQ(Djh(copy, QStringLiteral("登记")), QStringList{"3110101062002"});
}
