// The SQL checks: the check copy, the report file (name, UTF-8 bytes, CR LF,
// sections), each query on small databases that show one finding, the
// dialog's buttons and messages, and the failures.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <gtest/gtest.h>

#include "checking/sql_check.h"
#include "checking/sql_check_dialog.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "platform/viewer.h"
#include "services/globals.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

// Runs the checks through the dialog on a small database and compares the report file and the
// message boxes with exact texts. The starting database holds one registration that gives no
// finding, so a test spoils one thing and whatever then appears in the report comes from that
// change. Run ticks boxes and presses the start button, after which Report reads the file and
// Texts the messages. Message boxes and the viewer are recorded from SetUp to TearDown, and a test
// that runs twice clears the messages in between if it counts them.
class SqlCheck : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        With_Template();
        // The dialog builds the path it checks from these two globals, so they have to name the
        // same file that DB_Conn has open.
        DB_Path = dir_.path();
        DB_File = QStringLiteral("djk.mdb");
        Fresh_Database();
        MsgBox_Test::Begin();
        Viewer_Test::Begin();
    }
    void TearDown() override
    {
        Viewer_Test::End();
        MsgBox_Test::End();
        DB_Conn->Close();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }

    // The database: one complete closed-mine registration that no check reports.
    void Fresh_Database()
    {
        // SetUp may come here with no connection yet. Tests that call this once per case do have
        // one, and it must let go of djk.mdb before the template is copied over it.
        if (DB_Conn)
            DB_Conn->Close();
        Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_Conn = std::make_unique<Connection>(Connection::Open(Path("djk.mdb")));
        Add_Registration(QStringLiteral("3110101262001"));
    }
    void Add_Registration(const QString &djh)
    {
        Connection &c = *DB_Conn;
        c.Execute("INSERT INTO 登记 (登记号) VALUES (?)", {djh});
        c.Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 矿区编号, 所属矿山编号, 矿区名称) "
                  "VALUES (?, '某矿业公司', 110101, '110101001', 1, '某矿区')",
                  {djh});
        c.Execute("INSERT INTO 报告 (登记号, 报告名称, 评审文号, 备案文号) VALUES (?, '报告', '评2001', '备2001')",
                  {djh});
        c.Execute("INSERT INTO 坐标 (登记号, 矿权坐标, 计算坐标) VALUES (?, '1,2', '3,4')", {djh});
        // Reserve 111 with 100 stands beside basic reserve 111b with 200 on the same row, so the
        // numeric check finds its partner and 100 is not above 200. One ore type and grade for the
        // mineral also means that no mean row is asked for.
        c.Execute(
            "INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 矿石量1, "
            "基础储量类型, 矿石量2, 矿产组合码, 显示序号) VALUES (?, 11001, 0, 10001, 1, '111', 100, '111b', 200, 1, 100)",
            {djh});
        // Same key as the reserve row, with a component name, so the consistency check finds
        // quality data for it. Type and grade are texts here but numbers in 资源储量.
        c.Execute(
            "INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 均值标识, 显示序号) "
            "VALUES (?, 11001, 0, '10001', '1', '灰分', 20, 0, 101)",
            {djh});
    }

    QString Report_Path() const { return Path("djk.Txt"); }
    // A file that cannot be opened gives a marker text instead of empty bytes, so that a
    // comparison with an empty report fails when no report was written.
    QByteArray Report_Bytes() const
    {
        QFile f(Report_Path());
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }
    QString Report() const { return QString::fromUtf8(Report_Bytes()); }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto &b : MsgBox_Test::Shown())
            out << b.text;
        return out;
    }

    // Ticks the boxes (1, 3, 4) and presses 开始.
    void Run(std::initializer_list<int> boxes)
    {
        FrmCheckData d;
        d.show();
        for (int b : boxes) {
            QCheckBox *box = b == 1 ? d.Check1() : b == 3 ? d.Check3() : d.Check4();
            // The click lands near the left edge at half height, on the box itself, because the
            // widget can be wider than its label. A real click also leaves a disabled box
            // unticked, which setChecked would not.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        }
        QTest::mouseClick(d.Command2(0), Qt::LeftButton);
        // Taken while the dialog still exists; it is destroyed when Run returns.
        browseShown_ = d.Command2(2)->isVisible();
    }
    bool browseShown_ = false;
};

const QString Done = QStringLiteral("完成对储量登记库DJK的数据检查！");

}  // namespace

// The last three characters are cut off whatever they are and Txt is put in their place. So
// djk.mdb keeps its dot, djk.db loses it with the extension and becomes djkTxt, and a name of two
// characters leaves nothing but Txt.
TEST(SqlCheckReport, ReportIsTheDatabasePathWithTxtForItsLastThreeCharacters)
{
    EXPECT_EQ(Check_Report_Path("/data/djk.mdb"), "/data/djk.Txt");
    EXPECT_EQ(Check_Report_Path("/data/省库.MDB"), "/data/省库.Txt");
    EXPECT_EQ(Check_Report_Path("/data/djk.db"), "/data/djkTxt");
    EXPECT_EQ(Check_Report_Path("ab"), "Txt");
}

// Buttons are reached by index: Command2(0) starts the check, Command2(1) closes the dialog and
// Command2(2) opens the report. The last one stays hidden until a run has completed.
TEST_F(SqlCheck, OpensUntickedWithBalanceDisabledAndBrowseHidden)
{
    FrmCheckData d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "登记库DJK数据检查");
    EXPECT_FALSE(d.Check1()->isChecked());
    EXPECT_FALSE(d.Check2()->isEnabled());
    EXPECT_FALSE(d.Check3()->isChecked());
    EXPECT_FALSE(d.Check4()->isChecked());
    EXPECT_FALSE(d.Command2(2)->isVisible());
    EXPECT_EQ(d.Database_Path(), Path("djk.mdb"));
    QTest::mouseClick(d.Command2(1), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

// The old report is put there first, so that a run which emptied or replaced it before looking at
// the boxes would show. The absent check copy proves that the run ended before any copying.
TEST_F(SqlCheck, NothingTickedAsksForAChoiceAndTouchesNoFile)
{
    {
        QFile f(Report_Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    Run({});
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "请选择相应的数据检查项！");
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "数据检查2");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbExclamation);
    EXPECT_EQ(Report_Bytes(), "old");
    EXPECT_FALSE(QFile::exists(Path("临时.mdb")));
    EXPECT_FALSE(browseShown_);
}

// No finding still means a completed run: the report must exist with zero bytes, the completion
// message comes and the browse button appears.
TEST_F(SqlCheck, CleanDatabaseGivesAnEmptyReportThatReplacesTheOldOne)
{
    {
        QFile f(Report_Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old findings");
    }
    Run({1, 3, 4});
    EXPECT_EQ(Report_Bytes(), QByteArray());
    ASSERT_EQ(Texts(), QStringList{Done});
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "数据检查");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbExclamation);
    EXPECT_TRUE(browseShown_);
}

// The whole report is compared, so a case also proves that no other section was written. Null and
// blank are not treated alike: null coordinates and a null combination code pass while an empty
// coordinate is reported, and a null mine number is reported for 停办 and 占用 but not for 压覆.
TEST_F(SqlCheck, RequiredFieldFindingsWriteOneSectionEach)
{
    const QString djh = QStringLiteral("3110101262001");
    const struct {
        const char *name;
        const char *sql;  // applied to the complete registration
        const char *report;
    } cases[] = {
        {"review number of blanks", "UPDATE 报告 SET 评审文号 = '   '",
         "报告表中有1条记录中以下必填数据项未填!\r\n\r\n"
         "登记号：3110101262001\r\n报告名称：报告\r\n评审文号：   \r\n备案文号：备2001\r\n\r\n"},
        {"null coordinates are not reported", "UPDATE 坐标 SET 矿权坐标 = NULL", ""},
        {"empty coordinates are", "UPDATE 坐标 SET 计算坐标 = ''",
         "坐标表中有1条登记未填矿权坐标或计算坐标!\r\n\r\n登记号：3110101262001\r\n\r\n"},
        {"null combination code is not reported", "UPDATE 资源储量 SET 矿产组合码 = NULL", ""},
        {"combination code 6", "UPDATE 资源储量 SET 矿产组合码 = 6",
         "资源储量表中有1条记录中矿产组合码有错误!\r\n\r\n"
         "登记号：3110101262001\r\n矿产代码：11001\r\n统计对象：0\r\n矿产组合码：6\r\n\r\n"},
        {"closed mine without mine number", "UPDATE 停办 SET 所属矿山编号 = NULL",
         "停办登记表中有1条记录中以下必填数据项未填!\r\n\r\n"
         "登记号：3110101262001\r\n采矿权人：某矿业公司\r\n矿区编号：110101001\r\n所属矿山编号：\r\n"
         "矿区名称：某矿区\r\n行政区代码：110101\r\n\r\n"},
        {"overlay without mine number is not reported",
         "INSERT INTO 压覆 VALUES ('1110101262001', '建设单位', '110101002', NULL, '矿区', 110101)", ""},
        {"occupation without mine number is",
         "INSERT INTO 占用 (登记号, 采矿权人, 矿区编号, 所属矿山编号, 矿区名称, 行政区代码) "
         "VALUES ('2110101262001', '人', '110101003', NULL, '矿区', 110101)",
         "占用登记表中有1条记录中以下必填数据项未填!\r\n\r\n"
         "登记号：2110101262001\r\n采矿权人：人\r\n矿区编号：110101003\r\n所属矿山编号：\r\n"
         "矿区名称：矿区\r\n行政区代码：110101\r\n\r\n"},
        {"exploration with region 0",
         "INSERT INTO 查明 (登记号, 探矿权人, 矿区编号, 行政区代码) VALUES ('1110101262009', '探', '1', 0)",
         "查明登记表中有1条记录中以下必填数据项未填!\r\n\r\n"
         "登记号：1110101262009\r\n探矿权人：探\r\n矿区编号：1\r\n行政区代码：0\r\n\r\n"},
        {"registration without reserves and quality", "DELETE FROM 资源储量; DELETE FROM 质量",
         "储量登记库DJK中有1个登记无储量数据!\r\n\r\n登记号：3110101262001\r\n\r\n"
         "储量登记库DJK有1个登记无质量数据!\r\n\r\n登记号：3110101262001\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the complete registration, otherwise the damage of the case before
        // would add its own sections.
        Fresh_Database();
        // Run as a script because the last case consists of two statements.
        DB_Conn->Execute_Script(QString::fromUtf8(c.sql));
        MsgBox_Test::Clear();
        Run({1});
        EXPECT_EQ(Report(), QString::fromUtf8(c.report));
        EXPECT_EQ(Texts(), QStringList{Done});
    }
    (void)djh;
}

// A byte order mark would stand before the first table name and make the comparison fail.
TEST_F(SqlCheck, ReportIsWrittenInUtf8WithoutByteOrderMark)
{
    DB_Conn->Execute("UPDATE 坐标 SET 计算坐标 = ''");
    Run({1});
    EXPECT_TRUE(Report_Bytes().startsWith(QStringLiteral("坐标").toUtf8()));
}

// The work is done by comparing each reserve with the basic reserve of the same key, and a partner
// that is not found counts as 0. That gives two findings among four rows: the starting row passes
// with 100 against 200 and the 121 row with 50 against 60, while 111 with 100 and 122 with 7 both
// stand against 0. The 122 row is listed although its own 122b amount is 8, because a null ore
// type equals nothing in SQL, not even itself.
TEST_F(SqlCheck, ReserveAboveItsBasicReserveIsListedWithTheMissingPartnerAsZero)
{
    Connection &c = *DB_Conn;
    const QString djh = QStringLiteral("3110101262001");
    // Reserve 111 without a 111b row of the same key.
    c.Execute(
        "INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 金属量1, 矿石量1, 矿产组合码) "
        "VALUES (?, 11001, 0, 10002, 2, '111', 10, 100, 1)",
        {djh});
    // 121 and 121b on one row, basic reserve larger in absolute value.
    c.Execute(
        "INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 金属量1, 矿石量1, "
        "基础储量类型, 金属量2, 矿石量2, 矿产组合码) VALUES (?, 11001, 0, 10001, 3, '121', 5, 50, '121b', 6, 60, 1)",
        {djh});
    // A null ore type never finds its partner.
    c.Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 矿石量1, "
              "基础储量类型, 矿石量2, 矿产组合码) VALUES (?, 11001, 0, NULL, 4, '122', 7, '122b', 8, 1)",
              {djh});
    Run({3});
    EXPECT_EQ(
        Report(),
        "资源储量表中有2条记录基础储量小于储量!\r\n\r\n"
        "登记号：3110101262001\r\n矿产代码：11001\r\n统计对象：0\r\n矿石类型：\r\n矿石品级：4\r\n"
        "资源储量类型：122-122b\r\n储量金属量：0\r\n储量矿石量：7\r\n基础储量金属量：0\r\n基础储量矿石量：0\r\n\r\n"
        "登记号：3110101262001\r\n矿产代码：11001\r\n统计对象：0\r\n矿石类型：10002\r\n矿石品级：2\r\n"
        "资源储量类型：111-111b\r\n储量金属量：10\r\n储量矿石量：100\r\n基础储量金属量：0\r\n基础储量矿石量：0\r\n\r\n");
    // Only the numeric work table stays in the check copy.
    Connection copy = Connection::Open(Path("临时.mdb"), true);
    const QStringList tables = copy.Tables();
    EXPECT_TRUE(tables.contains("基础储量"));
    for (const char *gone : {"无质量数据", "质量无对应均值", "TEMP19006", "TEMP19008", "04KC", "基础储量1", "cb01",
                             "cb04", "cb08", "cb13", "参数表"})
        EXPECT_FALSE(copy.Has_Table(QString::fromUtf8(gone))) << gone;
    // One row from the starting registration and three added here: the copy holds the reserves
    // complete, not just the ones reported.
    EXPECT_EQ(copy.Scalar("SELECT count(*) FROM 资源储量").toInt(), 4);
}

// An area number of two spaces counts as none, so the negative amount is reported; with K1 the
// same amount is accepted.
TEST_F(SqlCheck, NegativeAmountsCountOnlyOnRowsWithoutDeductedArea)
{
    for (bool deducted : {false, true}) {
        Fresh_Database();
        DB_Conn->Execute("UPDATE 资源储量 SET 金属量3 = -1, 扣矿区编号 = ?",
                         {deducted ? QVariant(QStringLiteral("K1")) : QVariant(QStringLiteral("  "))});
        Run({3});
        EXPECT_EQ(Report(), deducted ? QString()
                                     : QStringLiteral("资源储量表中有1条记录储量数据小于零!\r\n\r\n"
                                                      "登记号：3110101262001\r\n矿产代码：11001\r\n统计对象：0\r\n"
                                                      "矿石类型：10001\r\n矿石品级：1\r\n\r\n"));
    }
}

// Two findings come from one added ore type. Key 10002|1 has no usable quality row, and mineral
// 11001 now has two types, 10001 and 10002, which calls for a mean row that does not exist yet.
TEST_F(SqlCheck, ConsistencyListsReserveKeysWithoutQualityAndWithoutMeanRows)
{
    Connection &c = *DB_Conn;
    const QString djh = QStringLiteral("3110101262001");
    // Second ore type of the same mineral: quality only as a mean row and
    // a row without component name; no mean row for the mineral at first.
    c.Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 矿产组合码) "
              "VALUES (?, 11001, 0, 10002, 1, 1)",
              {djh});
    // The same row again: the key must still be counted and listed once.
    c.Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 矿产组合码) "
              "VALUES (?, 11001, 0, 10002, 1, 1)",
              {djh});
    // A component name of blanks does not count as quality data, so this row must not satisfy the
    // key it matches.
    c.Execute("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 均值标识) "
              "VALUES (?, 11001, 0, '10002', '1', '  ', 0)",
              {djh});
    Run({4});
    EXPECT_EQ(Report(),
              "储量登记库DJK中有1条记录有储量无对应质量数据!\r\n"
              "登记号：3110101262001\r\n矿产代码：11001\r\n统计对象：0\r\n矿石类型：10002\r\n矿石品级：1\r\n\r\n"
              "储量登记库DJK中有1条记录储量有多类型、品级无对应质量均值数据!\r\n"
              "登记号：3110101262001\r\n矿产代码：11001\r\n统计对象：0\r\n\r\n");
    // A mean row for the mineral removes the second finding, not the first.
    c.Execute("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 均值标识) "
              "VALUES (?, 11001, 0, '平均', '', '灰分', 1, -1)",
              {djh});
    // A second mean row for another component; having several must not bring the finding back.
    c.Execute("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 均值标识) "
              "VALUES (?, 11001, 0, '平均', '', '硫分', 1, -1)",
              {djh});
    Run({4});
    EXPECT_EQ(Report(),
              "储量登记库DJK中有1条记录有储量无对应质量数据!\r\n"
              "登记号：3110101262001\r\n矿产代码：11001\r\n统计对象：0\r\n矿石类型：10002\r\n矿石品级：1\r\n\r\n");
    // The consistency group keeps its two result tables in the check copy and drops its helpers.
    // 基础储量 belongs to the numeric group, which was not ticked, and its absence shows that the copy
    // is made anew with just the ticked groups run.
    Connection copy = Connection::Open(Path("临时.mdb"), true);
    EXPECT_TRUE(copy.Has_Table("无质量数据"));
    EXPECT_TRUE(copy.Has_Table("质量无对应均值"));
    EXPECT_FALSE(copy.Has_Table("TEMP19006"));
    EXPECT_FALSE(copy.Has_Table("TEMP19008"));
    EXPECT_FALSE(copy.Has_Table("基础储量"));
}

// Box 4 is ticked before box 1, yet the required fields must come first in the report.
TEST_F(SqlCheck, GroupsRunInTheirFixedOrderWhateverTheTicking)
{
    DB_Conn->Execute("UPDATE 坐标 SET 计算坐标 = ''");
    DB_Conn->Execute("DELETE FROM 质量");
    Run({4, 1});
    const QString report = Report();
    const qsizetype required = report.indexOf("坐标表中有");
    const qsizetype consistency = report.indexOf("条记录有储量无对应质量数据!");
    // indexOf gives -1 for a text that is missing, and -1 would pass the order comparison below,
    // so both sections must be present first.
    ASSERT_GE(required, 0);
    ASSERT_GE(consistency, 0);
    EXPECT_LT(required, consistency);
}

// Compares the bytes of the file rather than its rows, so changes in structure or storage show as
// well. The report must not be empty, or the test would also pass if nothing had been checked.
TEST_F(SqlCheck, CheckedDatabaseIsLeftExactlyAsItWas)
{
    DB_Conn->Execute("UPDATE 坐标 SET 计算坐标 = ''");
    const auto hash = [this] {
        QFile f(Path("djk.mdb"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = hash();
    Run({1, 3, 4});
    EXPECT_EQ(hash(), before);
    EXPECT_FALSE(Report().isEmpty());
}

// The first run leaves a check copy and an empty report. Without djk.sys the second must remove
// that stale copy, show its one message and stop, with neither a completion message nor the browse
// button.
TEST_F(SqlCheck, MissingTemplateEndsTheRunAfterItsMessage)
{
    Run({1});  // leaves a check copy behind
    ASSERT_TRUE(QFile::exists(Path("临时.mdb")));
    MsgBox_Test::Clear();
    QFile::remove(Path("djk.sys"));
    Run({1});
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "系统文件DJK.SYS破坏！");
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "提示");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbInformation + vbYesNo);
    EXPECT_FALSE(QFile::exists(Path("临时.mdb")));
    EXPECT_EQ(Report_Bytes(), QByteArray());
    EXPECT_FALSE(browseShown_);
}

// The copy fails on the missing table, and the box has to name it so that the user can tell what
// is wrong with the database.
TEST_F(SqlCheck, FailingCopyShowsTheErrorBoxAndNoCompletion)
{
    // A registration database that lacks one of the record tables.
    DB_Conn->Execute("DROP TABLE 压覆");
    Run({1});
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains("压覆"));
    EXPECT_FALSE(browseShown_);
}

// The report is written beside and put in place only when the check is
// whole: a check that fails or is stopped half-way leaves the earlier one.
TEST_F(SqlCheck, ACheckThatDoesNotEndLeavesTheEarlierReport)
{
    const auto putOld = [&] {
        QFile f(Report_Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("old findings");
    };
    // Names of files beyond the four expected ones, hidden ones included, so that a partly written
    // report left in the folder is noticed.
    const auto others = [&] {
        QStringList names = QDir(Path("")).entryList(QDir::Files | QDir::Hidden);
        names.removeAll("djk.mdb");
        names.removeAll("djk.sys");
        names.removeAll("djk.Txt");
        names.removeAll("临时.mdb");
        return names;
    };

    // Stopped between writes: the disk shows the earlier report throughout.
    putOld();
    {
        Check_Report report;
        report.Open(Report_Path());
        report.Write("new findings\r\n");
        EXPECT_EQ(Report_Bytes(), "old findings");
        // Close alone does not publish what was written; without Finish the new text is dropped
        // and the earlier report stays.
        report.Close();
    }
    EXPECT_EQ(Report_Bytes(), "old findings");
    {
        Check_Report report;
        report.Open(Report_Path());
        report.Write("new findings\r\n");
    }  // destroyed without Finish, as when the run throws
    EXPECT_EQ(Report_Bytes(), "old findings");
    EXPECT_EQ(others(), QStringList());

    // A database the copy fails on.
    DB_Conn->Execute("DROP TABLE 压覆");
    Run({1, 3, 4});
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_EQ(Report_Bytes(), "old findings");

    // No template: nothing was checked.
    MsgBox_Test::Clear();
    // The table dropped above is still missing, so the template message, and not the copy error,
    // shows that the template is looked for before any table is copied.
    QFile::remove(Path("djk.sys"));
    Run({1});
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "系统文件DJK.SYS破坏！");
    EXPECT_EQ(Report_Bytes(), "old findings");
    EXPECT_EQ(others(), QStringList());
}

// A column that the template lacks must neither stop the copy nor hide the finding in the columns
// that are checked.
TEST_F(SqlCheck, ExtraColumnOfTheCheckedTableIsNotNeeded)
{
    DB_Conn->Execute("ALTER TABLE 坐标 ADD COLUMN 备用 TEXT(10)");
    DB_Conn->Execute("UPDATE 坐标 SET 计算坐标 = '', 备用 = 'x'");
    Run({1});
    EXPECT_TRUE(Report().startsWith("坐标表中有1条"));
}

TEST_F(SqlCheck, BrowseOpensTheReportInTheViewerAndHidesItself)
{
    FrmCheckData d;
    d.show();
    d.Check1()->setChecked(true);
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    ASSERT_TRUE(d.Command2(2)->isVisible());
    QTest::mouseClick(d.Command2(2), Qt::LeftButton);
    ASSERT_EQ(Viewer_Test::Opened().size(), 1);
    EXPECT_EQ(Viewer_Test::Opened()[0].toLocalFile(), Report_Path());
    EXPECT_FALSE(d.Command2(2)->isVisible());
    EXPECT_TRUE(d.Check1()->isChecked());
}

// Both names collide with a file the run would replace. 登记库Txt with its last three characters
// changed to Txt is itself, so report and database would be one file, and 临时.mdb is the name of
// the check copy.
TEST_F(SqlCheck, DatabaseThatWouldBeDeletedAsReportOrCheckCopyIsRefused)
{
    for (const char *name : {"登记库Txt", "临时.mdb"}) {
        SCOPED_TRACE(name);
        DB_Conn->Close();
        DB_File = QString::fromUtf8(name);
        Copy_Template_As(DB_File);
        DB_Conn = std::make_unique<Connection>(Connection::Open(Path(DB_File)));
        DB_Conn->Execute("INSERT INTO 登记 (登记号) VALUES ('3110101262001')");
        MsgBox_Test::Clear();
        Run({1});
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains("不能检查")) << MsgBox_Test::Shown()[0].text.toStdString();
        EXPECT_EQ(DB_Conn->Scalar("SELECT count(*) FROM 登记").toInt(), 1);
        ASSERT_TRUE(QFile::exists(Path(DB_File)));
        // Opened again by its path, since on some systems a connection that is already open can
        // still read a file that has been deleted.
        Connection again = Connection::Open(Path(DB_File), true);
        EXPECT_EQ(again.Scalar("SELECT count(*) FROM 登记").toInt(), 1);
    }
}

TEST(SqlCheckDialogs, RegisteredWithTheMainWindow)
{
    Register_Sql_Check_Dialogs();
    EXPECT_TRUE(Command_Registered("FrmCheckData"));
    EXPECT_TRUE(Command_Registered("FrmClearLX_PJ"));
    // The command registry outlives this test, so the entries are taken out again for the tests
    // that follow in the same process.
    Unregister_Command("FrmCheckData");
    Unregister_Command("FrmClearLX_PJ");
}
