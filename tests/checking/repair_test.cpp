// Repair of ore types and grades: the defaults per mineral, the merge of rows
// that become equal, quality mean rows, the all-or-nothing run, and the dialog.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "checking/repair.h"
#include "checking/repair_dialog.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "support/fixtures.h"

namespace {

const QString DJH = QStringLiteral("3110101262001");

class Repair : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        const QString db = Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_Conn = std::make_unique<Connection>(Connection::Open(db));
        // Minerals of our own with known code lists: 99001 one type and one
        // grade, 99002 two of each, 99003 only a type without code and no
        // grade, 99004 nothing.
        DB_Conn->Execute_Script("INSERT INTO cb02 VALUES (99001, 5, 'a'); INSERT INTO cb02 VALUES (99002, 5, 'a');"
                                "INSERT INTO cb02 VALUES (99002, 6, 'b'); INSERT INTO cb02 VALUES (99003, NULL, 'c');"
                                "INSERT INTO cb03 VALUES (99001, 7, 'a'); INSERT INTO cb03 VALUES (99002, 7, 'a');"
                                "INSERT INTO cb03 VALUES (99002, 8, 'b')");
        MsgBox_Test::Begin();
    }
    void TearDown() override
    {
        MsgBox_Test::End();
        DB_Conn->Close();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }

    void Zycl(int kc, QVariant type, QVariant grade, double ore, int order, const QString &category = "111")
    {
        DB_Conn->Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 矿石量1, "
                         "矿产组合码, 显示序号) VALUES (?, ?, 0, ?, ?, ?, ?, 1, ?)",
                         {DJH, kc, type, grade, category, ore, order});
    }
    void Kszl(int kc, QVariant type, QVariant grade, const QString &name, double value, int order, bool mean = false)
    {
        DB_Conn->Execute(
            "INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 均值标识, 显示序号) "
            "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)",
            {DJH, kc, type, grade, name, value, mean, order});
    }
    // Rows as text, one line each, in a fixed order.
    QStringList Rows(const QString &sql) const
    {
        QStringList out;
        Recordset rs = DB_Conn->Query(sql);
        for (; !rs.Eof(); rs.Move_Next()) {
            QStringList cells;
            for (int i = 0; i < rs.Field_Count(); ++i)
                cells << (rs.Value(i).isNull() ? QStringLiteral("Null") : rs.Value(i).toString());
            out << cells.join('|');
        }
        return out;
    }
    QStringList Zycl_Rows() const
    {
        return Rows("SELECT 矿产代码, 矿石类型, 矿石品级, 矿石量1, 显示序号 FROM 资源储量 "
                    "ORDER BY 矿产代码, 显示序号");
    }
    QStringList Kszl_Rows() const
    {
        return Rows("SELECT 矿产代码, 矿石类型, 矿石品级, 组分名, 组分值, 均值标识, 显示序号 FROM 质量 "
                    "ORDER BY 矿产代码, 显示序号");
    }
    QStringList Work_Tables() const
    {
        QStringList out;
        for (const QString &t : DB_Conn->Tables())
            if (t.startsWith("TEMP_"))
                out << t;
        return out;
    }
};

}  // namespace

TEST(RepairStatements, NineteenStatementsForEachTable)
{
    EXPECT_EQ(Get_Clear_SQL(Clear_Kind_Zycl).size(), 19);
    EXPECT_EQ(Get_Clear_SQL(Clear_Kind_Kszl).size(), 19);
    EXPECT_TRUE(Get_Clear_SQL(3).isEmpty());
}

TEST_F(Repair, MissingCodesTakeTheDefaultsOfTheirMineral)
{
    const struct {
        int kc;
        QVariant type, grade;
        const char *after;  // type|grade
    } cases[] = {
        {99001, QVariant(), 0, "70010|32"},  // both missing: out once, back with both
        {99002, 0, QVariant(), "70000|500"},
        {99003, QVariant(), 7, "70000|7"},  // no grade list for it: the grade stays
        {99004, 0, 0, "0|0"},               // no lists at all: still missing
        {11001, 10001, 0, "10001|30"},      // coal
    };
    int order = 100;
    for (const auto &c : cases)
        Zycl(c.kc, c.type, c.grade, 1, order++);
    Clear_Ore_Codes(*DB_Conn);
    for (const auto &c : cases) {
        const QVariant v = DB_Conn->Scalar(
            "SELECT ifnull(矿石类型,'Null') || '|' || ifnull(矿石品级,'Null') FROM 资源储量 WHERE 矿产代码 = ?",
            {c.kc});
        EXPECT_EQ(v.toString(), c.after) << c.kc;
    }
    EXPECT_TRUE(Work_Tables().isEmpty());
}

TEST_F(Repair, QualityCodesAreTextsAndMeanRowsKeepTheirs)
{
    Kszl(99001, QVariant(), "0", "灰分", 10, 101);
    Kszl(99002, " ", "7", "灰分", 10, 101);
    Kszl(99001, "", "", "平均", 10, 201, true);
    Clear_Ore_Codes(*DB_Conn);
    EXPECT_EQ(Kszl_Rows(),
              (QStringList{"99001|70010|32|灰分|10|0|101", "99001|||平均|10|-1|201", "99002|70000|7|灰分|10|0|101"}));
}

// Lines of one grid row (one 显示序号) that become equal merge, their amounts
// added up; lines of other grid rows or of another category stay as they are.
TEST_F(Repair, LinesOfOneGridRowThatBecomeEqualMergeWithSums)
{
    // One line without type, one already carrying the default 70010.
    Zycl(99001, QVariant(), 7, 10, 300);
    Zycl(99001, 70010, 7, 5, 300);
    // Same codes in another grid row: stays apart.
    Zycl(99001, QVariant(), 7, 2, 100);
    // Same key but another reserve category: stays apart.
    Zycl(99001, 70010, 7, 1, 300, "121");
    // A row with proper codes is not touched.
    Zycl(99002, 5, 8, 3, 100);
    Zycl(99002, 5, 8, 4, 101);
    Clear_Ore_Codes(*DB_Conn);
    EXPECT_EQ(Rows("SELECT 矿产代码, 矿石类型, 矿石品级, 储量类型, 矿石量1, 显示序号 FROM 资源储量 "
                   "ORDER BY 矿产代码, 显示序号, 储量类型"),
              (QStringList{"99001|70010|7|111|2|100", "99001|70010|7|111|15|300", "99001|70010|7|121|1|300",
                           "99002|5|8|111|3|100", "99002|5|8|111|4|101"}));
}

// Two coal seams, two grid rows (201 and 202), each with a 111b line of 10
// and of 20: each seam keeps its own reserves, whether the codes were missing
// or there was nothing to repair. So do two quality rows of two grid rows
// with equal values.
TEST_F(Repair, EachGridRowKeepsItsOwnReserveLines)
{
    const struct {
        const char *name;
        QVariant type, grade;
    } cases[] = {{"codes missing", QVariant(), 0}, {"nothing to repair", 70010, 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DB_Conn->Execute("DELETE FROM 资源储量");
        DB_Conn->Execute("DELETE FROM 质量");
        Zycl(99001, c.type, c.grade, 10, 201, "111b");
        Zycl(99001, c.type, c.grade, 20, 202, "111b");
        Kszl(99001, c.type, c.grade.toString(), "灰分", 10, 201);
        Kszl(99001, c.type, c.grade.toString(), "灰分", 10, 202);
        Clear_Ore_Codes(*DB_Conn);
        EXPECT_EQ(Zycl_Rows(), (QStringList{"99001|70010|32|10|201", "99001|70010|32|20|202"}));
        EXPECT_EQ(Kszl_Rows(), (QStringList{"99001|70010|32|灰分|10|0|201", "99001|70010|32|灰分|10|0|202"}));
    }
}

// A database with nothing to repair comes out of the repair as it went in:
// every row with every value and its storage class.
TEST_F(Repair, NothingToRepairLeavesEveryRowAsItWas)
{
    Zycl(99001, 70010, 32, 10, 101);         // default codes, grid row 1
    Zycl(99001, 70010, 32, 20, 201);         // the same in grid row 2
    Zycl(99001, 70010, 32, 1, 201, "122b");  // another category
    Zycl(99002, 5, 8, 3, 101);               // proper codes
    Zycl(11001, 10001, 30, 7, 301);          // coal's default grade
    DB_Conn->Execute("UPDATE 资源储量 SET 金属量1 = '微量', 原登记号 = 'x' WHERE 矿石量1 = 20");
    DB_Conn->Execute("UPDATE 资源储量 SET 金属量2 = 2.5, 扣矿区编号 = '' WHERE 矿石量1 = 1");
    Kszl(99001, "70010", "32", "灰分", 10, 101);
    Kszl(99001, "70010", "32", "灰分", 10, 201);
    Kszl(99001, "", "", "平均", 10, 102, true);
    Kszl(99002, "5", "8", "硫分", 1.5, 101);
    const auto all = [this] {
        QStringList rows;
        for (const char *table : {"资源储量", "质量"}) {
            QStringList cells;
            for (const Column_Info &c : DB_Conn->Columns(QString::fromUtf8(table)))
                cells << QStringLiteral("quote(\"%1\") || ':' || typeof(\"%1\")").arg(c.Name);
            QStringList part =
                Rows(QStringLiteral("SELECT %1 FROM \"%2\"").arg(cells.join(", "), QString::fromUtf8(table)));
            part.sort();
            rows += part;
        }
        return rows;
    };
    const QStringList before = all();
    ASSERT_EQ(before.size(), 9);
    Clear_Ore_Codes(*DB_Conn);
    EXPECT_EQ(all(), before);
}

// An amount stored as a text (brought in from elsewhere) comes back as it was,
// whether its row was repaired or only passed through, and its row merges
// with no other; rows of numbers merge as before, and a row that merges with
// none keeps its numbers as stored.
TEST_F(Repair, AmountsStoredAsTextsAreKeptAndTheirRowsMergeWithNone)
{
    Zycl(99001, 70010, 32, 1, 100);  // default-coded: passes through
    Zycl(99002, 0, 7, 2, 200);       // repaired to 70000|7: equal in its codes to the next three
    Zycl(99002, 70000, 7, 3, 200);
    Zycl(99002, 0, 7, 4, 400);
    Zycl(99002, 70000, 7, 5, 400);
    DB_Conn->Execute("UPDATE 资源储量 SET 金属量1 = '微量', 矿石量2 = 5 WHERE 显示序号 = 100");
    DB_Conn->Execute("UPDATE 资源储量 SET 金属量1 = '-' WHERE 矿石量1 = 2");
    DB_Conn->Execute("UPDATE 资源储量 SET 金属量1 = 0.25 WHERE 显示序号 = 400");
    Clear_Ore_Codes(*DB_Conn);
    EXPECT_EQ(Rows("SELECT 矿石类型, 矿石品级, 金属量1, typeof(金属量1), 矿石量1, 矿石量2, typeof(矿石量2), 显示序号 "
                   "FROM 资源储量 ORDER BY 显示序号, 矿石量1"),
              (QStringList{"70010|32|微量|text|1|5|real|100", "70000|7|-|text|2|Null|null|200",
                           "70000|7|Null|null|3|Null|null|200", "70000|7|0.5|real|9|Null|null|400"}));
}

TEST_F(Repair, QualityRowsMergeOnlyWhenEqualInEveryField)
{
    Kszl(99001, QVariant(), "7", "灰分", 10, 102);
    Kszl(99001, "70010", "7", "灰分", 10, 102);  // equal after the repair, same grid row: merges
    Kszl(99001, "70010", "7", "灰分", 10, 202);  // another grid row: stays
    Kszl(99001, "70010", "7", "硫分", 1, 103);
    Kszl(99001, "70010", "7", "硫分", 2, 103);  // another value: stays
    Clear_Ore_Codes(*DB_Conn);
    EXPECT_EQ(Rows("SELECT 矿产代码, 矿石类型, 矿石品级, 组分名, 组分值, 均值标识, 显示序号 FROM 质量 "
                   "ORDER BY 显示序号, 组分值"),
              (QStringList{"99001|70010|7|灰分|10|0|102", "99001|70010|7|硫分|1|0|103", "99001|70010|7|硫分|2|0|103",
                           "99001|70010|7|灰分|10|0|202"}));
}

TEST_F(Repair, DefaultCodedRowsMergeEvenWithoutMissingCodes)
{
    Zycl(99002, 70000, 500, 2, 101);
    Zycl(99002, 70000, 500, 3, 101);
    Clear_Ore_Codes(*DB_Conn);
    EXPECT_EQ(Zycl_Rows(), QStringList{"99002|70000|500|5|101"});
}

TEST_F(Repair, FailureHalfWayLeavesTheDatabaseAsItWas)
{
    Zycl(99001, QVariant(), 7, 10, 100);
    Kszl(99001, QVariant(), "7", "灰分", 10, 101);
    // Putting the quality rows back fails after the reserves are done.
    DB_Conn->Execute("CREATE TRIGGER 拒绝 BEFORE INSERT ON 质量 BEGIN SELECT RAISE(ABORT, '拒绝写入'); END");
    const QStringList zycl = Zycl_Rows(), kszl = Kszl_Rows();
    EXPECT_THROW(Clear_Ore_Codes(*DB_Conn), Db_Error);
    EXPECT_EQ(Zycl_Rows(), zycl);
    EXPECT_EQ(Kszl_Rows(), kszl);
    EXPECT_TRUE(Work_Tables().isEmpty());
    EXPECT_FALSE(DB_Conn->In_Transaction());
}

TEST_F(Repair, WorkTablesLeftByAnEarlierRunDoNotBlockIt)
{
    DB_Conn->Execute("CREATE TABLE TEMP_QLLX (DM LONG, LX LONG)");
    DB_Conn->Execute("CREATE TABLE TEMP_QL_ZL (x LONG)");
    Zycl(99001, 0, 7, 1, 100);
    Clear_Ore_Codes(*DB_Conn);
    EXPECT_EQ(Zycl_Rows(), QStringList{"99001|70010|7|1|100"});
    EXPECT_TRUE(Work_Tables().isEmpty());
}

TEST_F(Repair, DialogRepairsReportsAndCloses)
{
    Zycl(99001, 0, 7, 1, 100);
    FrmClearLX_PJ d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "清理错误的矿石类型和品级");
    EXPECT_FALSE(d.ProgressBar1()->isVisible());
    QTest::mouseClick(d.Command1(0), Qt::LeftButton);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "清理完毕");
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "提示");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKOnly);
    EXPECT_EQ(d.ProgressBar1()->value(), 40);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Zycl_Rows(), QStringList{"99001|70010|7|1|100"});
}

TEST_F(Repair, DialogExitLeavesTheDatabaseAlone)
{
    Zycl(99001, 0, 7, 1, 100);
    FrmClearLX_PJ d;
    d.show();
    QTest::mouseClick(d.Command1(1), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Zycl_Rows(), QStringList{"99001|0|7|1|100"});
}

TEST_F(Repair, DialogShowsTheErrorAndStaysOpenWhenTheRepairFails)
{
    Zycl(99001, 0, 7, 1, 100);
    DB_Conn->Execute("CREATE TRIGGER 拒绝 BEFORE INSERT ON 资源储量 BEGIN SELECT RAISE(ABORT, '拒绝写入'); END");
    FrmClearLX_PJ d;
    d.show();
    QTest::mouseClick(d.Command1(0), Qt::LeftButton);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains("拒绝写入"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Command1(0)->isEnabled());
    EXPECT_TRUE(d.Command1(1)->isEnabled());
    EXPECT_EQ(Zycl_Rows(), QStringList{"99001|0|7|1|100"});
}
