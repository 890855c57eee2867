#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "export/number_chooser.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/form_install.h"
#include "form/new_tab.h"
#include "import/delete_by_number.h"
#include "import/region_code.h"
#include "import_source_fixture.h"
#include "navigation/navigator.h"
#include "navigation/query_filter.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

const QStringList Six{"登记", "停办", "报告", "质量", "资源储量", "坐标"};
const QStringList Kinds{"查明", "占用", "压覆"};

class DeleteByNumberTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        Reset_Records_Globals();
        Reset_Coordinates_Globals();
        Reset_Navigation_Globals();
        Transaction t(*DB_Conn);
        for (const QString &djh : QStringList{"3110101052001", "3110101052002", "3110101052003", "3110101052004"})
            Add_Reg(*DB_Conn, djh);
        // Another kind's registration in the common tables and its kind table.
        Add_Reg(*DB_Conn, "1110101052001", "源", "查明");
        for (const QString &kind : Kinds)
            DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES ('3110101052001')").arg(kind));
        // Rows of a closed-mine number that has no row in 登记.
        for (const QString &table : QStringList{"停办", "质量", "坐标"})
            DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES ('3110101052999')").arg(table));
        t.Commit();
    }
    void TearDown() override
    {
        Reset_Navigation_Globals();
        Reset_Records_Globals();
        ImportTest::TearDown();
    }
    // The numbers that have rows in a table, ascending, each once.
    static QStringList Numbers(const QString &table)
    {
        QStringList out = Djh(*DB_Conn, table);
        out.removeDuplicates();
        return out;
    }
    static QStringList Snapshot() { return ImportTest::Snapshot(*DB_Conn); }
    static QStringList Texts() { return ImportTest::Texts(MsgBox_Test::Shown()); }
    static void Choose(DataDelete &d, const QList<int> &rows)
    {
        d.List1(0)->clearSelection();
        for (int r : rows)
            d.List1(0)->item(r)->setSelected(true);
        d.Chooser()->Command1_Click(0);
    }
};

TEST_F(DeleteByNumberTest, OpensWithTheClosedMineNumbersOnOffer)
{
    DataDelete d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("数据删除"));
    EXPECT_EQ(d.Chooser()->Offered_Numbers(),
              (QStringList{"3110101052001", "3110101052002", "3110101052003", "3110101052004"}));
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    EXPECT_FALSE(d.Command1(1)->isEnabled());
    EXPECT_TRUE(d.Command1(2)->isEnabled());
    EXPECT_FALSE(d.Command1(3)->isEnabled());
    EXPECT_FALSE(d.PBar()->isVisibleTo(&d));
    EXPECT_EQ(d.CommandDelete()->text(), QStringLiteral("删除"));
    EXPECT_EQ(d.CommandOut()->text(), QStringLiteral("退出"));
}

TEST_F(DeleteByNumberTest, TheQuestionComesFirstAndNothingChosenIsRefused)
{
    DataDelete d;
    const QStringList before = Snapshot();
    MsgBox_Test::Queue(vbNo);
    d.CommandDelete_Click();
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, QStringLiteral("确定要删除？"));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbYesNo);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("提示"));

    Choose(d, {0});
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbNo);
    d.CommandDelete_Click();
    EXPECT_EQ(Texts(), QStringList{"确定要删除？"});
    EXPECT_EQ(Snapshot(), before);

    d.Chooser()->Command1_Click(3);
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    d.CommandDelete_Click();
    EXPECT_EQ(Texts(), (QStringList{"确定要删除？", "请选择删除的登记号！"}));
    EXPECT_EQ(MsgBox_Test::Shown()[1].flags, vbInformation);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DeleteByNumberTest, ChosenNumbersLoseTheirRowsInTheSixTablesOnly)
{
    DataDelete d;
    Choose(d, {0, 2, 3});  // all offered numbers but 002
    MsgBox_Test::Queue(vbYes);
    d.CommandDelete_Click();
    EXPECT_EQ(Texts(), (QStringList{"确定要删除？", "删除成功"}));
    for (const QString &table : Six) {
        QStringList left{"3110101052002"};
        if (table != QStringLiteral("停办"))
            left.prepend("1110101052001");
        if (table == QStringLiteral("停办") || table == QStringLiteral("质量") || table == QStringLiteral("坐标"))
            left << "3110101052999";  // never offered, so never chosen
        EXPECT_EQ(Numbers(table), left) << table.toStdString();
    }
    for (const QString &kind : Kinds)
        EXPECT_TRUE(Numbers(kind).contains("3110101052001")) << kind.toStdString();
    EXPECT_EQ(d.Chooser()->Offered_Numbers(), QStringList{"3110101052002"});
    EXPECT_EQ(d.Chooser()->Chosen_Count(), 0);
    EXPECT_FALSE(d.PBar()->isVisibleTo(&d));
}

// Every offered number chosen deletes those registrations whole; rows under
// a "3" number without a 登记 row were never offered and stay.
TEST_F(DeleteByNumberTest, EveryNumberChosenDeletesEveryOfferedRegistrationFromTheSixTables)
{
    DataDelete d;
    for (int row : {3, 1, 0, 2})  // one by one, not through "全选"
        Choose(d, {row});
    ASSERT_TRUE(d.Chooser()->All_Chosen());
    MsgBox_Test::Queue(vbYes);
    d.CommandDelete_Click();
    EXPECT_EQ(Texts(), (QStringList{"确定要删除？", "删除成功"}));
    for (const QString &table : Six) {
        QStringList left = table == QStringLiteral("停办") ? QStringList{} : QStringList{"1110101052001"};
        if (QStringList{"停办", "质量", "坐标"}.contains(table))
            left << "3110101052999";
        EXPECT_EQ(Numbers(table), left) << table.toStdString();
    }
    for (const QString &kind : Kinds)
        EXPECT_TRUE(Numbers(kind).contains("3110101052001")) << kind.toStdString();
    EXPECT_EQ(Numbers("查明"), (QStringList{"1110101052001", "3110101052001"}));
    EXPECT_EQ(d.Chooser()->Offered_Count(), 0);
    EXPECT_EQ(d.Chooser()->Chosen_Count(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(d.Command1(i)->isEnabled()) << i;
}

// A registration that came into 登记 after the list was filled (the form
// window saves one when it is left) was not offered and keeps its rows.
TEST_F(DeleteByNumberTest, EveryNumberChosenLeavesARegistrationSavedAfterTheListWasFilled)
{
    DataDelete d;
    d.Chooser()->Command1_Click(2);
    ASSERT_TRUE(d.Chooser()->All_Chosen());
    Add_Reg(*DB_Conn, "3110101052005");
    MsgBox_Test::Queue(vbYes);
    d.CommandDelete_Click();
    EXPECT_EQ(Texts(), (QStringList{"确定要删除？", "删除成功"}));
    for (const QString &table : Six)
        EXPECT_TRUE(Numbers(table).contains("3110101052005")) << table.toStdString();
    EXPECT_FALSE(Numbers("登记").contains("3110101052001"));
    EXPECT_EQ(d.Chooser()->Offered_Count(), 1);
}

TEST_F(DeleteByNumberTest, ProgressBarShowsForTwoOrMoreNumbersAndIsHiddenAfterwards)
{
    struct Case {
        QList<int> rows;
        bool shown;
        int maximum, last;
    };
    for (const Case &c : {Case{{1}, false, 0, 0}, Case{{0, 1}, true, 1, 0}, Case{{0, 1, 2}, true, 2, 1}}) {
        DataDelete d;
        d.show();
        bool seenShown = false;
        QObject::connect(d.PBar(), &QProgressBar::valueChanged, [&] { seenShown |= d.PBar()->isVisible(); });
        Choose(d, c.rows);
        MsgBox_Test::Queue(vbYes);
        d.CommandDelete_Click();
        EXPECT_FALSE(d.PBar()->isVisible());
        if (c.shown) {
            EXPECT_EQ(d.PBar()->maximum(), c.maximum);
            EXPECT_EQ(d.PBar()->value(), c.last);
            EXPECT_EQ(seenShown, c.last > 0);  // it moved (from 0) while shown
        } else {
            EXPECT_FALSE(seenShown);
        }
        // Put the deleted registrations back for the next case.
        Transaction t(*DB_Conn);
        for (const QString &table : Six)
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\" WHERE substr(登记号,1,1) = '3'").arg(table));
        for (const QString &djh : QStringList{"3110101052001", "3110101052002", "3110101052003", "3110101052004"})
            Add_Reg(*DB_Conn, djh);
        t.Commit();
    }
}

TEST_F(DeleteByNumberTest, AFailureHalfWayLeavesTheDatabaseAsItWas)
{
    // The 坐标 row of 003 cannot be deleted: everything before it must come back.
    DB_Conn->Execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON 坐标 WHEN old.登记号 = '3110101052003' "
                                    "BEGIN SELECT RAISE(ABORT, 'row is locked'); END"));
    const QStringList before = Snapshot();
    for (bool all : {false, true}) {
        DataDelete d;
        if (all)
            d.Chooser()->Command1_Click(2);
        else
            Choose(d, {0, 2, 3});
        ASSERT_EQ(d.Chooser()->All_Chosen(), all);
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbYes);
        d.CommandDelete_Click();
        const QList<MsgBox_Test::Box> shown = MsgBox_Test::Shown();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].title, QStringLiteral("Error"));
        EXPECT_TRUE(shown[1].text.contains("row is locked")) << shown[1].text.toStdString();
        EXPECT_EQ(Snapshot(), before);
        // The choice stays, so the user can try again once the cause is gone.
        EXPECT_EQ(d.Chooser()->Chosen_Count(), all ? 4 : 3);
        EXPECT_FALSE(d.PBar()->isVisibleTo(&d));
    }
}

TEST_F(DeleteByNumberTest, RealButtonsFromChoiceToDeletion)
{
    DataDelete d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.Command1(2), Qt::LeftButton);  // 全选
    QListWidget *chosen = d.List1(1);
    QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, chosen->visualItemRect(chosen->item(1)).center());
    QTest::mouseClick(d.Command1(1), Qt::LeftButton);  // ← removes 002
    EXPECT_EQ(d.Chooser()->Chosen_Numbers(), (QStringList{"3110101052001", "3110101052003", "3110101052004"}));
    MsgBox_Test::Queue(vbYes);
    QTest::mouseClick(d.CommandDelete(), Qt::LeftButton);
    EXPECT_EQ(Numbers("登记"), (QStringList{"1110101052001", "3110101052002"}));
    EXPECT_TRUE(d.isVisible());  // stays open for further deletions
    QTest::mouseClick(d.CommandOut(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DeleteByNumberTest, RegistersBothDialogs)
{
    Reset_Main_Window_Hooks();
    Register_Chooser_Dialogs();
    EXPECT_TRUE(Command_Registered(QStringLiteral("DataDelete")));
    EXPECT_TRUE(Command_Registered(QStringLiteral("DataModification")));
    Reset_Main_Window_Hooks();
}

// Both dialogs show their task in the status bar while open; 退出 closes
// them. The deletion puts "待命..." back; the region-code replacement leaves
// its task standing until another window changes it.
TEST_F(DeleteByNumberTest, StatusTextWhileOpenAndAfterwards)
{
    Form_Window_Scope windows;
    TabMain *main = windows.Main();
    auto check = [main](QDialog &d, QPushButton *out, const QString &task, const QString &after) {
        main->Set_Panel_Text(1, Idle_Task_Text());
        d.show();
        EXPECT_EQ(main->Panel_Text(1), task);
        QTest::mouseClick(out, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(main->Panel_Text(1), after);
    };
    {
        DataDelete d(main);
        check(d, d.CommandOut(), QStringLiteral("数据库删除..."), Idle_Task_Text());
    }
    {
        DataModification d(main);
        check(d, d.Command1(1), QStringLiteral("修改行政区代码..."), QStringLiteral("修改行政区代码..."));
    }
}

// After a deletion the form window lists the registrations as they now are:
// a closed window is opened for it, an open one rebuilds its navigator, and a
// registration it showed that is gone is no longer in the form.
TEST_F(DeleteByNumberTest, TheFormWindowShowsTheRegistrationsAsTheyNowAre)
{
    struct Host_Reset {
        ~Host_Reset() { Set_Form_Host(nullptr); }
    } hostReset;  // outlives the windows
    Form_Window_Scope windows;
    Install_Form_Window();
    Attach_Navigator();
    windows.Main()->resize(1400, 1000);
    auto listed = [] { return Form_Window_Scope::Listed(NewTab_If_Loaded()); };
    auto remove = [](int row) {
        DataDelete d(Main_Window());
        Choose(d, {row});
        MsgBox_Test::Queue(vbYes);
        d.CommandDelete_Click();
    };

    ASSERT_EQ(NewTab_If_Loaded(), nullptr);
    remove(0);  // 001
    ASSERT_NE(NewTab_If_Loaded(), nullptr);
    EXPECT_TRUE(Form_Open[1]);
    EXPECT_EQ(listed(), (QStringList{"3110101052002", "3110101052003", "3110101052004", "..."}));

    // The form shows 003; another number goes and 003 stays shown.
    Cur_DJH = QStringLiteral("3110101052003");
    cobNavigate_Click();
    remove(0);  // 002
    EXPECT_EQ(listed(), (QStringList{"3110101052003", "3110101052004", "..."}));
    EXPECT_EQ(Cur_DJH, QStringLiteral("3110101052003"));

    // Now 003 itself goes: it is no longer the current registration.
    remove(0);
    EXPECT_EQ(listed(), (QStringList{"3110101052004", "..."}));
    EXPECT_NE(Cur_DJH, QStringLiteral("3110101052003"));
}

// Fifty thousand numbers on offer and ten thousand of them deleted: the
// rows of those ten thousand go, the chooser offers the rest, and the
// progress bar is not repainted for every number.
TEST_F(DeleteByNumberTest, TenThousandOfFiftyThousandRegistrationsGoWithFewPaints)
{
    {
        Transaction t(*DB_Conn);
        for (const QString &table : Six)
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        for (int i = 0; i < 50000; ++i) {
            const QString djh =
                QStringLiteral("3%1052%2").arg(110101 + i / 1000).arg(i % 1000, 3, 10, QLatin1Char('0'));
            for (const QString &table : QStringList{"登记", "停办", "报告", "坐标"})
                DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES (?)").arg(table), {djh});
        }
        t.Commit();
    }
    DataDelete d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_EQ(d.Chooser()->Offered_Count(), 50000);
    QListWidget *offered = d.List1(0);
    offered->selectionModel()->select(
        QItemSelection(offered->model()->index(20000, 0), offered->model()->index(29999, 0)),
        QItemSelectionModel::ClearAndSelect);
    d.Chooser()->Command1_Click(0);
    ASSERT_EQ(d.Chooser()->Chosen_Count(), 10000);

    int paints = 0;
    struct Paint_Counter : QObject {
        int &count;
        explicit Paint_Counter(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    d.PBar()->installEventFilter(&counter);
    MsgBox_Test::Queue(vbYes);
    d.CommandDelete_Click();
    d.PBar()->removeEventFilter(&counter);

    EXPECT_EQ(Texts(), (QStringList{"确定要删除？", "删除成功"}));
    EXPECT_EQ(Count(*DB_Conn, "登记"), 40000);
    EXPECT_EQ(Count(*DB_Conn, "坐标"), 40000);
    EXPECT_EQ(d.Chooser()->Offered_Count(), 40000);
    EXPECT_LT(paints, 500);
}

// Pictures for a person to look at: with SCREENSHOT_DIR set, both dialogs
// are saved as PNG files there; without it the test is skipped.
TEST_F(DeleteByNumberTest, Screenshots)
{
    if (Screenshot_Folder().isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(Screenshot_Folder());
    DataDelete d;
    Choose(d, {1, 3});
    d.List1(0)->item(0)->setSelected(true);
    d.Chooser()->List1_Click(0);
    d.PBar()->setMaximum(3);
    d.PBar()->setValue(1);
    d.PBar()->setVisible(true);
    Save_Screenshot(d, QStringLiteral("data_delete.png"));
    DataModification m;
    m.Combo1()->setCurrentIndex(0);
    m.txtReplaced()->setText(QStringLiteral("110101"));
    m.txtReplace()->setText(QStringLiteral("110102"));
    Save_Screenshot(m, QStringLiteral("data_modification.png"));
}

}  // namespace
