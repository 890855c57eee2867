#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <filesystem>
#include <functional>

#include "common/program_folder.h"
#include "import/import_all.h"
#include "import/import_source.h"
#include "import_source_fixture.h"
#include "platform/viewer.h"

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
        EXPECT_EQ(
            Texts(MsgBox_Test::Shown()),
            QStringList{QStringLiteral("数据导入完成！\n导入登记 %1 个，未导入 0 个。").arg(c.registrations.size())});
        EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), c.registrations);
        EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("报告")), c.registrations);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("质量")), 2 * c.registrations.size());
        EXPECT_FALSE(d->Source_Conn.Is_Open());
        EXPECT_TRUE(d->PBar()->isHidden());
    }
}

// Numbers are kept: a registration the database holds already brings none
// of its rows, also in the tables without a key, and the refused numbers are
// told once, in the completion box.
TEST_F(ImportAllTest, ImportingTheSameFileTwiceAddsNothingTheSecondTime)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("3110101062002"));
    auto d = Open_With_Source();
    d->Command2_Click(0);
    MsgBox_Test::Clear();
    d->Command2_Click(0);
    const auto shown = MsgBox_Test::Shown();
    EXPECT_EQ(Texts(shown), QStringList{"数据导入完成！\n导入登记 0 个，未导入 2 个。\n未导入的登记号：\n"
                                        "3110101062001  [停办]表：数据库中已有该登记号\n"
                                        "3110101062002  [停办]表：数据库中已有该登记号"});
    EXPECT_EQ(shown[0].flags, vbInformation);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), 2);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("质量")), 4);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("资源储量")), 4);
    // The safety copy holds the database as it was before the second run.
    Connection copy = Connection::Open(Safety_Copy_Path(), true);
    EXPECT_EQ(Count(copy, QStringLiteral("登记")), 2);
    EXPECT_EQ(Count(copy, QStringLiteral("质量")), 4);
}

// A registration one of whose rows the database refuses comes in with none
// of its rows; the others come in whole.
TEST_F(ImportAllTest, ARefusedRowKeepsItsWholeRegistrationOut)
{
    struct Case {
        const char *name;
        std::function<void(ImportTest &, Connection &src)> setUp;
        QString why;
    };
    const Case cases[] = {
        {"kind row held",
         [](ImportTest &, Connection &) {
             DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人) VALUES ('3110101062001', '本库')"));
         },
         "[停办]表：数据库中已有该登记号"},
        {"登记 held by another kind",
         [](ImportTest &, Connection &) {
             DB_Conn->Execute(QStringLiteral("INSERT INTO 查明 (登记号) VALUES ('3110101062001')"));
             DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) VALUES ('3110101062001', '本库')"));
         },
         "[登记]表：数据库中已有该登记号"},
        {"坐标 row left behind",
         [](ImportTest &, Connection &) {
             DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号) VALUES ('3110101062001')"));
         },
         "[坐标]表：数据库中已有该登记号"},
        {"a value the database cannot take",
         [](ImportTest &, Connection &src) {
             src.Execute(QStringLiteral("UPDATE 坐标 SET 矿权面积 = 'abc' WHERE 登记号 = '3110101062001'"));
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标", "查明", "占用", "压覆"}) {
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
            src_.Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        }
        Add_Reg(src_, QStringLiteral("3110101062001"));
        Add_Reg(src_, QStringLiteral("3110101062002"));
        c.setUp(*this, src_);
        const QStringList before = Snapshot(*DB_Conn);
        MsgBox_Test::Clear();
        auto d = Open_With_Source();
        d->Command2_Click(0);
        const auto shown = Texts(MsgBox_Test::Shown());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].startsWith("数据导入完成！\n导入登记 1 个，未导入 1 个。\n未导入的登记号：\n3110101062001  "))
            << shown[0].toStdString();
        if (!c.why.isEmpty()) {
            EXPECT_TRUE(shown[0].endsWith(c.why)) << shown[0].toStdString();
        }
        ASSERT_EQ(d->Outcome().Refused.size(), 1);
        // Nothing of 3110101062001 came in; what the database held stays.
        for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标"}) {
            const QString table = QString::fromUtf8(t);
            EXPECT_EQ(
                DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE 登记号 = '3110101062002'").arg(table))
                    .toInt(),
                table == "质量" || table == "资源储量" ? 2 : 1)
                << t;
        }
        QStringList after = Snapshot(*DB_Conn);
        after.removeIf([](const QString &row) { return row.contains("3110101062002"); });
        EXPECT_EQ(after, before);
    }
}

// Too many refusals for a box go to a result file, opened in the viewer.
TEST_F(ImportAllTest, ManyRefusalsAreListedInAResultFile)
{
    Viewer_Test::Scope viewer;
    QStringList numbers;
    for (int i = 1; i <= 12; ++i) {
        const QString djh = QStringLiteral("3110101062%1").arg(i, 3, 10, QLatin1Char('0'));
        Add_Reg(src_, djh);
        Add_Reg(*DB_Conn, djh, QStringLiteral("本库"));
        numbers << djh;
    }
    Add_Reg(src_, QStringLiteral("3110101062100"));
    auto d = Open_With_Source();
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()),
              QStringList{"数据导入完成！\n导入登记 1 个，未导入 12 个。\n未导入的登记号及原因见文件："
                          + Import_Result_Path()});
    ASSERT_EQ(Viewer_Test::Opened().size(), 1);
    EXPECT_EQ(Viewer_Test::Opened()[0].toLocalFile(), Import_Result_Path());
    QFile file(Import_Result_Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], "未导入的登记号 12 个：");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lines[i + 1], numbers[i] + "  [停办]表：数据库中已有该登记号");
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("质量")), 26);
}

// The bar follows the rows of a large table in blocks while the table is
// copied, instead of standing at 0 and jumping to its end.
TEST_F(ImportAllTest, TheBarFollowsTheRowsOfEachTable)
{
    {
        Transaction t(src_);
        for (int i = 0; i < 1500; ++i)
            Add_Reg(src_, QStringLiteral("31101010%1").arg(i, 5, 10, QLatin1Char('0')));
        t.Commit();
    }
    auto d = Open_With_Source();
    d->show();
    QList<QPair<int, int>> seen;  // value and maximum
    QObject::connect(d->PBar(), &QProgressBar::valueChanged, [&](int v) { seen.append({v, d->PBar()->maximum()}); });
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"数据导入完成！\n导入登记 1500 个，未导入 0 个。"});
    int between = 0;
    for (const auto &[value, max] : seen)
        if (max == 3000 && value > 0 && value < max)
            ++between;
    EXPECT_GE(between, 10);
}

// A number of two kinds brings its common rows once, through the first of
// its kinds.
TEST_F(ImportAllTest, ANumberOfTwoKindsComesInOnce)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    src_.Execute(QStringLiteral("INSERT INTO 查明 (登记号, 行政区代码) VALUES ('3110101062001', 110101)"));
    auto d = Open_With_Source();
    d->Option1(1)->setChecked(true);
    d->Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"数据导入完成！\n导入登记 1 个，未导入 0 个。"});
    EXPECT_EQ(Snapshot(*DB_Conn), Snapshot(src_));
}

// A source without 压覆 while all four kinds are chosen is refused, naming
// the table, before anything is written (as the other imports refuse it).
TEST_F(ImportAllTest, ASourceWithoutATableItReadsIsRefusedBeforeAnything)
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
    EXPECT_EQ(shown[0].text, QStringLiteral("指定的导入文件缺少数据表[压覆],无法导入！"));
    EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
    EXPECT_EQ(Snapshot(*DB_Conn), before);
    EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
    EXPECT_TRUE(d->Source_Conn.Is_Open());
    EXPECT_TRUE(d->PBar()->isHidden());
}

// The registration database chosen as its own source is refused, under any
// of its names: it would only add again the rows it holds.
TEST_F(ImportAllTest, TheDatabaseItselfAsSourceIsRefused)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"), QStringLiteral("本库"));
    const QStringList before = Snapshot(*DB_Conn);
    const QString symlink = Program_Folder() + QStringLiteral("/link.mdb");
    const QString hardlink = Program_Folder() + QStringLiteral("/hard.mdb");
    ASSERT_TRUE(QFile::link(DB_Full_Path(), symlink));
    std::filesystem::create_hard_link(DB_Full_Path().toStdString(), hardlink.toStdString());
    for (const QString &path : {DB_Full_Path(), symlink, hardlink}) {
        SCOPED_TRACE(path.toStdString());
        MsgBox_Test::Clear();
        DataImportAll d;
        d.Source_Conn = Connection::Open(path, true);
        d.Text1()->setText(path);
        d.Command2_Click(0);
        EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"导入文件就是当前使用的登记数据库,请重新选择！"});
        EXPECT_EQ(Snapshot(*DB_Conn), before);
        EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
    }
}

// The last safety copy as the source brings back what it held; the new
// safety copy, taken during the run, holds the database before the run.
TEST_F(ImportAllTest, TheSafetyCopyAsSource)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"), QStringLiteral("本库"));
    ASSERT_TRUE(Make_Safety_Copy());
    for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标"})
        DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
    Add_Reg(*DB_Conn, QStringLiteral("3110101062002"), QStringLiteral("本库"));
    DataImportAll d;
    FileDialog_Test::Queue(Safety_Copy_Path());
    d.Command4_Click();
    d.Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()).last(), QStringLiteral("数据导入完成！\n导入登记 1 个，未导入 0 个。"));
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), (QStringList{"3110101062001", "3110101062002"}));
    Connection copy = Connection::Open(Safety_Copy_Path(), true);
    EXPECT_EQ(Djh(copy, QStringLiteral("登记")), QStringList{"3110101062002"});
}
