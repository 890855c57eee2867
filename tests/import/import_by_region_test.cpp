#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include "db/database.h"
#include "db/statement_counts.h"
#include "import/delete_by_region.h"
#include "import/import_by_region.h"
#include "import/import_by_region_dialog.h"
#include "import/import_source.h"
#include "import_by_region_fixture.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

class ImportByRegionTest : public RegionDbTest {
protected:
    void SetUp() override
    {
        RegionDbTest::SetUp();
        sourcePath_ = Make_Source("source.mdb", &source_);
        Fill_Region_Db();
        // The source: 3110101052001 again (changed), a new 3110101052003,
        // nothing of 3110101052002, 3130101052001 of another province, a
        // 查明 registration of 110101, and common rows without a kind row.
        Add_Source("停办", "3110101052001", 110101);
        Add_Source("停办", "3110101052003", 110101);
        Add_Source("停办", "3130101052001", 130101);
        Add_Source("查明", "1110101052005", 110101);
        source_.Execute("INSERT INTO 登记 (登记号) VALUES ('3110101052888')");
    }
    void TearDown() override
    {
        source_.Close();
        RegionDbTest::TearDown();
    }
    void Add_Source(const QString &kind, const QString &djh, const QVariant &region)
    {
        Add_Reg(source_, kind, djh, region, "来源");
    }
    QString Tag(const QString &djh)
    {
        return DB_Conn->Scalar("SELECT 填表人 FROM 登记 WHERE 登记号 = ?", {djh}).toString();
    }
    long long Rows_Of(const QString &table, const QString &djh)
    {
        return DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE 登记号 = ?").arg(table), {djh})
            .toLongLong();
    }

    QString sourcePath_;
    Connection source_;
};

TEST_F(ImportByRegionTest, PlanCopiesKindTablesFirstThenTheCommonTablesOfEachKind)
{
    QStringList one;
    for (const auto &s : Import_Xzq_Plan(Xzq_Kinds::Stopped_Only))
        one << s.Table + "/" + s.Kind;
    EXPECT_EQ(one, (QStringList{"停办/停办", "登记/停办", "报告/停办", "质量/停办", "资源储量/停办", "坐标/停办"}));
    const auto four = Import_Xzq_Plan(Xzq_Kinds::All_Four);
    ASSERT_EQ(four.size(), 24);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(four[i].Table, All_Kind_Tables()[i]);
    for (int i = 4; i < 24; ++i) {
        EXPECT_EQ(four[i].Kind, All_Kind_Tables()[(i - 4) / 5]);
        EXPECT_EQ(four[i].Table, Common_Tables()[(i - 4) % 5]);
    }
    // Each copy selects through its kind table with the code bound, never
    // written into the statement.
    const Xzq_Condition city = Make_Xzq_Condition(" 110100 ");
    for (const auto &step : four) {
        const Table_Copy copy = Import_Xzq_Table_Copy(step, city, nullptr);
        EXPECT_EQ(copy.Table, step.Table);
        EXPECT_TRUE(copy.From.contains(step.Table));
        EXPECT_TRUE((copy.From + copy.Where).contains(step.Kind));
        EXPECT_FALSE((copy.From + copy.Where).contains("1101")) << copy.Where.toStdString();
        // A common table also leaves out the numbers of the kinds before its own.
        EXPECT_EQ(copy.Params, QVariantList(1 + step.Earlier.size(), "1101"));
        EXPECT_EQ(copy.On_Failure, Row_Failure::Stop);
    }
}

TEST_F(ImportByRegionTest, TheRegionIsReplacedNotMerged)
{
    Import_Xzq(source_, Make_Xzq_Condition("110101"), Xzq_Kinds::Stopped_Only);
    EXPECT_EQ(Djh("停办"), (QStringList{"3110101052001", "3110101052003", "3110101052009", "3110102052001",
                                        "3110201052001", "3120101052001"}));
    EXPECT_EQ(Tag("3110101052001"), "来源");
    EXPECT_EQ(Tag("3110101052003"), "来源");
    EXPECT_EQ(Tag("3110102052001"), "本库");
    for (const QString &t : QStringList{"登记", "报告", "坐标", "质量", "资源储量"}) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(Rows_Of(t, "3110101052002"), 0);
        EXPECT_EQ(Rows_Of(t, "3990101052001"), 0);
        const int each = (t == "质量" || t == "资源储量") ? 2 : 1;
        EXPECT_EQ(Rows_Of(t, "3110101052001"), each);
        EXPECT_EQ(Rows_Of(t, "3110101052003"), each);
    }
    EXPECT_EQ(DB_Conn->Scalar("SELECT 行政区代码 FROM 停办 WHERE 登记号 = '3110101052003'").toInt(), 110101);
    // 停办 alone: 查明 of both files untouched.
    EXPECT_EQ(Djh("查明"), QStringList{"1110101052001"});
    EXPECT_FALSE(DB_Conn->In_Transaction());
}

TEST_F(ImportByRegionTest, ProvinceAndCityCodesSelectByPrefix)
{
    Import_Xzq(source_, Make_Xzq_Condition("110000"), Xzq_Kinds::All_Four);
    EXPECT_EQ(Djh("停办"), (QStringList{"3110101052001", "3110101052003", "3110101052009", "3120101052001"}));
    EXPECT_EQ(Djh("查明"), QStringList{"1110101052005"});
    EXPECT_EQ(Tag("1110101052005"), "来源");
    EXPECT_EQ(Rows_Of("登记", "1110101052001"), 0);
    EXPECT_TRUE(Djh("占用").isEmpty());
    EXPECT_EQ(Djh("压覆"), QStringList{"4120101052001"});
}

TEST_F(ImportByRegionTest, BlankRegionReplacesEveryRegistrationOfTheKinds)
{
    Import_Xzq(source_, Make_Xzq_Condition(""), Xzq_Kinds::All_Four);
    EXPECT_EQ(Djh("停办"), (QStringList{"3110101052001", "3110101052003", "3130101052001"}));
    EXPECT_EQ(Djh("查明"), QStringList{"1110101052005"});
    // Common rows without a kind row: the database's stay, the source's are not taken.
    EXPECT_EQ(Rows_Of("登记", "3110101052777"), 1);
    EXPECT_EQ(Rows_Of("登记", "3110101052888"), 0);
}

TEST_F(ImportByRegionTest, ARegionTheSourceLacksIsEmptiedAndOneTheDatabaseLacksIsAppended)
{
    Import_Xzq(source_, Make_Xzq_Condition("110102"), Xzq_Kinds::Stopped_Only);
    EXPECT_FALSE(Djh("停办").contains("3110102052001"));
    EXPECT_EQ(Rows_Of("登记", "3110102052001"), 0);
    Import_Xzq(source_, Make_Xzq_Condition("13"), Xzq_Kinds::Stopped_Only);
    EXPECT_TRUE(Djh("停办").contains("3130101052001"));
    EXPECT_EQ(Rows_Of("资源储量", "3130101052001"), 2);
}

TEST_F(ImportByRegionTest, ARefusedRowTakesTheWholeRunBack)
{
    // The source files 3120101052001 under 110101; the database keeps it
    // under 120101, outside the deleted region, so its key is taken.
    Add_Source("停办", "3120101052001", 110101);
    const QStringList before = Snapshot(*DB_Conn);
    EXPECT_THROW(Import_Xzq(source_, Make_Xzq_Condition("110101"), Xzq_Kinds::Stopped_Only), Db_Error);
    EXPECT_EQ(Snapshot(*DB_Conn), before);
    EXPECT_FALSE(DB_Conn->In_Transaction());
}

TEST_F(ImportByRegionTest, ASourceLackingATableTakesTheWholeRunBack)
{
    source_.Execute("DROP TABLE 坐标");
    const QStringList before = Snapshot(*DB_Conn);
    EXPECT_THROW(Import_Xzq(source_, Make_Xzq_Condition("110101"), Xzq_Kinds::Stopped_Only), Db_Error);
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

TEST_F(ImportByRegionTest, CodesWithoutALevelAreRefusedBeforeAnything)
{
    const QStringList before = Snapshot(*DB_Conn);
    for (const char *code : {"1", "110", "1101011", "11x1y1", "1' OR '1'='1"}) {
        SCOPED_TRACE(code);
        try {
            Import_Xzq(source_, Make_Xzq_Condition(code), Xzq_Kinds::All_Four);
            ADD_FAILURE() << "not refused";
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Number, 5);
        }
    }
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

// The region's registrations go in and out set-based: the import (into a
// database without them, then again over them) and the deletion of the
// province run as many statements for 60 registrations as for 30, each size
// from the same start. (A province of 50,000 is measured by bench_exchange's
// import by region and bench_bulk's Delete_By_Region.)
TEST_F(ImportByRegionTest, RegistrationsGoInAndOutSetBased)
{
    const QString db = DB_Conn->Path(), start = Path("start.mdb");
    DB_Conn->Copy_To(start);
    QList<QList<long long>> runs;  // per size: the two imports and the deletion
    int made = 0;
    for (const int count : {30, 60}) {
        SCOPED_TRACE(count);
        DB_Conn->Close();
        Connection::Open(start, true).Copy_To(db);
        *DB_Conn = Connection::Open(db);
        source_.Begin();
        for (; made < count; ++made) {
            const QString key = QStringLiteral("3%1%2").arg(110101 + made % 50).arg(made / 50, 6, 10, QLatin1Char('0'));
            source_.Execute("INSERT INTO 停办 (登记号, 行政区代码) VALUES (?, ?)", {key, 110101 + made % 50});
            source_.Execute("INSERT INTO 登记 (登记号, 填表人) VALUES (?, '来源')", {key});
            source_.Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 显示序号) VALUES (?, 1, 1)", {key});
        }
        source_.Commit();
        QList<long long> run;
        const auto counted = [&](const std::function<void()> &work) {
            const long long before = Db_Statements().Run;
            work();
            run << Db_Statements().Run - before;
        };
        QProgressBar bar;
        counted([&] { Import_Xzq(source_, Make_Xzq_Condition("11"), Xzq_Kinds::Stopped_Only, &bar); });
        // Besides those of the source, its other two of province 11: the
        // database's 停办 rows outside it (3120101052001, 3110101052009)
        // and, in 资源储量, those of the three other kinds as well.
        EXPECT_EQ(Count(*DB_Conn, "停办"), count + 2 + 2);
        EXPECT_EQ(Count(*DB_Conn, "资源储量"), count + 4 + 5 * 2);
        // Again: they are deleted and imported once more.
        counted([&] { Import_Xzq(source_, Make_Xzq_Condition("11"), Xzq_Kinds::Stopped_Only, &bar); });
        EXPECT_EQ(Count(*DB_Conn, "登记"), count + 2 + 6);
        EXPECT_TRUE(bar.isHidden());
        // And the deletion of the province on its own.
        counted([&] { Delete_Xzq_Data(*DB_Conn, Make_Xzq_Condition("110000"), Xzq_Kinds::All_Four); });
        EXPECT_EQ(Djh("停办"), (QStringList{"3110101052009", "3120101052001"}));
        EXPECT_EQ(Djh("登记"), (QStringList{"3110101052009", "3110101052777", "3120101052001", "4120101052001"}));
        runs << run;
    }
    EXPECT_EQ(runs[1], runs[0]);
}

// ---------------------------------------------------------------------------
// The dialog

class DataImportXzqTest : public ImportByRegionTest {
protected:
    void Choose(DataImportXzq &dlg, const QString &path)
    {
        FileDialog_Test::Queue(path);
        QTest::mouseClick(dlg.Command4(), Qt::LeftButton);
    }
    using ImportTest::Texts;
    static QStringList Texts() { return Texts(MsgBox_Test::Shown()); }
};

TEST_F(DataImportXzqTest, OpensEmptyAndTheTreeNeedsASourceFirst)
{
    DataImportXzq dlg;
    EXPECT_FALSE(dlg.Text1()->isEnabled());
    EXPECT_TRUE(dlg.Text1()->text().isEmpty());
    EXPECT_EQ(dlg.Picker()->TreeView2()->Node_Count(), 0);
    EXPECT_TRUE(dlg.PBar()->isHidden());
    dlg.Picker()->Option1(1)->click();  // before a source: nothing
    QTest::mouseClick(dlg.Picker()->Command1(), Qt::LeftButton);
    EXPECT_EQ(Texts(), QStringList{"请先指定导入文件名！"});
    EXPECT_FALSE(dlg.Picker()->Tree_Visible());
}

TEST_F(DataImportXzqTest, AnAcceptedSourceFillsTheTreeARefusedOneChangesNothing)
{
    DataImportXzq dlg;
    Choose(dlg, sourcePath_);
    EXPECT_EQ(dlg.Text1()->text(), sourcePath_);
    EXPECT_TRUE(dlg.Source_Conn().Is_Open());
    EXPECT_NE(dlg.Picker()->TreeView2()->Node("C130101"), nullptr);
    EXPECT_EQ(dlg.Picker()->TreeView2()->Node("C110102"), nullptr);  // the database's region, not the source's

    const QString foreign = Path("foreign.mdb");
    {
        Connection c = Connection::Create(foreign);
        c.Execute("CREATE TABLE 查明 (登记号 TEXT(13))");
    }
    MsgBox_Test::Clear();
    Choose(dlg, foreign);
    EXPECT_EQ(Texts(), QStringList{"指定的导入文件非固体登记数据库,请重新选择！"});
    EXPECT_EQ(dlg.Text1()->text(), sourcePath_);
    EXPECT_NE(dlg.Picker()->TreeView2()->Node("C130101"), nullptr);
}

TEST_F(DataImportXzqTest, CancelAtEitherQuestionLeavesEverythingAndMakesNoSafetyCopy)
{
    DataImportXzq dlg;
    Choose(dlg, sourcePath_);
    const QStringList before = Snapshot(*DB_Conn);
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbCancel);
    QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
    dlg.Picker()->Code_Box()->setText("110101");
    MsgBox_Test::Queue(vbCancel);
    QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
    EXPECT_EQ(Texts(), (QStringList{"行政区未选择,导入全库数据吗?", "确定要导入数据吗?"}));
    for (const auto &b : MsgBox_Test::Shown())
        EXPECT_EQ(b.flags, vbOKCancel + vbQuestion);
    EXPECT_EQ(Snapshot(*DB_Conn), before);
    EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
}

TEST_F(DataImportXzqTest, ACompletedRunReportsReleasesTheSourceAndCanRunAgain)
{
    DataImportXzq dlg;
    Choose(dlg, sourcePath_);
    const QStringList before = Snapshot(*DB_Conn);
    const auto shown = Press_With_Code(dlg, " 110101 ");
    EXPECT_EQ(Texts(shown), (QStringList{"确定要导入数据吗?", "数据导入完成！\n导入登记 2 个，未导入 0 个。"}));
    EXPECT_EQ(shown[1].flags, vbInformation);
    EXPECT_FALSE(dlg.Source_Conn().Is_Open());
    EXPECT_EQ(Tag("3110101052003"), "来源");
    EXPECT_EQ(Rows_Of("登记", "3110101052002"), 0);
    {
        Connection copy = Connection::Open(Safety_Copy_Path(), true);
        EXPECT_EQ(Snapshot(copy), before);
    }
    EXPECT_TRUE(dlg.PBar()->isHidden());

    // Again, with the source opened again from Text1; the kinds button
    // refills the tree from it as well.
    dlg.Picker()->Option1(1)->click();
    EXPECT_NE(dlg.Picker()->TreeView2()->Node("C110101"), nullptr);
    EXPECT_EQ(Texts(Press_With_Code(dlg, " 110101 ")),
              (QStringList{"确定要导入数据吗?", "数据导入完成！\n导入登记 3 个，未导入 0 个。"}));
    EXPECT_EQ(Djh("查明"), QStringList{"1110101052005"});
}

// A region brought back from the safety copy an earlier run left: the copy
// this run makes must not replace the source before it is read.
TEST_F(DataImportXzqTest, TheSafetyCopyOfAnEarlierRunServesAsTheSource)
{
    DataImportXzq dlg;
    Choose(dlg, sourcePath_);
    Press_With_Code(dlg, "110101");
    ASSERT_EQ(Tag("3110101052001"), "来源");

    Choose(dlg, Safety_Copy_Path());
    EXPECT_EQ(Texts(Press_With_Code(dlg, "110101")),
              (QStringList{"确定要导入数据吗?", "数据导入完成！\n导入登记 3 个，未导入 0 个。"}));
    EXPECT_EQ(Tag("3110101052001"), "本库");
    EXPECT_EQ(Rows_Of("资源储量", "3110101052002"), 2);
    EXPECT_EQ(Rows_Of("登记", "3110101052003"), 0);
    // The copy now holds the database as it was before this run.
    Connection copy = Connection::Open(Safety_Copy_Path(), true);
    EXPECT_EQ(copy.Scalar("SELECT 填表人 FROM 登记 WHERE 登记号 = '3110101052001'").toString(), "来源");
}

TEST_F(DataImportXzqTest, RefusalsOfTheImportButton)
{
    DataImportXzq dlg;
    QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
    EXPECT_EQ(Texts(), QStringList{"请先指定导入文件名！"});

    Choose(dlg, sourcePath_);
    source_.Close();
    dlg.Source_Conn().Close();
    QFile::rename(sourcePath_, Path("gone.mdb"));
    MsgBox_Test::Clear();
    QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
    EXPECT_EQ(Texts(), QStringList{"指定的导入文件不存在,请重新选择！"});
    QFile::rename(Path("gone.mdb"), sourcePath_);

    // The database itself as the source.
    MsgBox_Test::Clear();
    Choose(dlg, DB_Full_Path());
    MsgBox_Test::Clear();
    const QStringList before = Snapshot(*DB_Conn);
    QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_TRUE(Texts()[0].contains("当前使用的登记数据库"));
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

TEST_F(DataImportXzqTest, AFailedRunShowsTheErrorBoxAndLeavesTheDatabaseAsItWas)
{
    Add_Source("停办", "3120101052001", 110101);  // its key is taken outside the region
    DataImportXzq dlg;
    Choose(dlg, sourcePath_);
    const QStringList before = Snapshot(*DB_Conn);
    const auto shown = Press_With_Code(dlg, "110101");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, "Error");
    EXPECT_EQ(Snapshot(*DB_Conn), before);
    EXPECT_TRUE(dlg.Source_Conn().Is_Open());
    EXPECT_TRUE(dlg.PBar()->isHidden());
    EXPECT_TRUE(QFile::exists(Safety_Copy_Path()));
}

// A number of the region whose registration also has a kind row the run
// leaves (of a kind not chosen, or outside the region): its common rows and
// that kind row are that registration's and stay byte for byte, whether the
// file holds the number or not. Without it in the file the region's own
// kind row goes and the run completes; with it the run ends naming the
// number and changes nothing.
TEST_F(DataImportXzqTest, ANumberAnotherKindRowStillHoldsKeepsEveryRowOfThatRegistration)
{
    const QString shared = QStringLiteral("3110101052002");  // 停办 in 110101
    // Every row of the number in the given tables, each value with its
    // storage class.
    const auto dump = [&](const QStringList &tables) {
        QStringList out;
        for (const QString &t : tables) {
            QStringList cols;
            for (Recordset c = DB_Conn->Query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t)); !c.Eof();
                 c.Move_Next())
                cols << QStringLiteral("typeof(\"%1\") || ':' || quote(\"%1\")").arg(c.Value(1).toString());
            const QString sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE 登记号 = ? ORDER BY rowid")
                                    .arg(cols.join(QStringLiteral(" || '|' || ")), t);
            for (Recordset r = DB_Conn->Query(sql, {shared}); !r.Eof(); r.Move_Next())
                out << t + QLatin1Char('|') + r.Value(0).toString();
        }
        return out;
    };
    struct Case {
        const char *name;
        int option;
        const char *otherKind;  // the kind row the run leaves
        int otherRegion;
        bool inFile;
    };
    const Case cases[] = {
        {"kind not chosen", 0, "查明", 110101, false},
        {"chosen kind outside the region", 1, "占用", 120101, false},
        {"kind not chosen, number in the file", 0, "查明", 110101, true},
        {"outside the region, number in the file", 1, "占用", 120101, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &t : QStringList{"登记", "报告", "质量", "资源储量", "坐标", "查明", "占用", "停办", "压覆"})
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(t));
        Fill_Region_Db();
        DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, 行政区代码) VALUES (?, ?)").arg(c.otherKind),
                         {shared, c.otherRegion});
        for (const QString &t : QStringList{"登记", "报告", "质量", "资源储量", "坐标", "停办"})
            source_.Execute(QStringLiteral("DELETE FROM \"%1\" WHERE 登记号 = ?").arg(t), {shared});
        if (c.inFile)
            Add_Source("停办", shared, 110101);  // whole, so that only the held number stands in its way
        const QStringList kept = dump(Common_Tables() + QStringList{c.otherKind});
        ASSERT_EQ(kept.size(), 1 + 1 + 2 + 2 + 1 + 1);
        const QStringList before = Snapshot(*DB_Conn);

        DataImportXzq dlg;
        Choose(dlg, sourcePath_);
        dlg.Picker()->Option1(c.option)->click();
        const auto shown = Press_With_Code(dlg, "110101");
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(dump(Common_Tables() + QStringList{c.otherKind}), kept);
        if (c.inFile) {
            EXPECT_EQ(shown[1].title, "Error");
            EXPECT_TRUE(shown[1].text.contains(shared)) << shown[1].text.toStdString();
            EXPECT_EQ(Snapshot(*DB_Conn), before);
        } else {
            EXPECT_TRUE(shown[1].text.startsWith("数据导入完成！")) << shown[1].text.toStdString();
            EXPECT_FALSE(Djh("停办").contains(shared));  // the region's own kind row is replaced by nothing
            EXPECT_EQ(Tag("3110101052001"), "来源");
        }
    }
}

TEST_F(DataImportXzqTest, RegisteredWithTheMainWindow)
{
    Register_Region_Import_Dialogs();
    EXPECT_TRUE(Command_Registered("DataImportXzq"));
    EXPECT_TRUE(Command_Registered("DBDelete"));
    Reset_Main_Window_Hooks();
}

}  // namespace
