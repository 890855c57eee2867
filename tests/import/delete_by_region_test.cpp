/*
 * Checks the deletion of a region's registrations on two levels: first the statement list and the
 * database function that runs it, then the dialog that asks, calls it and reports. A fixture fills
 * the region tables before each test, and a snapshot taken before an action and compared
 * afterwards proves that nothing was lost where nothing may go. The dialog tests put a code in the
 * picker's box, press the button and read the message boxes that were recorded, the question first
 * and the outcome second. Throughout, the region code in a kind row decides what goes, not the
 * digits inside a registration number.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "db/database.h"
#include "form/form_globals.h"
#include "import/delete_by_region.h"
#include "import/delete_by_region_dialog.h"
#include "import_by_region_fixture.h"
#include "services/globals.h"

namespace {

class DeleteByRegionTest : public RegionDbTest {
protected:
    void SetUp() override
    {
        RegionDbTest::SetUp();
        Fill_Region_Db();
    }
};

// Used for membership checks alone, so its order need not match the order in which the tables are
// deleted from.
const QStringList Common{"登记", "报告", "坐标", "质量", "资源储量"};

TEST_F(DeleteByRegionTest, StatementsRunCommonTablesOfEveryKindFirstWithTheCodeBound)
{
    // The blanks are trimmed and the closing "00" is dropped, so " 110100 " means the whole city
    // and is bound as "1101".
    const Xzq_Condition cond = Make_Xzq_Condition(" 110100 ");
    const QList<Xzq_Delete_Statement> one = Delete_Xzq_Statements(cond, Xzq_Kinds::Stopped_Only);
    ASSERT_EQ(one.size(), 6);
    QStringList order;
    for (const auto &s : one)
        order << s.Table;
    // The kind table comes last because its rows tell which common rows belong to the region;
    // deleted first, they would leave the common tables nothing to match.
    EXPECT_EQ(order, (QStringList{"登记", "报告", "质量", "资源储量", "坐标", "停办"}));

    const QList<Xzq_Delete_Statement> four = Delete_Xzq_Statements(cond, Xzq_Kinds::All_Four);
    ASSERT_EQ(four.size(), 24);
    // Four kinds times five common tables give indexes 0 to 19. Index 7, for example, is kind 7 /
    // 5 = 1 and table 7 % 5 = 2. The kind tables follow at 20 to 23, once no common statement
    // needs their rows any more.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(four[i].Kind, All_Kind_Tables()[i / 5]);
        EXPECT_EQ(four[i].Table, Common_Tables()[i % 5]);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(four[20 + i].Table, All_Kind_Tables()[i]);
    for (const auto &s : four) {
        // The code may reach the database only as a bound value, never as part of the statement
        // text.
        EXPECT_FALSE(s.Sql.contains("1101")) << s.Sql.toStdString();
        EXPECT_EQ(s.Params, QVariantList{"1101"});
    }
}

struct Delete_Case {
    const char *code;
    Xzq_Kinds kinds;
    QStringList gone;  // registrations whose rows are gone from every table
};

TEST_F(DeleteByRegionTest, DeletesTheRegionsRegistrationsFromEveryTable)
{
    const QStringList all = Region_Db_Numbers();
    // "11" and "110000" name the same province, "1101" and "110100" the same city; the lists
    // differ only where the kinds do. 3110101052009 goes with 120101 and 3990101052001 with
    // 110101, because the kind row's code counts. A region without rows, 130101, is no error.
    const QList<Delete_Case> cases{
        {"11",
         Xzq_Kinds::All_Four,
         {"3110101052001", "3110101052002", "3110102052001", "3110201052001", "1110101052001", "2110101052001",
          "3990101052001"}},
        {"110000",
         Xzq_Kinds::Stopped_Only,
         {"3110101052001", "3110101052002", "3110102052001", "3110201052001", "3990101052001"}},
        {"1101", Xzq_Kinds::Stopped_Only, {"3110101052001", "3110101052002", "3110102052001", "3990101052001"}},
        {"110100",
         Xzq_Kinds::All_Four,
         {"3110101052001", "3110101052002", "3110102052001", "1110101052001", "2110101052001", "3990101052001"}},
        {"110101", Xzq_Kinds::Stopped_Only, {"3110101052001", "3110101052002", "3990101052001"}},
        {"120101", Xzq_Kinds::All_Four, {"3120101052001", "4120101052001", "3110101052009"}},
        {"130101", Xzq_Kinds::All_Four, {}},
    };
    for (const Delete_Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QStringList before = Snapshot(*DB_Conn);
        // The deletion runs inside this outer transaction and must not commit it: the rollback
        // below restores the rows for the next case, and the snapshot comparison would fail
        // otherwise.
        DB_Conn->Begin();
        Delete_Xzq_Data(*DB_Conn, Make_Xzq_Condition(c.code), c.kinds);
        for (const QString &djh : all) {
            for (const QString &t : Common + All_Kind_Tables()) {
                const bool present = Djh(t).contains(djh);
                if (c.gone.contains(djh)) {
                    EXPECT_FALSE(present) << djh.toStdString() << " in " << t.toStdString();
                }
            }
            // For a number that stays, only its 登记 row is demanded; the other tables are not
            // checked for it.
            if (!c.gone.contains(djh)) {
                EXPECT_TRUE(Djh("登记").contains(djh)) << djh.toStdString();
            }
        }
        // Rows without a kind row are never touched.
        EXPECT_TRUE(Djh("登记").contains("3110101052777"));
        EXPECT_TRUE(Djh("质量").contains("3110101052777"));
        DB_Conn->Rollback();
        EXPECT_EQ(Snapshot(*DB_Conn), before);
    }
}

TEST_F(DeleteByRegionTest, CodesWithoutALevelAreRefusedBeforeAnythingIsDeleted)
{
    const QStringList before = Snapshot(*DB_Conn);
    // Only two, four or six digits form a level. The list has lengths between and beyond these,
    // plus codes with other characters in them. The empty code is refused too, since the call does
    // not allow deleting everything.
    for (const char *code : {"", "1", "110", "11010", "1101011", "11a1b1", "11' OR 1=1 --"}) {
        SCOPED_TRACE(code);
        try {
            Delete_Xzq_Data(*DB_Conn, Make_Xzq_Condition(code), Xzq_Kinds::All_Four);
            ADD_FAILURE() << "not refused";
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Number, 5);
        }
    }
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

TEST_F(DeleteByRegionTest, BlankCodeWithEverythingAllowedDeletesEveryRegistrationOfTheKinds)
{
    // The last argument lifts the refusal of a blank code, which then stands for every region. The
    // kinds still limit it: numbers of other kinds stay, and so does 3110101052777, which has no
    // kind row.
    Delete_Xzq_Data(*DB_Conn, Make_Xzq_Condition("  "), Xzq_Kinds::Stopped_Only, true);
    EXPECT_EQ(Count(*DB_Conn, "停办"), 0);
    EXPECT_EQ(Djh("登记"), (QStringList{"1110101052001", "2110101052001", "3110101052777", "4120101052001"}));
    EXPECT_EQ(Djh("查明"), QStringList{"1110101052001"});
}

TEST_F(DeleteByRegionTest, AFailureHalfWayLeavesTheDatabaseAsItWas)
{
    // 坐标 is the last of a kind's common tables, so rows of 登记 and others are already deleted when
    // this fires. ABORT undoes just the failing statement and leaves the transaction open, so the
    // function itself has to roll back the rest.
    DB_Conn->Execute("CREATE TRIGGER keep_coords BEFORE DELETE ON 坐标 BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const QStringList before = Snapshot(*DB_Conn);
    EXPECT_THROW(Delete_Xzq_Data(*DB_Conn, Make_Xzq_Condition("11"), Xzq_Kinds::All_Four), Db_Error);
    EXPECT_FALSE(DB_Conn->In_Transaction());
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

// ---------------------------------------------------------------------------
// The dialog

class DBDeleteDialogTest : public DeleteByRegionTest {};

TEST_F(DBDeleteDialogTest, FillsTheTreeWhenItLoadsAndFollowsTheKinds)
{
    // The tree is filled on construction, without the dialog being shown. Its keys are a letter
    // for the level and the digits of that level: A with two, B with four, C with six.
    DBDelete dlg;
    Xzq_Tree *tree = dlg.Picker()->TreeView2();
    EXPECT_FALSE(tree->isVisible());
    EXPECT_NE(tree->Node("C110101"), nullptr);
    for (const char *key : {"A11", "B1101", "C110102", "B1102", "C110201", "A12", "C120101"})
        EXPECT_NE(tree->Node(key), nullptr) << key;
}

TEST_F(DBDeleteDialogTest, RefusedCodesShowOneBoxAndAskNothing)
{
    struct Refusal {
        const char *code;
        const char *title;
        const char *text;  // contained in the box's text
        int flags;
    };
    // A blank code gets a friendly hint, while a malformed one gets the error box with the code
    // quoted in it.
    const Refusal refusals[] = {
        {"   ", "提示", "请先选择行政区！", vbInformation},
        {"1101011", "Error", "1101011", vbOKOnly},
        {"11a1b1", "Error", "11a1b1", vbOKOnly},
    };
    DBDelete dlg;
    const QStringList before = Snapshot(*DB_Conn);
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.code);
        MsgBox_Test::Clear();
        dlg.Picker()->Code_Box()->setText(r.code);
        QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
        const auto shown = MsgBox_Test::Shown();
        // One box means the refusal came before the question; no answer is queued for one.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, r.title);
        EXPECT_TRUE(shown[0].text.contains(r.text)) << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].flags, r.flags);
    }
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

TEST_F(DBDeleteDialogTest, CancelAtTheQuestionDeletesNothing)
{
    DBDelete dlg;
    const QStringList before = Snapshot(*DB_Conn);
    MsgBox_Test::Clear();
    dlg.Picker()->Code_Box()->setText("110101");
    dlg.Picker()->Name_Box()->setText("东城区");
    // The answer must be queued before the click, because the question is raised and answered
    // while the click is being handled.
    MsgBox_Test::Queue(vbCancel);
    QTest::mouseClick(dlg.Command2(0), Qt::LeftButton);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    // The question quotes the name box, not the code.
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "确定要删除【东城区】行政区数据吗?");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKCancel + vbQuestion);
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

TEST_F(DBDeleteDialogTest, DeletesAsksAndReportsThenRefillsTheTreeKeepingTheBoxes)
{
    DBDelete dlg;
    dlg.Picker()->Name_Box()->setText("手改的名字");
    const auto shown = Press_With_Code(dlg, "110101");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, "【手改的名字】行政区数据删除完成！");
    EXPECT_EQ(shown[1].flags, vbInformation);
    EXPECT_FALSE(Djh("停办").contains("3110101052001"));
    EXPECT_FALSE(Djh("登记").contains("3990101052001"));
    EXPECT_TRUE(Djh("查明").contains("1110101052001"));  // 停办 alone
    EXPECT_EQ(dlg.Picker()->Tree_Visible(), false);
    // The node vanishes only because the tree was read again after the deletion; its neighbour
    // 110102 still has rows.
    EXPECT_EQ(dlg.Picker()->TreeView2()->Node("C110101"), nullptr);
    EXPECT_NE(dlg.Picker()->TreeView2()->Node("C110102"), nullptr);
    EXPECT_EQ(dlg.Picker()->Code_Box()->text(), "110101");
    EXPECT_EQ(dlg.Picker()->Name_Box()->text(), "手改的名字");

    // Again: nothing left to delete, completion all the same.
    const auto again = Press_With_Code(dlg, "110101");
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[1].text, "【手改的名字】行政区数据删除完成！");
}

TEST_F(DBDeleteDialogTest, AllFourKindsFromTheOptionButton)
{
    DBDelete dlg;
    dlg.Picker()->Option1(1)->click();
    EXPECT_EQ(dlg.Picker()->Kinds(), Xzq_Kinds::All_Four);
    EXPECT_NE(dlg.Picker()->TreeView2()->Node("C120101"), nullptr);
    Press_With_Code(dlg, "110100");
    EXPECT_FALSE(Djh("查明").contains("1110101052001"));
    EXPECT_FALSE(Djh("占用").contains("2110101052001"));
    EXPECT_FALSE(Djh("登记").contains("2110101052001"));
    // 110100 covers city 1101 alone, so a number in 1102 stays although its kind is chosen.
    EXPECT_TRUE(Djh("停办").contains("3110201052001"));
}

// A number that another kind row still holds (a kind not chosen, or a
// chosen kind outside the region, its code Null included) keeps its rows of
// the common tables: they are that registration's. A number held by the
// region's rows alone loses them.
TEST_F(DBDeleteDialogTest, ANumberAnotherKindRowStillHoldsKeepsItsCommonRows)
{
    // Each row gives a number a second holder: 查明 inside the region, 占用 outside it, 压覆 with no
    // code. The Null needs its own case because an SQL comparison with Null is not true, so a
    // plain "other region" test would miss that holder.
    DB_Conn->Execute("INSERT INTO 查明 (登记号, 行政区代码) VALUES ('3110101052001', 110101)");
    DB_Conn->Execute("INSERT INTO 占用 (登记号, 行政区代码) VALUES ('3110101052002', 120101)");
    DB_Conn->Execute("INSERT INTO 压覆 (登记号, 行政区代码) VALUES ('1110101052001', NULL)");
    struct Case {
        int option;
        QStringList kept;  // numbers whose common rows stay
        QStringList gone;
    };
    // 3110101052001 changes sides: with 停办 alone its 查明 row still holds it, with all four kinds
    // both holders are in the region and go. The order matters, as the second case deletes 查明 and
    // 占用 rows that the loop does not put back.
    const QList<Case> cases{
        {0, {"3110101052001", "3110101052002", "1110101052001", "2110101052001"}, {"3990101052001"}},
        {1, {"3110101052002", "1110101052001"}, {"3110101052001", "2110101052001", "3990101052001"}},
    };
    for (const Case &c : cases) {
        DB_Conn->Execute("DELETE FROM 登记");
        DB_Conn->Execute("DELETE FROM 报告");
        for (const QString &djh : c.kept + c.gone)
            for (const QString &table : QStringList{"登记", "报告"})
                DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES (?)").arg(table), {djh});
        // Puts back the 停办 rows that the previous case deleted; OR IGNORE skips those already
        // there.
        for (const QString &djh : QStringList{"3110101052001", "3110101052002", "3990101052001"})
            DB_Conn->Execute("INSERT OR IGNORE INTO 停办 (登记号, 行政区代码) VALUES (?, 110101)", {djh});
        DBDelete dlg;
        dlg.Picker()->Option1(c.option)->click();
        Press_With_Code(dlg, "110101");
        for (const QString &table : QStringList{"登记", "报告"}) {
            for (const QString &djh : c.kept)
                EXPECT_TRUE(Djh(table).contains(djh))
                    << c.option << " " << table.toStdString() << " " << djh.toStdString();
            for (const QString &djh : c.gone)
                EXPECT_FALSE(Djh(table).contains(djh))
                    << c.option << " " << table.toStdString() << " " << djh.toStdString();
        }
        // The kind row goes in both cases, even where the number's common rows stay.
        EXPECT_FALSE(Djh("停办").contains("3110101052001")) << c.option;
    }
    EXPECT_TRUE(Djh("占用").contains("3110101052002"));
    EXPECT_TRUE(Djh("压覆").contains("1110101052001"));
}

TEST_F(DBDeleteDialogTest, ADatabaseErrorShowsTheErrorBoxAndDeletesNothing)
{
    DBDelete dlg;
    DB_Conn->Execute("CREATE TRIGGER keep_coords BEFORE DELETE ON 坐标 BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const QStringList before = Snapshot(*DB_Conn);
    const auto shown = Press_With_Code(dlg, "11");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, "Error");
    EXPECT_EQ(Snapshot(*DB_Conn), before);
    // After a failure the tree must still offer the region, since its rows are all there.
    EXPECT_NE(dlg.Picker()->TreeView2()->Node("C110101"), nullptr);
}

}  // namespace
