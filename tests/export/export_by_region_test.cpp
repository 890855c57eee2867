/*
 * Runs the export by region through its dialog and checks what comes out: the message texts, the
 * rows in the target file, and the files that must be gone or unchanged. A test puts rows into the
 * registration database, sets code, kinds and path in the dialog, queues the answers to the
 * questions and then runs the export button's handler. Two routes are covered: rows copied into a
 * work file made from the template, and a copy of the whole database when no region is given and
 * all four kinds are chosen. The tests share DB_Conn, Province_Code and the message queue, so
 * answers must be queued before the click. The later tests add the main window, and screenshots on
 * request.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "db/database_files.h"
#include "export/export_by_number.h"
#include "export/export_by_region.h"
#include "export/export_dialogs.h"
#include "export/export_file.h"
#include "export/number_chooser.h"
#include "export_fixture.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/program_files.h"
#include "window/main_window.h"

// The plan is a flat list of table and kind pairs. Stopped_Only gives 6 steps; All_Four gives 24,
// which is the four kind tables once each plus five common tables for each of the four kinds.
TEST(XzqExportPlan, TablesInTheOrderTheyAreFilled)
{
    // Joins each step to one text such as "登记/停办", so that a whole plan can be compared as a list
    // and a failure prints readably.
    auto names = [](Xzq_Kinds k) {
        QStringList s;
        for (const Xzq_Export_Step &step : Xzq_Export_Plan(k))
            s << step.Table + "/" + step.Kind;
        return s;
    };
    EXPECT_EQ(names(Xzq_Kinds::Stopped_Only),
              (QStringList{"登记/停办", "停办/停办", "报告/停办", "质量/停办", "资源储量/停办", "坐标/停办"}));
    const QStringList four = names(Xzq_Kinds::All_Four);
    // An ASSERT, because the indexes below reach 23 and would run past the end of a shorter list.
    ASSERT_EQ(four.size(), 24);
    // The first nine steps are the 停办 block with the other three kind tables put in after 停办
    // itself. All the kind tables are therefore filled before 报告, 质量, 资源储量 and 坐标.
    EXPECT_EQ(four.mid(0, 9), (QStringList{"登记/停办", "停办/停办", "占用/占用", "查明/查明", "压覆/压覆", "报告/停办",
                                           "质量/停办", "资源储量/停办", "坐标/停办"}));
    // From here each remaining kind takes five steps beginning with 登记: 查明 at 9 to 13, 占用 at 14 to
    // 18, 压覆 at 19 to 23.
    EXPECT_EQ(four[9], "登记/查明");
    EXPECT_EQ(four[14], "登记/占用");
    EXPECT_EQ(four[19], "登记/压覆");
    EXPECT_EQ(four[23], "坐标/压覆");
}

TEST(XzqExportPaths, DefaultPathIsTheDateUnderTheExportFolder)
{
    // Month and day carry no leading zero: March 5 gives "3月5日", not "03月05日".
    EXPECT_EQ(Export_Date_File_Name(QDate(2024, 3, 5)), "2024年3月5日.mdb");
    EXPECT_EQ(Export_Date_File_Name(QDate(2008, 11, 13)), "2008年11月13日.mdb");
    // Only the end of the path is compared, so the test does not depend on the folder the program
    // runs from.
    EXPECT_TRUE(Default_Export_Path(QDate(2024, 3, 5)).endsWith("/导出数据/2024年3月5日.mdb"));
}

class XzqExportTest : public ExportDbTest {
protected:
    // Seven registrations in four kinds, spread over regions 11 and 12, so that a filter by region
    // and a filter by kind leave different rows. The expected lists in the tests are worked out
    // from these rows; adding one here changes them.
    void SetUp() override
    {
        // The base class sets target_ and prepares the database, so it has to run before DB_Conn
        // is used.
        ExportDbTest::SetUp();
        // Differs on purpose from the 省代码 110000 stored below. An export built from the template
        // shows 430000, a copy of the database file shows 110000, and so the value tells which
        // route was taken.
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
    }

    // Returns a dialog that is filled in but not shown. The option is clicked rather than set, so
    // its click handling runs as it would for a user. The path is always target_; a test that
    // needs another one sets Text1 afterwards.
    std::unique_ptr<DataExportXzq> Open_Dialog(const QString &code, Xzq_Kinds kinds)
    {
        auto d = std::make_unique<DataExportXzq>();
        d->Picker()->Code_Box()->setText(code);
        d->Picker()->Option1(kinds == Xzq_Kinds::All_Four ? 1 : 0)->click();
        d->Text1()->setText(target_);
        return d;
    }
};

TEST_F(XzqExportTest, OpensWithTheDefaultPathAndTheTree)
{
    DataExportXzq d;
    EXPECT_EQ(d.windowTitle(), "行政区数据导出");
    EXPECT_EQ(d.Text1()->text(), Default_Export_Path());
    EXPECT_TRUE(d.Picker()->Option1(0)->isChecked());
    // With the first option chosen the tree offers regions that occur in 停办, and 110101 is one of
    // them.
    EXPECT_NE(d.Picker()->TreeView2()->Node("C110101"), nullptr);
    EXPECT_EQ(d.Picker()->TreeView2()->Node("C110201"), nullptr);  // 占用 only
    EXPECT_FALSE(d.PBar()->isVisible());
}

// An empty code means the whole database, which the question says in so many words. With only
// closed mines chosen the rows still go through the template.
TEST_F(XzqExportTest, NoRegionStoppedOnly)
{
    auto d = Open_Dialog("", Xzq_Kinds::Stopped_Only);
    // The answer is for the question asked before the export. The message at the end is recorded
    // too, though no answer is queued for it.
    MsgBox_Test::Queue(vbOK);
    QTest::mouseClick(d->Command2(0), Qt::LeftButton);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"行政区未选择,导出全库数据吗?", "数据导出完成！"}));
    EXPECT_EQ(Djh_Rows(target_, "停办"),
              (QStringList{"3110101000001", "3110102000001", "3120101000001", "1110101000009"}));
    // 停办 is copied whole, but the common tables take only numbers beginning with 3, so
    // 1110101000009 is absent here.
    EXPECT_EQ(Djh_Rows(target_, "登记"), (QStringList{"3110101000001", "3110102000001", "3120101000001"}));
    // Three closed mines with two rows each.
    EXPECT_EQ(Count(target_, "质量"), 6);
    EXPECT_EQ(Count(target_, "查明"), 0);
    Connection out = Connection::Open(target_, true);
    // The province comes from Province_Code and not from the 110000 in the database, as the rows
    // went through the template.
    EXPECT_EQ(out.Scalar("SELECT 省代码 FROM 参数表").toInt(), 430000);
    EXPECT_EQ(out.Scalar("SELECT count(*) FROM cb08").toInt(), DB_Conn->Scalar("SELECT count(*) FROM cb08").toInt());
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
}

// The code 110100 stands for everything under 1101: regions 110101 and 110102 match, 120101 does
// not.
TEST_F(XzqExportTest, RegionStoppedOnlyTakesCommonRowsOfClosedMinesOnly)
{
    auto d = Open_Dialog("110100", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    EXPECT_EQ(Djh_Rows(target_, "停办"), (QStringList{"3110101000001", "3110102000001", "1110101000009"}));
    EXPECT_EQ(Djh_Rows(target_, "登记"), (QStringList{"3110101000001", "3110102000001"}));
    // Each number appears twice because a registration has two rows in this table; the rows of one
    // registration stay together.
    EXPECT_EQ(Djh_Rows(target_, "资源储量"),
              (QStringList{"3110101000001", "3110101000001", "3110102000001", "3110102000001"}));
}

// With all four kinds the common tables are no longer limited to numbers beginning with 3, so
// 1110101000009 brings its rows along. The two-digit code 11 takes in 110101, 110102 and 110201.
TEST_F(XzqExportTest, RegionAllFourKinds)
{
    // A registration standing in two kind tables keeps one copy of its rows.
    Add_Reg("查明", "3110101000001", 110101, false);
    auto d = Open_Dialog("11", Xzq_Kinds::All_Four);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    EXPECT_EQ(Djh_Rows(target_, "查明"), (QStringList{"1110101000001", "3110101000001"}));
    EXPECT_EQ(Djh_Rows(target_, "占用"), (QStringList{"2110201000001"}));
    // The only 压覆 row lies in 120101, outside region 11.
    EXPECT_EQ(Count(target_, "压覆"), 0);
    // The rows follow the plan: first the numbers of 停办 in ascending order, then 查明, then 占用.
    // 3110101000001 stands in 查明 as well but is not repeated, since its rows came with 停办.
    EXPECT_EQ(Djh_Rows(target_, "登记"),
              (QStringList{"1110101000009", "3110101000001", "3110102000001", "1110101000001", "2110201000001"}));
    // Five registrations in 登记, two rows each.
    EXPECT_EQ(Count(target_, "质量"), 10);
}

// A code of blanks counts as no region. Together with all four kinds nothing has to be filtered,
// so the database file itself is copied and keeps its own 省代码.
TEST_F(XzqExportTest, NoRegionAllFourCopiesTheDatabaseFile)
{
    auto d = Open_Dialog("  ", Xzq_Kinds::All_Four);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"行政区未选择,导出全库数据吗?", "数据导出完成！"}));
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("SELECT 省代码 FROM 参数表").toInt(), 110000);  // the database's own
    EXPECT_EQ(Count(target_, "停办"), 4);
    EXPECT_EQ(Count(target_, "压覆"), 1);
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
}

// Five digits are not a region level. The code is not empty, so the ordinary question is asked,
// yet no row is filtered out: the 压覆 row of region 120101 arrives as well.
TEST_F(XzqExportTest, CodeWithoutALevelExportsEverythingWithoutAsking)
{
    auto d = Open_Dialog("11011", Xzq_Kinds::All_Four);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("SELECT 省代码 FROM 参数表").toInt(), 430000);  // the template route
    EXPECT_EQ(Count(target_, "停办"), 4);
    EXPECT_EQ(Count(target_, "压覆"), 1);
}

// The bar follows each table's copy in blocks of registrations, as the copy
// passes them, instead of standing at 0 and jumping to its end: its Max is
// the region's registrations for every table (质量 holds two rows of each),
// counted once, never the rows of the table counted before its copy.
TEST_F(XzqExportTest, TheBarFollowsTheRegistrationsOfEachTable)
{
    Add_Many_Regs(3000, 110101);
    // 3000 added rows plus the fixture's two in 110101 make 3002. This is the expected maximum for
    // all six tables, though 质量 receives 6002 rows.
    const int registrations = DB_Conn->Scalar("SELECT count(*) FROM 停办 WHERE 行政区代码 = 110101").toInt();
    auto d = Open_Dialog("110101", Xzq_Kinds::Stopped_Only);
    // A child widget counts as visible only while its window is shown, so the checks on the bar's
    // visibility need the dialog on screen.
    d->show();
    QList<QPair<int, int>> seen;  // value and maximum
    bool hiddenWhileMoving = false;
    // Records the maximum along with the value, as the maximum could change between tables. The
    // signal comes only when the value really changes.
    QObject::connect(d->PBar(), &QProgressBar::valueChanged, [&](int v) {
        seen.append({v, d->PBar()->maximum()});
        if (v > 0 && !d->PBar()->isVisible())
            hiddenWhileMoving = true;
    });
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    int between = 0, ends = 0;
    // With a maximum of 3002, values 1 to 3000 count as steps on the way and 3001 as the end of a
    // table.
    for (const auto &[value, max] : seen) {
        EXPECT_EQ(max, registrations);
        if (value > 0 && value < max - 1)
            ++between;
        if (value == max - 1)
            ++ends;
    }
    // Six tables, each moved in steps and left one short of its end.
    EXPECT_GE(between, 6 * 10);
    // A value that stays put sends no signal, so six arrivals at the end also prove that the bar
    // went back between the tables.
    EXPECT_EQ(ends, 6);
    EXPECT_FALSE(hiddenWhileMoving);
    EXPECT_FALSE(d->PBar()->isVisible());
    // 3001 closed mines with two rows each; the fixture's 1110101000009 is in 停办 but adds nothing
    // here.
    EXPECT_EQ(Count(target_, "质量"), 6002);
}

// Each case stops the export at another check. The complete list of texts is compared, so the
// cases also fix the order of the checks: a question that came too early would show up as an extra
// text.
TEST_F(XzqExportTest, RefusalsWriteNothing)
{
    struct Case {
        QString code, path;
        QList<int> answers;
        QStringList shown;
    };
    // The target exists beforehand, which brings up the overwrite question and gives content that
    // must survive all the cases.
    Write_File(target_, "keep");
    // For an existing target the overwrite question replaces the ordinary one, as the fourth case
    // shows. The second case asks only about the whole database although its target exists, and
    // the code with letters is refused before any question.
    const Case cases[] = {
        {"11", "  ", {}, {"请先指定导出文件名！"}},
        {"", target_, {vbCancel}, {"行政区未选择,导出全库数据吗?"}},
        {"11", Program_Folder() + "/无此目录/x.mdb", {}, {"指定的导出文件路径不存在！"}},
        {"11", target_, {vbNo}, {"文件已经存在,是否覆盖?"}},
        {"11", Program_Folder() + "/导出数据/new.mdb", {vbCancel}, {"确定要导出数据吗?"}},
        {"11a1b1", target_, {}, {"行政区代码不是数字,请重新选择行政区！"}},
        // The database in use is refused before the overwrite question.
        {"11",
         DB_Full_Path(),
         {},
         {"导出文件不能是正在使用的登记数据库、模板文件或导出工作文件，请重新指定导出文件！"}},
        {"", DB_Full_Path(), {}, {"导出文件不能是正在使用的登记数据库、模板文件或导出工作文件，请重新指定导出文件！"}},
    };
    for (const Case &c : cases) {
        // The recorded texts pile up across dialogs, so they are cleared to compare each case by
        // itself.
        MsgBox_Test::Clear();
        auto d = Open_Dialog(c.code, Xzq_Kinds::Stopped_Only);
        // Replaces the target_ that Open_Dialog has filled in.
        d->Text1()->setText(c.path);
        for (int a : c.answers)
            MsgBox_Test::Queue(a);
        d->Command2_Click(0);
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), c.shown) << c.code.toStdString() << " " << c.path.toStdString();
        EXPECT_FALSE(QFile::exists(Export_Work_File()));
        EXPECT_FALSE(QFile::exists(Program_Folder() + "/导出数据/new.mdb"));
    }
    // Checked once after the loop, since a write by any of the cases would still be visible here.
    EXPECT_EQ(Read_File(target_), "keep");
    EXPECT_EQ(Count(DB_Full_Path(), "停办"), 4);
}

// The work file Export.mdb is written over and deleted by every export: when
// it is the registration database in use (a work file left by a failed
// export and chosen as the database, or a link to the database) the export
// is refused with a message naming it, and the database keeps every row
// under every name. A work file left behind as a link to another file is
// replaced as a name; the file it points to stays as it was.
TEST_F(XzqExportTest, TheWorkFileIsNeverTheDatabaseInUse)
{
    const QString work = Export_Work_File();
    const QString refusal =
        "导出工作文件“" + work + "”就是正在使用的登记数据库，不能导出！\n请先在参数设置中另选登记数据库。";
    const QString djk = DB_Full_Path();
    // Taken before any case moves or links the file; every round is compared with this list.
    const QStringList stored = Djh_Rows(djk, "停办");
    struct Case {
        const char *name;
        std::function<void()> make;  // makes the work file what the case says
        bool refused;
    };
    const QString other = Copy_Template_As("other.mdb");
    {
        // The inner block closes this connection before the bytes are read, so they are the file's
        // finished state.
        Connection c = Connection::Open(other);
        Add_Reg(c, "停办", "3130101000001", 130101);
    }
    const QByteArray otherBytes = Read_File(other);
    // Switches the program to another database file. The old connection is closed first, and
    // DB_File is set before DB_Full_Path() is asked, because the path is built from it.
    const auto useDatabase = [](const QString &file) {
        DB_Conn->Close();
        DB_File = file;
        DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    };
    const Case cases[] = {
        {"the database in use is the work file",
         [&] {
             // Closed before the rename, so that no connection is open on a file whose name
             // changes under it.
             DB_Conn->Close();
             ASSERT_TRUE(QFile::rename(djk, work));
             useDatabase(Export_Work_File_Name);
         },
         true},
        {"the work file is a symbolic link to the database", [&] { ASSERT_TRUE(QFile::link(djk, work)); }, true},
        {"the work file is a hard link to the database",
         [&] {
             std::error_code ec;
             // The overload with an error code reports a failure through the check below instead
             // of throwing.
             std::filesystem::create_hard_link(djk.toStdString(), work.toStdString(), ec);
             ASSERT_FALSE(ec) << ec.message();
         },
         true},
        {"the database in use is a symbolic link to the work file",
         [&] {
             DB_Conn->Close();
             ASSERT_TRUE(QFile::rename(djk, work));
             ASSERT_TRUE(QFile::link(work, djk));
             useDatabase(QStringLiteral("djk.mdb"));
         },
         true},
        {"a work file left as a link to another file", [&] { ASSERT_TRUE(QFile::link(other, work)); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both routes: the template route and the copy of the whole file.
        for (const QString code : {"11", ""}) {
            SCOPED_TRACE(code.toStdString());
            // Made again for each route, because the end of the round puts the fixture's files
            // back.
            c.make();
            // In the first case this is the work file's path and not djk, so it is taken from the
            // open connection.
            const QString inUse = DB_Conn->Path();
            MsgBox_Test::Clear();
            // With no target left over from the round before, its existence afterwards tells
            // whether this export wrote one.
            QFile::remove(target_);
            auto d = Open_Dialog(code, code.isEmpty() ? Xzq_Kinds::All_Four : Xzq_Kinds::Stopped_Only);
            MsgBox_Test::Queue(vbOK);
            d->Command2_Click(0);
            const QString question = code.isEmpty() ? "行政区未选择,导出全库数据吗?" : "确定要导出数据吗?";
            if (c.refused) {
                // The refusal comes after the question has been answered, so both texts are
                // expected.
                EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{question, refusal}));
                EXPECT_EQ(MsgBox_Test::Shown().last().title, "提示");
                EXPECT_FALSE(QFile::exists(target_));
                EXPECT_TRUE(QFile::exists(work));
            } else {
                EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{question, "数据导出完成！"}));
                EXPECT_TRUE(QFile::exists(target_));
                // exists() follows a link and is false for one that points nowhere, so the link
                // itself is asked about too.
                EXPECT_FALSE(QFileInfo(work).exists() || QFileInfo(work).isSymLink());
            }
            // Every row of the database, through the connection and in the file.
            EXPECT_EQ(DB_Conn->Scalar("SELECT count(*) FROM 停办").toInt(), stored.size());
            EXPECT_EQ(Djh_Rows(inUse, "停办"), stored);
            EXPECT_EQ(Read_File(other), otherBytes);
            // Back to the fixture's database for the next case.
            DB_Conn->Close();
            // When the database was moved to the work file's name, djk is now absent or a link.
            // The link is removed first, since a rename does not replace an existing name, and
            // then the real file goes back. In the other cases djk was never moved.
            if (QFileInfo(djk).isSymLink() || !QFileInfo::exists(djk)) {
                QFile::remove(djk);
                ASSERT_TRUE(QFile::rename(work, djk));
            }
            // What is still under this name is only a link to the database or a second hard link;
            // removing it leaves the data under djk. After a rename or a finished export there is
            // nothing to remove.
            QFile::remove(work);
            useDatabase(QStringLiteral("djk.mdb"));
        }
    }
}

// A template that holds registrations is no template: an export made from
// it would carry them. The export is refused with a message naming the
// template and writes nothing.
TEST_F(XzqExportTest, ATemplateHoldingRegistrationsIsRefused)
{
    {
        // The block closes the template again, so the row is in the file before the export opens
        // it.
        Connection t = Connection::Open(Template_Path());
        Add_Reg(t, "停办", "3130101000001", 130101, false);
    }
    auto d = Open_Dialog("11", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    const QStringList shown = MsgBox_Test::Shown_Texts();
    // The question and then the refusal; an ASSERT, because index 1 is read below.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "模板数据库“" + Template_Path()
                            + "”中存有登记数据（停办表），不能作为模板使用！\n请重新安装本系统的模板文件。");
    // The title is the Chinese one here, while a runtime error, as in the test with the template
    // removed, is reported under "Error".
    EXPECT_EQ(MsgBox_Test::Shown()[1].title, "错误");
    EXPECT_FALSE(QFile::exists(target_));
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
}

// The dialog keeps its default path, whose folder has just been removed. The export does not make
// the folder; it stops before asking anything, so no answer is queued.
TEST_F(XzqExportTest, DefaultPathWithoutTheExportFolder)
{
    QDir(Program_Folder() + "/导出数据").removeRecursively();
    DataExportXzq d;
    d.Picker()->Code_Box()->setText("11");
    d.Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList{"指定的导出文件路径不存在！"});
}

TEST_F(XzqExportTest, MissingTemplateIsReportedAndNothingIsWritten)
{
    // djk.sys in the program folder is the template. It is needed only once the copy begins, so
    // the question is still asked and answered first.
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

// 坐标 is the last of the six tables for closed mines, so the failure comes after the other five
// have been copied. The target must still hold its old content, which shows that it is not touched
// before the work file is complete.
TEST_F(XzqExportTest, FailureHalfWayKeepsTheOldFileAndReportsNoSuccess)
{
    // A 坐标 table with fewer fields than the template's.
    DB_Conn->Execute("DROP TABLE 坐标");
    DB_Conn->Execute("CREATE TABLE 坐标 (登记号 TEXT(13), 矿权面积 DOUBLE)");
    DB_Conn->Execute("INSERT INTO 坐标 VALUES ('3110101000001', 1.5)");
    // The table was dropped and made again with other fields, so what the connection remembers of
    // it no longer holds.
    DB_Conn->Forget_Schema();
    Write_File(target_, "keep");
    auto d = Open_Dialog("11", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "文件已经存在,是否覆盖?");
    EXPECT_EQ(shown[1].title, "Error");
    EXPECT_TRUE(shown[1].text.startsWith("Error #  3265 was generated by ")) << shown[1].text.toStdString();
    // The old file, the removed work file and the hidden bar together show that a failure cleans
    // up after itself.
    EXPECT_EQ(Read_File(target_), "keep");
    EXPECT_FALSE(QFile::exists(Export_Work_File()));
    EXPECT_FALSE(d->PBar()->isVisible());
}

// An export killed half-way leaves the work file with its journal. The next
// export makes the work file anew from the template, which may have changed
// meanwhile (a new version installed): the old journal goes with the old
// work file, never played into the new one.
TEST_F(XzqExportTest, AJournalLeftByAKilledExportIsNotPlayedIntoTheNextOne)
{
    // Builds what a killed export leaves behind: a work file made from the template and, beside
    // it, the journal of an unfinished write.
    ASSERT_TRUE(QFile::copy(Template_Path(), Export_Work_File()));
    ASSERT_TRUE(Leave_Interrupted_Write(Export_Work_File()));
    {
        Connection t = Connection::Open(Template_Path());
        t.Execute("CREATE TABLE 新版 (说明 TEXT(20))");
        t.Execute("INSERT INTO 新版 VALUES ('模板已更新')");
        // VACUUM rewrites the whole database file, so its pages no longer match those the old
        // journal was written for.
        t.Execute("VACUUM");
    }
    auto d = Open_Dialog("11", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("PRAGMA integrity_check").toString(), "ok");
    // The table exists only in the changed template, so finding it proves that the work file was
    // not reused.
    EXPECT_EQ(out.Scalar("SELECT 说明 FROM 新版").toString(), "模板已更新");
    EXPECT_FALSE(out.Has_Table("interrupted_write"));
    EXPECT_EQ(Djh_Rows(target_, "停办"), (QStringList{"3110101000001", "3110102000001", "1110101000009"}));
    // The side files are checked as well: a journal left alone beside the work file's name could
    // be applied to the next file made there.
    for (const QString &left : QStringList{Export_Work_File()} + Database_Side_Files(Export_Work_File()))
        EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
}

// An export written over a file whose write was stopped half-way takes the
// file's journal away with it: played into the export, it would damage it.
TEST_F(XzqExportTest, AnExportOverAFileStoppedHalfWayTakesItsJournalAway)
{
    {
        // Closed at the end of the block, so that the interrupted write starts from a complete
        // file.
        Connection old = Connection::Create(target_);
        old.Execute("CREATE TABLE 旧表 (x)");
        old.Execute("INSERT INTO 旧表 VALUES (randomblob(5000))");
    }
    ASSERT_TRUE(Leave_Interrupted_Write(target_));
    auto d = Open_Dialog("11", Xzq_Kinds::Stopped_Only);
    MsgBox_Test::Queue(vbYes);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"文件已经存在,是否覆盖?", "数据导出完成！"}));
    Connection out = Connection::Open(target_, true);
    EXPECT_EQ(out.Scalar("PRAGMA integrity_check").toString(), "ok");
    // The old table is gone, so the export replaced the file and did not add to it.
    EXPECT_FALSE(out.Has_Table("旧表"));
    EXPECT_EQ(Djh_Rows(target_, "停办"), (QStringList{"3110101000001", "3110102000001", "1110101000009"}));
}

TEST_F(XzqExportTest, ChooseTheExportFile)
{
    DataExportXzq d;
    const QString before = d.Text1()->text();
    FileDialog_Test::Queue_Cancel();
    d.Command3_Click();
    // Cancelling the file dialog leaves the path as it was.
    EXPECT_EQ(d.Text1()->text(), before);
    const auto req = FileDialog_Test::Requests();
    ASSERT_EQ(req.size(), 1);
    EXPECT_EQ(req[0].title, "选择导出文件");
    EXPECT_EQ(req[0].filter, "MS Access Files(*.mdb)|*.mdb");
    EXPECT_EQ(req[0].initialPath, Get_File_Name(before));

    // An empty file is enough to bring up the overwrite question, as only its existence counts.
    Write_File(target_, {});
    FileDialog_Test::Queue(target_);
    MsgBox_Test::Queue(vbNo);
    // Answering No drops the choice and the earlier path stays; after Yes the path is taken over.
    // The question is asked at each choice, so it appears twice below.
    d.Command3_Click();
    EXPECT_EQ(d.Text1()->text(), before);
    FileDialog_Test::Queue(target_);
    MsgBox_Test::Queue(vbYes);
    d.Command3_Click();
    EXPECT_EQ(d.Text1()->text(), target_);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"文件已经存在,是否覆盖?", "文件已经存在,是否覆盖?"}));
}

TEST_F(XzqExportTest, TargetThatCannotBeWrittenIsReportedOnBothRoutes)
{
    // A folder where the export file should go: the copy cannot replace it.
    ASSERT_TRUE(QDir().mkpath(target_ + "/inside"));
    // "11" with closed mines goes through the template; the empty code with all four kinds copies
    // the whole file. Both must end in the same kind of error.
    for (const char *code : {"11", ""}) {
        MsgBox_Test::Clear();
        auto d = Open_Dialog(code, QString(code).isEmpty() ? Xzq_Kinds::All_Four : Xzq_Kinds::Stopped_Only);
        MsgBox_Test::Queue(vbOK);
        d->Command2_Click(0);
        const auto shown = MsgBox_Test::Shown();
        ASSERT_EQ(shown.size(), 2) << code;
        EXPECT_EQ(shown[1].title, "Error") << code;
        EXPECT_TRUE(shown[1].text.contains(target_)) << shown[1].text.toStdString();
        EXPECT_TRUE(QFileInfo(target_).isDir());
        EXPECT_FALSE(QFile::exists(Export_Work_File()));
        // Nothing may remain of the copy under its temporary name either.
        EXPECT_FALSE(QFile::exists(target_ + ".copying"));
    }
}

// 130100 covers region 130102, where all the added rows lie. None of the fixture's rows is in 13,
// so the counts are exact: 50000, or 100000 for tables with two rows each.
TEST_F(XzqExportTest, FiftyThousandRegistrationsOfARegionInOneGo)
{
    Add_Many_Regs(50000, 130102);
    auto d = Open_Dialog("130100", Xzq_Kinds::Stopped_Only);
    d->show();
    // The bar of a table of more than 32767 rows: Max 32767, left at 32766.
    int max = 0, value = 0;
    // Only the largest maximum and value are kept. 50000 registrations exceed the bar's limit of
    // 32767, so the progress has to be scaled; it still ends one short of the maximum, as for
    // small tables.
    QObject::connect(d->PBar(), &QProgressBar::valueChanged, [&](int v) {
        max = std::max(max, d->PBar()->maximum());
        value = std::max(value, v);
    });
    MsgBox_Test::Queue(vbOK);
    d->Command2_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要导出数据吗?", "数据导出完成！"}));
    EXPECT_EQ(Count(target_, "停办"), 50000);
    EXPECT_EQ(Count(target_, "登记"), 50000);
    EXPECT_EQ(Count(target_, "质量"), 100000);
    EXPECT_EQ(Count(target_, "资源储量"), 100000);
    EXPECT_EQ(max, 32767);
    EXPECT_EQ(value, 32766);
    EXPECT_FALSE(d->PBar()->isVisible());
}

// ---------------------------------------------------------------------------
// With the main window

class ExportWindowTest : public XzqExportTest {
protected:
    // The hooks are reset before the window is made, so that nothing registered by an earlier test
    // remains. The dialogs are registered last, and the toolbar and menu then open them.
    void SetUp() override
    {
        XzqExportTest::SetUp();
        Reset_Main_Window_Hooks();
        main_ = Main_Window();
        Register_Export_Dialogs();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order: the window goes before the database that the
        // base class closes.
        Destroy_Main_Window();
        Reset_Main_Window_Hooks();
        XzqExportTest::TearDown();
    }
    // Not owned here; Destroy_Main_Window() ends its life.
    TabMain *main_ = nullptr;
};

TEST_F(ExportWindowTest, StatusTextAndExportButtonWhileOpen)
{
    struct Case {
        int menuItem;  // MENU_DATA item, or -1 for the toolbar button EXPORT
        const char *dialog;
        const char *task;
    } cases[] = {
        {-1, "DataExportXzq", "数据库导出（按行政区）..."},
        {1, "DataExportXzq", "数据库导出（按行政区）..."},
        {0, "DataExport", "数据库导出..."},
    };
    for (const Case &c : cases) {
        QString seen, task;
        bool pressed = false;
        // The dialog's tree fill lets events through before the dialog runs,
        // so look until it is the modal window.
        std::function<void()> look = [&] {
            // Runs inside the dialog's own event loop and tries again every 10 ms until the modal
            // window is there.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(10, look);
                return;
            }
            seen = modal->objectName();
            task = main_->Panel_Text(1);
            pressed = main_->Button_Pressed("EXPORT");
            // Closes the dialog. Without this click the menu or toolbar call below would not
            // return.
            modal->findChild<QPushButton *>("Command2_1")->click();
        };
        // Has to be scheduled before the dialog is opened, because the call that opens it blocks
        // until it is closed.
        QTimer::singleShot(0, look);
        if (c.menuItem < 0)
            main_->Toolbar_ButtonClick("EXPORT");
        else
            main_->MENU_DATA_Click(c.menuItem);
        EXPECT_EQ(seen, c.dialog);
        EXPECT_EQ(task, c.task);
        EXPECT_TRUE(pressed) << c.dialog;
        // Once the dialog is closed the status text is back to idle and the button is released.
        EXPECT_EQ(main_->Panel_Text(1), Idle_Task_Text());
        EXPECT_FALSE(main_->Button_Pressed("EXPORT"));
    }
}

// ---------------------------------------------------------------------------
// Pictures for a look by eye: written only when SCREENSHOT_DIR names a folder
// (run under xvfb-run for real fonts).

TEST_F(XzqExportTest, Pictures)
{
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    Add_Reg("停办", "3110105000001", 110105);
    // Shows the widget and lets events run for 100 ms, so that layout and painting are done before
    // it is grabbed.
    const auto save = [&](QWidget &w, const QString &name) {
        w.show();
        QTest::qWait(100);
        EXPECT_TRUE(w.grab().save(folder + "/" + name));
    };
    {
        DataExportXzq d;
        save(d, "dataexportxzq.png");
        d.Picker()->Command1_Click();
        Xzq_Tree *tree = d.Picker()->TreeView2();
        QTreeWidgetItem *node = tree->Node("B1101");
        // An item view receives its mouse events in the viewport, and the item's rectangle is
        // given in the viewport's coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        save(d, "dataexportxzq_tree.png");
        d.Picker()->Hide_Tree();
        // Sets the bar by hand to 6 of 10, as no export runs here.
        d.PBar()->setRange(0, 10);
        d.PBar()->setValue(6);
        d.PBar()->show();
        save(d, "dataexportxzq_bar.png");
    }
    {
        DataExport d;
        d.Chooser()->List1(0)->item(1)->setSelected(true);
        d.Chooser()->Command1_Click(0);
        save(d, "dataexport.png");
        // The chooser must not be squeezed below the size its contents need, which would cut off
        // parts of the picture.
        EXPECT_GE(d.Chooser()->width(), d.Chooser()->minimumSizeHint().width());
        EXPECT_GE(d.Chooser()->height(), d.Chooser()->minimumSizeHint().height());
    }
}
